/*
 * Turns merge conflicts, merge reports and lock holders into Italian text, and shows the first two
 * in dialogs. asker supplies the callback that a merge calls for an entry changed in two ways,
 * with text wording the question; tell reports the outcome once the merge is over.
 */
#include "core/conflictquestion.h"

#include "platform/dialogs.h"

#include <QSysInfo>

namespace {
// No entry means that this side deleted it. Otherwise the lesson and the critical mark are shown,
// as in "lezione 4, critica".
QString version(const std::optional<VocabularyEntry>& e) {
    if (!e)
        return QStringLiteral("cancellata");
    QString text = QStringLiteral("lezione %1").arg(e->lesson);
    if (e->isCritical())
        text += QStringLiteral(", critica");
    return text;
}
} // namespace

QString ConflictQuestion::text(const EntryConflict& c) {
    // At least one side must hold the entry; the second is used when the first deleted it.
    const VocabularyEntry& e = c.first ? *c.first : *c.second;
    return QStringLiteral("La voce\r\n%1 = %2\r\nè stata cambiata in modo diverso sui due "
                          "computer.\r\nPrima: in questo file, %3.\r\nSeconda: nella copia in "
                          "conflitto, %4.\r\nQuale tenere?")
        .arg(e.english, e.myLanguage, version(c.first), version(c.second));
}

// The chooser keeps a reference to dialogs, so it must not outlive it.
EntryMerge::Chooser ConflictQuestion::asker(Dialogs& dialogs) {
    return [&dialogs](const EntryConflict& c) {
        const int choice =
            dialogs.Choose(text(c), QStringLiteral("Copie in conflitto"), Dialogs::Icon::Question,
                           {QStringLiteral("tieni la prima"), QStringLiteral("tieni la seconda"),
                            QStringLiteral("tieni entrambe")},
                           2);
        // Any answer other than 0 or 1 keeps both, so an unexpected one loses nothing.
        return choice == 0   ? ConflictChoice::First
               : choice == 1 ? ConflictChoice::Second
                             : ConflictChoice::Both;
    };
}

void ConflictQuestion::tell(Dialogs& dialogs, const ConflictMerger::Report& report) {
    if (report.isEmpty())
        return;
    QStringList lines;
    if (!report.merged.isEmpty())
        lines << QStringLiteral("La cartella sincronizzata aveva lasciato copie in conflitto; "
                                "sono state unite ai file:")
              << report.merged;
    lines << report.problems;
    // A single problem is enough to turn the whole message into a warning.
    dialogs.Message(lines.join(QStringLiteral("\r\n")), QStringLiteral("Copie in conflitto"),
                    report.problems.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Warning,
                    Dialogs::Buttons::Ok);
}

QString ConflictQuestion::openElsewhere(const VocabularyLock::Holder& holder,
                                        const QDateTime& now) {
    // Without a valid process number or a computer name the holder says nothing useful.
    if (holder.pid <= 0 || holder.host.isEmpty() || holder.host == QSysInfo::machineHostName())
        return {};
    QString text = QStringLiteral("aperto su %1").arg(holder.host);
    if (holder.since.isValid()) {
        // The year is compared in local time and shown only when it differs from that of now:
        // "29/12 10:15" within the year, "29/12/2026 10:15" in the next.
        const QDateTime since = holder.since.toLocalTime();
        text += QStringLiteral(" dal ") + since.toString(since.date().year() == now.date().year()
                                                             ? QStringLiteral("dd/MM HH:mm")
                                                             : QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    return text;
}
