/*
 * Keeps a lock and a stamp for the open vocabulary file and asks the user when either shows
 * another program at work. claim() prepares both in a separate Claim, so the pair in use changes
 * only when adopt() moves it in after a good read. beforeSave() compares the stamp with the disk,
 * and saved() takes a new one once the file is written.
 */
#include "ui/vocabularyfileguard.h"

#include "core/filesystem.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {
QString shown(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// "quarvelo, processo 4242, su questo computer": enough to find the other window, or to see
// that the program which had the file is on another computer sharing the folder.
QString describe(const VocabularyLock::Holder& holder) {
    // Without a process id there is no holder to name, and the question is shown without the
    // bracket.
    if (holder.pid <= 0)
        return {};
    const QString where = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName()
                              ? QStringLiteral("su questo computer")
                              : QStringLiteral("sul computer %1").arg(holder.host);
    const QString program =
        holder.application.isEmpty() ? QString() : holder.application + QStringLiteral(", ");
    return QStringLiteral(" (%1processo %2, %3)").arg(program, QString::number(holder.pid), where);
}
} // namespace

std::optional<VocabularyFileGuard::Claim> VocabularyFileGuard::claim(const QString& path) {
    Claim claim;
    claim.alreadyOurs = m_lock.holds(path);
    if (!claim.alreadyOurs && claim.lock.hold(path) == VocabularyLock::Outcome::HeldElsewhere) {
        const auto answer = m_dialogs.Message(
            QStringLiteral("Il file\r\n%1\r\nè già aperto in un altro programma%2.\r\n"
                           "Aprirlo lo stesso? Se l'altro programma lo modifica, prima di "
                           "salvare verrà chiesto che cosa fare.")
                .arg(shown(path), describe(claim.lock.holder())),
            QStringLiteral("File già aperto"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
        // A refusal drops only the local claim: m_lock and m_stamp still belong to the file open
        // now.
        if (answer != Dialogs::Button::Yes)
            return std::nullopt;
    }
    // A folder where no lock can be made (read-only, full) still lets the file be read: the
    // check before each save guards it all the same.
    claim.stamp = FileStamp::of(path);
    return claim;
}

// With alreadyOurs the claim's own lock was never taken, so moving it in would replace the one
// really held.
void VocabularyFileGuard::adopt(Claim claim) {
    if (!claim.alreadyOurs)
        m_lock = std::move(claim.lock);
    m_stamp = std::move(claim.stamp);
}

void VocabularyFileGuard::forget() {
    m_lock.release();
    m_stamp = FileStamp();
}

VocabularyFileGuard::Answer VocabularyFileGuard::beforeSave(const QString& path) {
    // Without a stamp, or for a path other than the stamped one, there is nothing to compare.
    if (!m_stamp.isTaken() || !IsSameFile(m_stamp.path(), path))
        return Answer::Write;
    const FileStamp::Change change = m_stamp.changeOnDisk();
    if (change == FileStamp::Change::None)
        return Answer::Write;
    const QString what = change == FileStamp::Change::Gone
                             ? QStringLiteral("è stato cancellato o spostato")
                             : QStringLiteral("è stato modificato");
    const int choice = m_dialogs.Choose(
        QStringLiteral("Il file\r\n%1\r\n%2 da un altro programma dopo l'apertura.")
            .arg(shown(path), what),
        QStringLiteral("Attenzione !"), Dialogs::Icon::Warning,
        {QStringLiteral("Sovrascrivi"), QStringLiteral("Salva con un altro nome"),
         QStringLiteral("Annulla")},
        1);
    // The cases follow the order of the labels above: 0 overwrites, 1 picks another name, anything
    // else cancels the save.
    switch (choice) {
    case 0:
        return Answer::Write;
    case 1:
        return Answer::AnotherName;
    default:
        return Answer::Cancel;
    }
}

void VocabularyFileGuard::saved(const QString& path) {
    // The stamp must be renewed after the write, or the next beforeSave() would take the program's
    // own change for another's.
    m_stamp = FileStamp::of(path);
    if (!m_lock.holds(path))
        m_lock.hold(path);
}
