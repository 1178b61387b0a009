/*
 * Takes the print and PDF commands from the dialog to the finished pages. Both build a PrintJob
 * with jobFor() from the current vocabulary and options, and the slow drawing runs on another
 * thread. Preview() waits for that thread in a local event loop, while ExportPdf() returns once
 * its thread has started and finishExport() reports the outcome later. m_thread is set from the
 * start of an export until finishExport(), which limits exports to one at a time, and m_cancel is
 * the flag by which the destructor stops it.
 */
#include "ui/printcommands.h"

#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/testlog.h"
#include "core/wordmemory.h"
#include "platform/dialogs.h"
#include "ui/form1.h"
#include "ui/optionspanel.h"
#include "ui/printdialog.h"
#include "ui/printlayout.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRandomGenerator>
#include <QThread>
#include <thread>
#include <utility>

namespace {
const QString kExportTitle = QStringLiteral("Esporta PDF");

// Orders count from 1, so order 1 reads the first caption; 0 or a number past 5 gives "Avanti".
QString orderCaption(int order) {
    static const QStringList captions = {QStringLiteral("A caso"), QStringLiteral("Avanti"),
                                         QStringLiteral("Indietro"), QStringLiteral("Critici"),
                                         QStringLiteral("Ripasso")};
    return captions.value(order - 1, QStringLiteral("Avanti"));
}
} // namespace

void PrintCommands::DrawWithoutStopping(const PrintJob& job, QPrinter& printer) {
    // The pages are laid out and drawn on a thread of their own; meanwhile the window goes on
    // drawing itself, holding back only the student's input until they are done.
    QEventLoop waiting;
    // Capturing by reference is allowed because this function does not return before join(): the
    // job, the printer and the loop outlive the thread.
    std::thread drawing([&job, &printer, &waiting] {
        const std::unique_ptr<PrintLayout> layout = MakePrintLayout(job);
        DrawAllPages(*layout, printer);
        // Queued, so that quit() runs on the thread that owns the loop. If the drawing ends before
        // exec() has begun, the call waits in the event queue and still ends the loop.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread may still be returning when the loop quits, and destroying a std::thread that was
    // not joined would end the program.
    drawing.join();
}

// Filled by the export thread and read by finishExport() once that thread has finished, so it
// needs no lock. Both hold it through a shared_ptr.
struct PrintCommands::Result {
    bool written = false;
    int pages = 0;
    QString reason;
};

PrintCommands::PrintCommands(Form1& window, QObject* parent) : QObject(parent), m_window(window) {}

PrintCommands::~PrintCommands() {
    // An export is still running: a QThread must not be deleted before it has finished, hence the
    // wait. The flag is read a last time just before the file is written, so a write already begun
    // is completed.
    if (m_thread) {
        m_cancel->store(true);
        m_thread->wait();
        delete m_thread;
    }
}

QString PrintCommands::lessonsLine() const {
    const LessonChoice choice = m_window.optionsPanel()->choice();
    QStringList chosen;
    if (!choice.all)
        for (int i = 1; i <= 20; ++i)
            if (choice.lesson[i])
                chosen << QString::number(i);
    // Built only to count its entries. A list ignores the test order, so the number covers all the
    // entries of the chosen lessons, even when a test in the order "Critici" would print fewer.
    const PrintJob job = jobFor(PrintKind::List, PrintDirection::FromEnglish, {});
    return QStringLiteral("Lezioni scelte in Opzioni: %1 (%2 parole). Ordine della verifica: %3.")
        .arg(chosen.isEmpty() ? QStringLiteral("tutte") : chosen.join(QStringLiteral(", ")))
        .arg(job.entries.size())
        .arg(orderCaption(m_window.testOrder()));
}

PrintJob PrintCommands::jobFor(PrintKind kind, PrintDirection direction,
                               const QString& student) const {
    // One reading of the clock for the whole job, so that the order of the words and the progress
    // figures refer to the same moment.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    PrintJob job;
    job.kind = kind;
    job.direction = direction;
    job.student = student;
    // Kept in the job because the preview draws the same job again and again: a mixed test must
    // show the same side of each word every time. The random order is shuffled with it too, once,
    // in EntriesToPrint().
    job.seed = QRandomGenerator::global()->generate();
    job.date = QDate::currentDate();
    job.title = m_window.vocabularyPath.isEmpty() ? QStringLiteral("Nuovo vocabolario")
                                                  : QFileInfo(m_window.vocabularyPath).fileName();
    job.myLanguageHeader = m_window.vocabulary().myLanguageHeader();
    const WordMemory& memory = m_window.wordMemory();
    job.entries = EntriesToPrint(m_window.vocabulary().entries(),
                                 LessonsOf(m_window.optionsPanel()->choice()), kind,
                                 m_window.testOrder(), job.seed, &memory, now);
    // The history of tests is read for the progress sheet alone. The figures about words cover
    // just the entries selected above, those of the chosen lessons.
    if (kind == PrintKind::Progress)
        job.progress = ProgressToPrint(job.entries, memory, m_window.testLog().ReadTestLog(), now);
    return job;
}

void PrintCommands::PrintCommand() {
    PrintDialog dialog(QStringLiteral("Stampa"), lessonsLine(), &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Preview(jobFor(dialog.kind(), dialog.direction(), dialog.student()));
}

void PrintCommands::ExportPdfCommand() {
    PrintDialog dialog(kExportTitle, lessonsLine(), &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ExportPdf(jobFor(dialog.kind(), dialog.direction(), dialog.student()));
}

void PrintCommands::Preview(const PrintJob& job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("%1 · %2").arg(PrintKindCaption(job.kind), job.title));
    QPrintPreviewDialog dialog(&printer, &m_window);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(
        QStringLiteral("Anteprima di stampa: %1").arg(PrintKindCaption(job.kind)));
    // Drawn again for every change of paper or printer the dialog makes; told once the first
    // pages are there.
    bool told = false;
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, &job, &dialog, &told](QPrinter* target) {
                // The preview's own pages are replaced while they are drawn: it must not paint
                // the old ones meanwhile. The other windows go on.
                dialog.setUpdatesEnabled(false);
                // Runs a nested event loop, so the other windows keep handling events before this
                // returns. job, dialog and told are captured by reference, which holds because the
                // signal comes while dialog.exec() below is running.
                DrawWithoutStopping(job, *target);
                dialog.setUpdatesEnabled(true);
                // exchange() returns the old value, so this passes on the first drawing only. The
                // signal is queued to go out after this handler has returned.
                if (!std::exchange(told, true))
                    QMetaObject::invokeMethod(
                        &dialog, [this, &dialog] { emit previewShown(&dialog); },
                        Qt::QueuedConnection);
            });
    // Set only around exec(), so preview() gives null whenever no preview is open.
    m_preview = &dialog;
    dialog.exec();
    m_preview = nullptr;
}

void PrintCommands::ExportPdf(const PrintJob& job) {
    // A second export would overwrite m_thread and m_cancel, and the first could then be neither
    // stopped nor waited for.
    if (m_thread)
        return;
    Dialogs& dialogs = m_window.services().dialogs;
    const QString vocabulary = m_window.vocabularyPath;
    const QString folder =
        vocabulary.isEmpty() ? m_window.lastFolder : QFileInfo(vocabulary).absolutePath();
    // Only the last suffix is cut: a vocabulary "verbi.nuovi.eng" printed as a list suggests
    // "verbi.nuovi-elenco.pdf".
    const QString base = vocabulary.isEmpty() ? QStringLiteral("vocabolario")
                                              : QFileInfo(vocabulary).completeBaseName();
    QString path = dialogs.SaveFile(kExportTitle, folder,
                                    QStringLiteral("%1-%2.pdf").arg(base, PrintKindName(job.kind)),
                                    {QStringLiteral("Documenti PDF (*.pdf)")});
    if (path.isEmpty())
        return;
    // The suffix is added before the checks below, so that they look at the name really written:
    // for "verbi" they must test "verbi.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // Pages put in place of the vocabulary or of its history or memory would be their end.
    if (!vocabulary.isEmpty() &&
        (IsSameFile(path, vocabulary) || IsSameFile(path, TestLogPath(vocabulary)) ||
         IsSameFile(path, WordMemory::PathFor(vocabulary)))) {
        dialogs.Message(QStringLiteral("Il file\r\n%1\r\nè il vocabolario aperto o uno dei suoi "
                                       "file: il PDF non lo sostituisce.")
                            .arg(QDir::toNativeSeparators(path)),
                        kExportTitle, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        return;
    }
    if (!ReplacingFileIsAccepted(dialogs, path, kExportTitle))
        return;

    auto result = std::make_shared<Result>();
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // The thread works on its own copies of the job and the path, and shares only the result and
    // the flag. It touches no member of this object, which the window's thread may be using.
    m_thread = QThread::create([job, path, result, cancel = m_cancel] {
        const QByteArray pdf = RenderPdf(job, &result->pages, cancel.get());
        // When no PDF was made or the flag is up, nothing is written to the path and written stays
        // false.
        if (!pdf.isEmpty() && !cancel->load())
            result->written = WriteWholeFile(path, pdf, result->reason);
    });
    // With this object as the context, finishExport() runs on its thread and not on the export's,
    // as the message and the menus need. Connected before start(), so that a very short export
    // cannot finish unheard.
    connect(m_thread, &QThread::finished, this,
            [this, path, result] { finishExport(path, result); });
    // Both commands stay disabled until finishExport() sets them again.
    for (const char* name : {"menuStampa", "menuEsportaPdf"})
        if (QAction* action = m_window.menu(QString::fromLatin1(name)))
            action->setEnabled(false);
    m_thread->start();
}

void PrintCommands::finishExport(const QString& path, const std::shared_ptr<Result>& result) {
    // Deleted later because this call comes from the thread object's own signal. The pointer is
    // cleared at once, so isExporting() is already false while the message is shown.
    m_thread->deleteLater();
    m_thread = nullptr;
    // The menus may have changed during the export, so the two items follow the present state of
    // "menuEsporta" instead of simply being switched on.
    const bool enabled = m_window.menu(QStringLiteral("menuEsporta"))->isEnabled();
    for (const char* name : {"menuStampa", "menuEsportaPdf"})
        if (QAction* action = m_window.menu(QString::fromLatin1(name)))
            action->setEnabled(enabled);
    Dialogs& dialogs = m_window.services().dialogs;
    if (result->written)
        dialogs.Message(QStringLiteral("PDF scritto, %1 pagine:\r\n%2")
                            .arg(result->pages)
                            .arg(QDir::toNativeSeparators(path)),
                        kExportTitle, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    else
        dialogs.Message(QStringLiteral("Il PDF non è stato scritto:\r\n%1\r\n%2")
                            .arg(QDir::toNativeSeparators(path), result->reason),
                        kExportTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    emit exportFinished(result->written);
}
