// "Stampa…" and "Esporta PDF…" of the main window: when they can be used, what the print
// dialog asks, the preview's pages and the PDF written away from the window's thread.

#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/optionspanel.h"
#include "ui/printcommands.h"
#include "ui/printdialog.h"
#include "ui/printlayout.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test gets a new main window from init() and gives it up in cleanup(), so window state never
// carries over. The directory m_dir belongs to the test object instead, so files written by one
// test are still there for the next.
class TstPrint : public QObject, public MainWindowFixture {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Looked up afresh at each call because the window is remade for every test; a pointer kept
    // from an earlier test would dangle.
    PrintCommands* print() const { return w->findChild<PrintCommands*>("PrintCommands"); }
    QString sampleCopy() {
        const QString copy = m_dir.filePath(QStringLiteral("esempio.eng"));
        // QFile::copy refuses to overwrite, so the first test that needs the sample makes the copy
        // and later ones reuse it. A test that saved into this copy would change the counts the
        // others expect, such as the 371 entries.
        if (!QFile::exists(copy))
            QFile::copy(QStringLiteral(QUARVELO_SOURCE_DIR "/examples/esempio.eng"), copy);
        return copy;
    }

private slots:
    void init() { makeMainWindow(); }
    void cleanup() { deleteMainWindow(); }

    void menuItemsWaitForAVocabulary() {
        QAction* printItem = w->menu(QStringLiteral("menuStampa"));
        QAction* pdfItem = w->menu(QStringLiteral("menuEsportaPdf"));
        QVERIFY(printItem && pdfItem);
        // text() returns a copy, so removing the mnemonic's ampersand here leaves the action
        // itself unchanged.
        QCOMPARE(printItem->text().remove(QLatin1Char('&')), QStringLiteral("Stampa…"));
        QCOMPARE(pdfItem->text().remove(QLatin1Char('&')), QStringLiteral("Esporta PDF…"));
        QVERIFY(!printItem->isEnabled());
        QVERIFY(!pdfItem->isEnabled());
        QVERIFY(w->OpenVocabularyFile(sampleCopy()));
        QVERIFY(printItem->isEnabled());
        QVERIFY(pdfItem->isEnabled());
    }

    // The lessons and the order are the options panel's.
    void jobFollowsTheOptionsPanel() {
        QVERIFY(w->OpenVocabularyFile(sampleCopy()));
        // Taken before the options panel is touched, this job covers the whole sample.
        PrintJob all = print()->jobFor(PrintKind::List, PrintDirection::FromEnglish, {});
        QCOMPARE(all.entries.size(), 371);
        QCOMPARE(all.myLanguageHeader, w->vocabulary().myLanguageHeader());
        w->LessonsCommand();
        OptionsPanel* options = w->optionsPanel();
        QTest::mouseClick(options->ckles(3), Qt::LeftButton);
        options->option(3)->click(); // "Indietro"
        // The lesson and order clicked above are confirmed before the next job is built, since
        // jobFor() is expected to follow them.
        QVERIFY(options->Confirm());
        const PrintJob test = print()->jobFor(PrintKind::Test, PrintDirection::Mixed, {});
        // Without this check an empty job would pass the loop below, which would have nothing to
        // compare.
        QVERIFY(!test.entries.isEmpty());
        for (const VocabularyEntry& e : test.entries)
            QCOMPARE(e.lessonNumber(), 3);
        // Prepending builds the expected order backwards: entries a, b, c of lesson 3 in the
        // vocabulary become c, b, a. The comparison therefore checks both the selection and the
        // reversed order.
        QVector<VocabularyEntry> lesson3;
        for (const VocabularyEntry& e : w->vocabulary().entries())
            if (e.lessonNumber() == 3)
                lesson3.prepend(e);
        QCOMPARE(test.entries, lesson3);
    }

    void dialogOffersWhatEachKindUses() {
        // Stored before the dialog is constructed, because the field is expected to show the name
        // as soon as the dialog exists.
        ProgramSettings().setValue(QStringLiteral("stampa/studente"), QStringLiteral("Luca"));
        PrintDialog dialog(QStringLiteral("Stampa"), QStringLiteral("Lezioni: tutte"));
        QCOMPARE(dialog.studentField()->text(), QStringLiteral("Luca"));
        // The kind selected at the start uses neither a direction nor a student, so both fields
        // begin disabled.
        QVERIFY(!dialog.directionBox()->isEnabled());
        QVERIFY(!dialog.studentField()->isEnabled());
        dialog.kindBox()->setCurrentIndex(1);
        QCOMPARE(dialog.kind(), PrintKind::Test);
        QVERIFY(dialog.directionBox()->isEnabled());
        dialog.directionBox()->setCurrentIndex(2);
        QCOMPARE(dialog.direction(), PrintDirection::Mixed);
        dialog.kindBox()->setCurrentIndex(3);
        QVERIFY(dialog.studentField()->isEnabled());
        // The spaces around the name are deliberate: accept() must save it trimmed, while the
        // space inside it stays.
        dialog.studentField()->setText(QStringLiteral("  Anna Rossi "));
        dialog.accept();
        QCOMPARE(SavedStudentName(), QStringLiteral("Anna Rossi"));
    }

    void previewShowsThePagesOfTheKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("pages");
        // The sample's 371 entries fill 37 pages of ten and leave one card over, hence 38.
        QTest::newRow("cards") << int(PrintKind::Cards) << 38; // ten a page
        QTest::newRow("progress") << int(PrintKind::Progress) << 1;
    }
    void previewShowsThePagesOfTheKind() {
        QFETCH(int, kind);
        QFETCH(int, pages);
        QVERIFY(w->OpenVocabularyFile(sampleCopy()));
        // No row expects -1, so the comparison fails if previewShown is never emitted.
        int shown = -1;
        // The lambda writes to a local by reference, which works because the signal arrives while
        // Preview() is still running. Rejecting the dialog from inside it closes the preview
        // without a user.
        connect(print(), &PrintCommands::previewShown, this, [&](QPrintPreviewDialog* preview) {
            shown = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            preview->reject();
        });
        print()->Preview(print()->jobFor(PrintKind(kind), PrintDirection::FromEnglish, {}));
        QCOMPARE(shown, pages);
        // Once the preview has been closed, print() must no longer hold one.
        QVERIFY(!print()->preview());
    }

    void exportWritesThePdfAndSaysSo() {
        QVERIFY(w->OpenVocabularyFile(sampleCopy()));
        // Chosen without a suffix on purpose: the export adds ".pdf", as the file opened below and
        // the final message show.
        const QString chosen = m_dir.filePath(QStringLiteral("lista"));
        // The path is queued first because ExportPdf() asks for it during the call.
        dialogs->paths.enqueue(chosen);
        QSignalSpy finished(print(), &PrintCommands::exportFinished);
        print()->ExportPdf(print()->jobFor(PrintKind::List, PrintDirection::FromEnglish, {}));
        QCOMPARE(dialogs->fileRequests.constLast().defaultName,
                 QStringLiteral("esempio-elenco.pdf"));
        // ExportPdf() returns while the writing is still going on, and the menu item stays
        // disabled until it ends, so a second export cannot be started from there.
        QVERIFY(print()->isExporting());
        QVERIFY(!w->menu(QStringLiteral("menuEsportaPdf"))->isEnabled());
        // Waiting runs the event loop, which lets the result reach this thread; after 20 seconds
        // without a signal it gives up and the test fails.
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.constFirst().constFirst().toBool(), true);
        QVERIFY(w->menu(QStringLiteral("menuEsportaPdf"))->isEnabled());
        QFile pdf(chosen + QStringLiteral(".pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF begins with these five bytes, so this tells a real document from an empty or
        // unrelated file.
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(dialogs->messages.constLast().text,
                 QStringLiteral("PDF scritto, 10 pagine:\r\n%1.pdf").arg(chosen));
    }

    void exportAsksBeforeReplacing() {
        QVERIFY(w->OpenVocabularyFile(sampleCopy()));
        const QString chosen = m_dir.filePath(QStringLiteral("vecchio.pdf"));
        QVERIFY(writeFile(chosen, "older"));
        dialogs->paths.enqueue(chosen);
        // The refusal must stop the export before it starts: nothing is running afterwards and the
        // old bytes are intact.
        dialogs->answers.enqueue(Dialogs::Button::No);
        print()->ExportPdf(print()->jobFor(PrintKind::Cards, PrintDirection::FromEnglish, {}));
        QVERIFY(!print()->isExporting());
        QVERIFY(dialogs->messages.constLast().text.endsWith(QStringLiteral("Sostituirlo?")));
        QCOMPARE(readFile(chosen), QByteArray("older"));
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstPrint)
#include "tst_print.moc"
