/*
 * Makes a PDF from one vocabulary without a window. The arguments are checked first, then the
 * vocabulary and its word memory are read, a PrintJob is filled from them, rendered whole in
 * memory and only then written to disk. A refusal on the way prints its reason on stderr and
 * returns NothingDone, so a wrong argument is told before the vocabulary is read.
 */
#include "app/pdfcommand.h"

#include "app/terminal.h"
#include "core/engwriter.h"
#include "core/testlog.h"
#include "core/wordmemory.h"
#include "ui/printlayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {
// An empty name is the option left out and means from-english. The comparison is exact, so "Mixed"
// gives nullopt, which the caller refuses.
std::optional<PrintDirection> directionFromName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String("from-english"))
        return PrintDirection::FromEnglish;
    if (name == QLatin1String("to-english"))
        return PrintDirection::ToEnglish;
    if (name == QLatin1String("mixed"))
        return PrintDirection::Mixed;
    return std::nullopt;
}
} // namespace

// Takes values by position, 0 to 4: kind, input, output, lessons, direction. All five must be
// there: an option left out is an empty string, not a missing item.
int RunPdfCommand(const QStringList& values) {
    const QString& kindName = values.at(0);
    const QString& in = values.at(1);
    const QString& out = values.at(2);
    const std::optional<PrintKind> kind = PrintKindFromName(kindName);
    if (!kind) {
        PrintError(QStringLiteral("quarvelo: tipo di stampa sconosciuto: %1 (elenco, verifica, "
                                  "schede o progressi)")
                       .arg(kindName));
        return NothingDone;
    }
    // A PDF put in place of a vocabulary, its log or its memory would be the end of them.
    if (!out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        PrintError(QStringLiteral("quarvelo: il file di uscita deve finire con .pdf: %1").arg(out));
        return NothingDone;
    }
    // Every lesson is chosen to begin with; a list given replaces the whole array.
    std::array<bool, 21> lessons;
    lessons.fill(true);
    if (!values.at(3).isEmpty()) {
        QString reason;
        const auto given = ParseLessonList(values.at(3), reason);
        if (!given) {
            PrintError(QStringLiteral("quarvelo: ") + reason);
            return NothingDone;
        }
        lessons = *given;
    }
    const std::optional<PrintDirection> direction = directionFromName(values.at(4));
    if (!direction) {
        PrintError(QStringLiteral("quarvelo: verso sconosciuto: %1 (from-english, to-english o "
                                  "mixed)")
                       .arg(values.at(4)));
        return NothingDone;
    }
    EngReadResult result;
    if (!ReadCommandInput(in, out, result))
        return NothingDone;

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    WordMemory memory;
    if (!LoadMemoryForCommand(in, memory))
        return NothingDone;

    PrintJob job;
    job.kind = *kind;
    job.title = QFileInfo(in).fileName();
    job.myLanguageHeader = MyLanguageHeaderOf(result.countryCode.value_or(0));
    job.direction = *direction;
    // The same number goes to EntriesToPrint and, inside the job, to RenderPdf, so it is drawn
    // once and before the entries are picked.
    job.seed = QRandomGenerator::global()->generate();
    job.date = QDate::currentDate();
    job.entries = EntriesToPrint(result.entries, lessons, job.kind, 2, job.seed, &memory, now);
    if (job.kind == PrintKind::Progress) {
        job.student = SavedStudentName();
        // Read only: a print makes no log where there is none.
        TestLogLines history;
        QFile log(TestLogPath(in));
        // A log that cannot be opened leaves the history empty, and the print goes on.
        if (log.exists() && log.open(QIODevice::ReadOnly))
            history = TestLogLines::decode(log.readAll());
        job.progress = ProgressToPrint(job.entries, memory, history, now);
    } else if (job.entries.isEmpty()) {
        PrintError(QStringLiteral("quarvelo: nessuna voce nelle lezioni scelte"));
        return NothingDone;
    }

    int pages = 0;
    const QByteArray pdf = RenderPdf(job, &pages);
    QString reason;
    if (pdf.isEmpty() || !WriteWholeFile(out, pdf, reason)) {
        PrintError(QStringLiteral("quarvelo: %1 non scritto: %2")
                       .arg(QDir::toNativeSeparators(out), reason));
        return NothingDone;
    }
    PrintError(QStringLiteral("Pagine scritte in %1: %2")
                   .arg(QDir::toNativeSeparators(out), QString::number(pages)));
    // Lines the reader refused give SomeRefused although the PDF is written; problems in the
    // memory were printed by LoadMemoryForCommand and do not change the status.
    return result.problemCount == 0 ? AllDone : SomeRefused;
}
