#pragma once

#include "ui/printjob.h"

#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <atomic>
#include <memory>

class Form1;
class QAction;
class QPrinter;
class QThread;

// "File > Stampa…" and "File > Esporta PDF…": the print dialog, then the preview (which can
// print), or the save dialog and a PDF written away from the window's thread, so that a
// vocabulary of any size never stops the window.
class PrintCommands : public QObject {
    Q_OBJECT
public:
    PrintCommands(Form1& window, QObject* parent = nullptr);
    ~PrintCommands() override;

    void PrintCommand();
    void ExportPdfCommand();

    // The pages of that kind for the vocabulary and the options panel's choice as they are.
    PrintJob jobFor(PrintKind kind, PrintDirection direction, const QString& student) const;
    // The preview of the job, until it is closed (printed or not).
    void Preview(const PrintJob& job);
    // Asks where, then writes the PDF; exportFinished tells when it is done.
    void ExportPdf(const PrintJob& job);
    bool isExporting() const { return m_thread != nullptr; }
    // The pages of the job on a printer (the preview's or a real one), without stopping the
    // window while they are made.
    static void DrawWithoutStopping(const PrintJob& job, QPrinter& printer);
    // The preview while it is shown.
    QPrintPreviewDialog* preview() const { return m_preview; }

signals:
    void previewShown(QPrintPreviewDialog* preview);
    void exportFinished(bool written);

private:
    struct Result;
    QString lessonsLine() const;
    void finishExport(const QString& path, const std::shared_ptr<Result>& result);

    Form1& m_window;
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    QPointer<QPrintPreviewDialog> m_preview;
};
