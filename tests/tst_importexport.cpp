// The main window's import, export and restore commands, answered through fakes: the preview
// before an import, the choice between the open vocabulary and a new one, the export file,
// the copy each save keeps and its restore.

#include "core/backupstore.h"
#include "core/filesystem.h"
#include "core/importpreview.h"
#include "core/reportlines.h"
#include "core/testlog.h"
#include "core/vocabularylock.h"
#include "core/wordmemory.h"
#include "support/failingfilesystem.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "ui/editorpanel.h"
#include "ui/form1.h"
#include "ui/importdialog.h"
#include "ui/mnemonickeeper.h"
#include "ui/restoredialog.h"
#include "ui/rulesframe.h"
#include "ui/vocabularytransfer.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <memory>

class TstImportExport : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<FakeSpeech> speech;
    std::unique_ptr<FakeSound> sound;
    std::unique_ptr<FakeWebOpener> web;
    std::unique_ptr<Form1> w;
    std::unique_ptr<QTemporaryDir> tmp;
    QString sample;

    void openSample() {
        dialogs->paths.enqueue(sample);
        w->OpenCommand();
        QCOMPARE(w->vocabulary().count(), 3);
        dialogs->messages.clear();
    }
    // The dialog the command shows is answered by `answer`, which returns its result.
    template <typename Dialog> void answerDialogWith(std::function<int(Dialog&)> answer) {
        VocabularyTransfer::dialogRunner() = [answer](QDialog& d) {
            auto* dialog = qobject_cast<Dialog*>(&d);
            return dialog ? answer(*dialog) : int(QDialog::Rejected);
        };
    }

private slots:
    void init() {
        dialogs = std::make_unique<FakeDialogs>();
        speech = std::make_unique<FakeSpeech>();
        sound = std::make_unique<FakeSound>();
        web = std::make_unique<FakeWebOpener>();
        w = std::make_unique<Form1>(Services{*dialogs, *speech, *sound, *web});
        w->show();
        tmp = std::make_unique<QTemporaryDir>();
        sample = tmp->filePath(QStringLiteral("verbi.eng"));
        QVERIFY(writeFile(sample, ("@@ 3 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                   dataLine("03 c", "dog", "Hund") + "\r\n" +
                                   dataLine("07  ", "cat", "Katze") + "\r\n" +
                                   dataLine("07  ", "tree (oak, pine)", "Baum") + "\r\n")
                                      .toLatin1()));
        QDir(BackupStore().root()).removeRecursively();
    }
    void cleanup() {
        VocabularyTransfer::dialogRunner() = [](QDialog& d) { return d.exec(); };
        w.reset();
        QDir(BackupStore().root()).removeRecursively();
    }

    // The preview fits a 1280×720 screen, and on a smaller one (the test's screen is smaller
    // still) its buttons and the choice of where the words go stay in view: the rest scrolls.
    // It is used from the keyboard too.
    void importDialogFitsASmallScreen() {
        openSample();
        const QString csv = tmp->filePath(QStringLiteral("nuove.csv"));
        QVERIFY(writeFile(csv, "english;mine\r\nbird;Vogel\r\nfish;Fisch (x\r\n"));
        dialogs->paths.enqueue(csv);
        QSize least, shown;
        QRect screen;
        QStringList buttonsOutOfView;
        bool tabLeftTheTable = false, closedByEscape = false;
        answerDialogWith<ImportDialog>([&](ImportDialog& d) {
            least = d.minimumSizeHint().expandedTo(d.minimumSize());
            d.show();
            if (!QTest::qWaitForWindowExposed(&d))
                return int(QDialog::Rejected);
            shown = d.frameGeometry().size();
            screen = d.screen()->availableGeometry();
            auto* scroll = d.findChild<QScrollArea*>();
            // The buttons, and where the words go: never to be scrolled to.
            QList<QAbstractButton*> always;
            for (auto* b : d.findChildren<QPushButton*>())
                always << b;
            for (auto* b : d.findChildren<QRadioButton*>())
                always << b;
            for (auto* b : std::as_const(always)) {
                const QRect r(b->mapTo(&d, QPoint(0, 0)), b->size());
                if (!b->isVisible() || !d.rect().contains(r) || (scroll && scroll->isAncestorOf(b)))
                    buttonsOutOfView << b->text();
            }
            // From the keyboard: Tab leads out of the preview table, Escape is "Annulla".
            if (!QTest::qWaitForWindowActive(&d))
                return int(QDialog::Rejected);
            auto* table = d.findChild<QTableWidget*>(QStringLiteral("tblAnteprima"));
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Tab);
            tabLeftTheTable = !table->hasFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            closedByEscape = !d.isVisible() && d.result() == QDialog::Rejected;
            return int(QDialog::Rejected);
        });
        w->transfer().ImportCommand();
        QVERIFY2(least.width() <= 1280 && least.height() <= 720 - 80,
                 qPrintable(QStringLiteral("%1×%2").arg(least.width()).arg(least.height())));
        QVERIFY(shown.width() <= screen.width() && shown.height() <= screen.height());
        QVERIFY2(buttonsOutOfView.isEmpty(), qPrintable(buttonsOutOfView.join(QLatin1Char(' '))));
        QVERIFY(tabLeftTheTable);
        QVERIFY(closedByEscape);
        QCOMPARE(w->vocabulary().count(), 3);
    }

    void importShowsThePreviewThenAddsToTheOpenVocabulary() {
        openSample();
        const QString csv = tmp->filePath(QStringLiteral("nuove.csv"));
        QVERIFY(writeFile(csv, "Inglese;Tedesco;Lezione\r\ndog;Hund;2\r\nbird;Vogel;5\r\n"
                               "fish;Fisch (x;5\r\n"));
        dialogs->paths.enqueue(csv);
        answerDialogWith<ImportDialog>([](ImportDialog& d) {
            const QString summary = d.findChild<QLabel*>(QStringLiteral("lblRiepilogo"))->text();
            if (!summary.contains(QStringLiteral("punto e virgola")) ||
                !summary.contains(QStringLiteral("Voci da importare: 1. Righe rifiutate: 1 "
                                                 "(parentesi usate male: 1). Già nel "
                                                 "vocabolario: 1.")))
                return int(QDialog::Rejected);
            auto* table = d.findChild<QTableWidget*>(QStringLiteral("tblAnteprima"));
            auto* duplicates = d.findChild<QListWidget*>(QStringLiteral("lstDoppioni"));
            auto* refused = d.findChild<QListWidget*>(QStringLiteral("lstRifiutate"));
            if (table->rowCount() != 1 || table->item(0, 2)->text() != QLatin1String("bird") ||
                table->item(0, 0)->text() != QLatin1String("05") || duplicates->count() != 1 ||
                refused->item(0)->text() !=
                    QLatin1String("riga 4: usa male le parentesi o le virgole"))
                return int(QDialog::Rejected);
            return d.findChild<QRadioButton*>(QStringLiteral("opAggiungi"))->isChecked()
                       ? int(QDialog::Accepted)
                       : int(QDialog::Rejected);
        });
        w->setSaveEnabled(false);
        w->transfer().ImportCommand();
        QCOMPARE(w->vocabulary().count(), 4);
        QCOMPARE(w->vocabulary().at(4), (VocabularyEntry{"05", " ", "bird", "Vogel"}));
        QCOMPARE(w->lessonState[5], 1);
        QVERIFY(w->isSaveEnabled());
        QCOMPARE(w->vocabularyPath, QFileInfo(sample).absoluteFilePath());
        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral("Voci aggiunte: 1\r\nGià nel vocabolario, lasciate "
                                            "fuori: 1\r\nRighe rifiutate: 1")});
        QCOMPARE(dialogs->messages.first().title, QStringLiteral("Importa vocaboli"));
        QCOMPARE(dialogs->fileRequests.last().title, QStringLiteral("Scegli il file da importare"));
    }

    // Rows past what the open vocabulary can still take are refused where the preview shows
    // them, and the list stops at its limit.
    void importIntoANearlyFullVocabularyTakesWhatFits() {
        openSample();
        w->vocabulary().setEntries(
            QVector<VocabularyEntry>(kMaxEntries - 1, VocabularyEntry{"01", " ", "x", "y"}));
        // One row fits; the others are more than the preview lists.
        QByteArray rows = "bird;Vogel\r\n";
        for (int i = 0; i < kListedLines + 2; ++i)
            rows += "fish" + QByteArray::number(i) + ";Fisch\r\n";
        const QString csv = tmp->filePath(QStringLiteral("nuove.csv"));
        QVERIFY(writeFile(csv, rows));
        dialogs->paths.enqueue(csv);
        QString summary;
        QStringList refused;
        answerDialogWith<ImportDialog>([&](ImportDialog& d) {
            summary = d.findChild<QLabel*>(QStringLiteral("lblRiepilogo"))->text();
            auto* list = d.findChild<QListWidget*>(QStringLiteral("lstRifiutate"));
            for (int i = 0; i < list->count(); ++i)
                refused << list->item(i)->text();
            return int(QDialog::Accepted);
        });
        w->transfer().ImportCommand();
        QVERIFY2(summary.contains(QStringLiteral("Voci da importare: 1. Righe rifiutate: 1002 "
                                                 "(vocabolario pieno: 1002)")),
                 qPrintable(summary));
        QCOMPARE(refused.size(), kListedLines + 1);
        QCOMPARE(refused.constFirst(),
                 QStringLiteral("riga 2: il vocabolario non può tenere più di 32767 voci"));
        QCOMPARE(refused.constLast(), QStringLiteral("… e altre 2 righe"));
        QCOMPARE(w->vocabulary().count(), kMaxEntries);
        QCOMPARE(w->vocabulary().at(kMaxEntries).english, QStringLiteral("bird"));
        QVERIFY2(dialogs->texts().constLast().endsWith(QStringLiteral("Righe rifiutate: 1002")),
                 qPrintable(dialogs->texts().constLast()));
    }

    void importWithoutAVocabularyStartsANewOne() {
        QVERIFY(w->menu(QStringLiteral("menuImporta"))->isEnabled());
        QVERIFY(!w->menu(QStringLiteral("menuEsporta"))->isEnabled());
        dialogs->paths.enqueue(QStringLiteral(QUARVELO_SOURCE_DIR "/tests/fixtures/animali.kvtml"));
        answerDialogWith<ImportDialog>([](ImportDialog& d) {
            const bool ok =
                !d.findChild<QRadioButton*>(QStringLiteral("opAggiungi"))->isEnabled() &&
                !d.addToOpenVocabulary();
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        w->transfer().ImportCommand();
        QCOMPARE(w->vocabulary().count(), 4);
        QCOMPARE(w->vocabulary().at(3), (VocabularyEntry{"02", "c", "cat & kitten", "gatto"}));
        QCOMPARE(w->countryCode, 1);
        QVERIFY(w->vocabularyPath.isEmpty());
        QVERIFY(!w->menu(QStringLiteral("menuApri"))->isEnabled());
        QVERIFY(w->menu(QStringLiteral("menuEsporta"))->isEnabled());
        QVERIFY(w->isSaveEnabled());
        QCOMPARE(w->panelState, 0);
        // The trainer's empty rows are told apart from the entries it could not give.
        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral("Voci aggiunte: 4\r\nGià nel vocabolario, lasciate "
                                            "fuori: 0\r\nRighe rifiutate: 2\r\nRighe vuote, "
                                            "saltate: 2")});
    }

    void noToReplacingReturnsToThePreviewWithItsChoices() {
        openSample();
        const QString csv = tmp->filePath(QStringLiteral("nuove.csv"));
        QVERIFY(writeFile(csv, "bird,Vogel\nfish,Fisch\n"));
        dialogs->paths.enqueue(csv);
        dialogs->answers.enqueue(Dialogs::Button::No); // keep the open vocabulary
        QStringList seen;
        answerDialogWith<ImportDialog>([&seen](ImportDialog& d) {
            auto* lesson = d.findChild<QSpinBox*>(QStringLiteral("spinLezione"));
            auto* fresh = d.findChild<QRadioButton*>(QStringLiteral("opNuovo"));
            seen << QStringLiteral("%1 %2").arg(lesson->value()).arg(fresh->isChecked());
            if (seen.size() > 1)
                return int(QDialog::Rejected);
            lesson->setValue(9);
            fresh->setChecked(true);
            return int(QDialog::Accepted);
        });
        w->transfer().ImportCommand();
        QCOMPARE(seen, QStringList({"1 0", "9 1"}));
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages.first().title, QStringLiteral("Attenzione !"));
        QCOMPARE(w->vocabulary().count(), 3);
        QCOMPARE(w->vocabularyPath, QFileInfo(sample).absoluteFilePath());
    }

    void aNewVocabularyFromAnImportForgetsTheOldOnesLogAndSteps() {
        openSample();
        w->EditorCommand();
        w->editorPanel()->ListaVociClicked(w->vocabulary().index(0, 0));
        w->editorPanel()->DeleteClicked();
        w->EditorCommand();
        QVERIFY(w->menu(QStringLiteral("menuAnnulla"))->isEnabled());
        QVERIFY(!w->testLog().path().isEmpty());
        dialogs->paths.enqueue(QStringLiteral(QUARVELO_SOURCE_DIR "/tests/fixtures/animali.kvtml"));
        answerDialogWith<ImportDialog>([](ImportDialog& d) {
            d.findChild<QRadioButton*>(QStringLiteral("opNuovo"))->setChecked(true);
            return int(QDialog::Accepted);
        });
        dialogs->answers.enqueue(Dialogs::Button::Yes); // the open vocabulary may go
        w->transfer().ImportCommand();
        QCOMPARE(w->vocabulary().count(), 4);
        QVERIFY(w->vocabularyPath.isEmpty());
        // A test now must not add its line to the log of the vocabulary that was open, and
        // "Annulla" must not bring one of its entries into this one.
        QVERIFY(w->testLog().path().isEmpty());
        QVERIFY(!w->menu(QStringLiteral("menuAnnulla"))->isEnabled());
        // Nor hold that vocabulary's file, which another window may now open freely.
        QVERIFY(!w->fileGuard().lock().isHeld());
        QVERIFY(!QFileInfo::exists(VocabularyLock::lockPathFor(sample)));
    }

    void cancelledPreviewChangesNothing() {
        openSample();
        const QString csv = tmp->filePath(QStringLiteral("nuove.csv"));
        QVERIFY(writeFile(csv, "bird,Vogel\n"));
        dialogs->paths.enqueue(csv);
        answerDialogWith<ImportDialog>([](ImportDialog&) { return int(QDialog::Rejected); });
        w->transfer().ImportCommand();
        QCOMPARE(w->vocabulary().count(), 3);
    }

    void exportWritesAFileThatImportsBack() {
        openSample();
        const QString out = tmp->filePath(QStringLiteral("verbi.kvtml"));
        dialogs->paths.enqueue(out);
        w->transfer().ExportCommand();
        QCOMPARE(dialogs->fileRequests.last().defaultName, QStringLiteral("verbi.csv"));
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Voci esportate: 3\r\n") +
                                               QDir::toNativeSeparators(out)});
        ImportPreview preview;
        QString error;
        QVERIFY(preview.loadFile(out, error));
        QCOMPARE(preview.entries(), w->vocabulary().entries());
        QCOMPARE(preview.countryCode(), std::optional<int>(3));

        // The second CSV filter writes for a spreadsheet in an Italian locale.
        const QString sheet = tmp->filePath(QStringLiteral("foglio.csv"));
        dialogs->paths.enqueue(sheet);
        dialogs->chosenFilters.enqueue(dialogs->fileRequests.last().filters.at(1));
        w->transfer().ExportCommand();
        QCOMPARE(dialogs->fileRequests.last().filters.at(1),
                 QStringLiteral("CSV con punto e virgola, per foglio di calcolo italiano (*.csv)"));
        QVERIFY(readFile(sheet).startsWith("\xEF\xBB\xBFInglese;Tedesco;Lezione;Critica\r\n"));
        QVERIFY(preview.loadFile(sheet, error));
        QCOMPARE(preview.entries(), w->vocabulary().entries());

        // A name the program cannot tell the format of is refused before anything is written.
        dialogs->messages.clear();
        dialogs->paths.enqueue(tmp->filePath(QStringLiteral("verbi.doc")));
        w->transfer().ExportCommand();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages.first().title, QStringLiteral("Esportazione non riuscita"));
        QVERIFY(!QFileInfo::exists(tmp->filePath(QStringLiteral("verbi.doc"))));
    }

    void saveKeepsThePreviousVersionAndRestoreBringsItBack() {
        openSample();
        const QByteArray before = readFile(sample);
        w->vocabulary().remove(1);
        dialogs->paths.enqueue(sample);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        const auto copies = BackupStore().copiesOf(sample);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(copies.first().path), before);

        answerDialogWith<RestoreDialog>([](RestoreDialog& d) {
            return d.list()->count() == 1 && d.chosen() == 0 ? int(QDialog::Accepted)
                                                             : int(QDialog::Rejected);
        });
        w->transfer().RestoreCommand();
        QCOMPARE(w->vocabulary().count(), 3);
        QCOMPARE(w->vocabulary().at(1).english, QStringLiteral("dog"));
        // The copy stands for the vocabulary: saving puts it back in place of the file.
        QCOMPARE(w->vocabularyPath, QFileInfo(sample).absoluteFilePath());
        // and the tests go to its log, not to one beside the copy.
        QCOMPARE(w->testLog().path(), TestLogPath(w->vocabularyPath));
        // It is the file held, not the copy; and replacing it with the copy is what the
        // student asked for, so the save does not take the difference for another program's.
        QVERIFY(w->fileGuard().lock().holds(sample));
        QVERIFY(!QFileInfo::exists(VocabularyLock::lockPathFor(copies.first().path)));
        QVERIFY(w->isSaveEnabled());
        dialogs->messages.clear();
        dialogs->paths.enqueue(w->vocabularyPath);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(w->vocabulary().count(), 3);
        QCOMPARE(BackupStore().copiesOf(sample).size(), 2);
    }

    // A copy brings back words, not an older memory of them: what was recorded since the copy
    // was taken stays, and the words the copy brings back keep theirs.
    void restoreKeepsTheReviewsOfTheCopyAndOfTheFile() {
        openSample();
        const qint64 when = QDateTime::currentSecsSinceEpoch() - 3600;
        const VocabularyEntry dog = w->vocabulary().at(1), cat = w->vocabulary().at(2);
        w->wordMemory().record(dog, {when, 0, 3, 10, 0, false});
        w->wordMemory().record(cat, {when, 0, 3, 10, 0, false});
        dialogs->paths.enqueue(sample);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        // Then "cat" goes and "tree" is met: the copy the next save keeps has "cat" and the
        // memories of "dog" and "cat", the file "tree" and the memories of "dog" and "tree".
        const VocabularyEntry tree = w->vocabulary().at(3);
        w->wordMemory().take(cat);
        w->vocabulary().remove(2);
        w->wordMemory().record(tree, {when + 60, 0, 3, 10, 1, false});
        w->setSaveEnabled(true);
        dialogs->paths.enqueue(sample);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);

        answerDialogWith<RestoreDialog>([](RestoreDialog&) { return int(QDialog::Accepted); });
        w->transfer().RestoreCommand();
        QCOMPARE(w->vocabulary().count(), 3);
        const WordMemory& memory = w->wordMemory();
        QVERIFY(memory.indexOf(dog) >= 0);
        QVERIFY(memory.indexOf(cat) >= 0);
        QVERIFY(memory.indexOf(tree) >= 0);
        QVERIFY(dialogs->messages.isEmpty());
        dialogs->paths.enqueue(w->vocabularyPath);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        WordMemory saved;
        QStringList problems;
        QString error;
        QVERIFY(saved.load(sample, problems, error));
        QVERIFY(saved.indexOf(cat) >= 0 && saved.indexOf(tree) >= 0);
    }

    void restoringACopyOfADeletedFileSavesItThereAgain() {
        openSample();
        w->vocabulary().remove(1);
        dialogs->paths.enqueue(sample);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QVERIFY(QFile::remove(sample));
        answerDialogWith<RestoreDialog>([](RestoreDialog&) { return int(QDialog::Accepted); });
        w->transfer().RestoreCommand();
        QCOMPARE(w->vocabulary().count(), 3);
        QCOMPARE(w->vocabularyPath, QFileInfo(sample).absoluteFilePath());
        QCOMPARE(w->lastFolder, QFileInfo(sample).absolutePath());
        dialogs->paths.enqueue(w->vocabularyPath);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QCOMPARE(readFile(sample).count("\r\n"), 5);

        // With its folder gone too, the dialogs start at home, not among the copies.
        QVERIFY(QDir(tmp->path()).removeRecursively());
        w->transfer().RestoreCommand();
        QCOMPARE(w->vocabularyPath, QFileInfo(sample).absoluteFilePath());
        QCOMPARE(w->lastFolder, QDir::homePath());
    }

    // The rules take panelState over without closing the list under them; a file command
    // given after their OK still closes that list, as it closes one opened on its own.
    void theFileCommandsCloseAListLeftOpenUnderTheRules_data() {
        QTest::addColumn<QString>("command");
        QTest::addRow("import") << "import";
        QTest::addRow("export") << "export";
        QTest::addRow("restore") << "restore";
    }
    void theFileCommandsCloseAListLeftOpenUnderTheRules() {
        QFETCH(QString, command);
        openSample();
        w->ReadingCommand();
        w->RulesCommand();
        w->rulesFrame()->command6()->click();
        QCOMPARE(w->panelState, 0);
        QVERIFY(w->button(4)->isChecked());
        // No file is chosen and there is no copy: each command stops after closing the panels.
        if (command == QLatin1String("import"))
            w->transfer().ImportCommand();
        else if (command == QLatin1String("export"))
            w->transfer().ExportCommand();
        else
            w->transfer().RestoreCommand();
        QVERIFY(!w->button(4)->isChecked());
        QCOMPARE(MnemonicKeeper::Plain(w->menu(QStringLiteral("menuLeggi"))->text()),
                 QStringLiteral("Mostra per lettura"));
    }

    void restoreWithoutCopiesSaysSo() {
        w->transfer().RestoreCommand();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages.first().title, QStringLiteral("Ripristina copia"));
    }

    void aCopyThatCannotBeMadeIsToldOnceAndTheSaveGoesOn() {
        const QString root = BackupStore().root();
        QVERIFY(QDir().mkpath(QFileInfo(root).absolutePath()));
        QVERIFY(writeFile(root, "in the way"));
        openSample();
        for (int save = 0; save < 2; ++save) {
            w->vocabulary().remove(1);
            w->setSaveEnabled(true);
            dialogs->paths.enqueue(sample);
            QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        }
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages.first().title, QStringLiteral("Copia di sicurezza"));
        QCOMPARE(dialogs->messages.first().icon, Dialogs::Icon::Warning);
        QFile::remove(root);
    }

    // A save that fails once the new file has taken the old one's place (its folder could not
    // be synced) leaves the copy of the old file as the only previous version: it stays.
    void saveFailingAfterTheReplacementKeepsTheCopy() {
        FolderSyncFails fs(QFileInfo(sample).absolutePath());
        openSample();
        const QByteArray before = readFile(sample);
        w->vocabulary().remove(1);
        dialogs->paths.enqueue(sample);
        FileSystem::replaceSystem(&fs);
        const Form1::SaveOutcome outcome = w->SaveCommand();
        FileSystem::replaceSystem(nullptr);
        QCOMPARE(outcome, Form1::SaveOutcome::Failed);
        QVERIFY(readFile(sample) != before);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages.first().text.contains(
                     QStringLiteral("il sistema non ha confermato che resti sul disco")),
                 qPrintable(dialogs->messages.first().text));
        const auto copies = BackupStore().copiesOf(sample);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(copies.first().path), before);

        // What is on the disk now is this window's own writing: saving again asks nothing.
        dialogs->messages.clear();
        dialogs->paths.enqueue(sample);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->texts().join("\n")));
    }

    // A save that could not keep what the old file had (here its permissions) is done, and
    // says what changed.
    void saveThatLosesThePermissionsSaysSo() {
        struct ModeRefused : FileSystem {
            int fchmod(int, mode_t) override {
                errno = EPERM;
                return -1;
            }
        } fs;
        openSample();
        QVERIFY(QFile::setPermissions(sample, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup));
        dialogs->paths.enqueue(sample);
        FileSystem::replaceSystem(&fs);
        const Form1::SaveOutcome outcome = w->SaveCommand();
        FileSystem::replaceSystem(nullptr);
        QCOMPARE(outcome, Form1::SaveOutcome::Saved);
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages.first().title, QStringLiteral("Salvataggio"));
        QVERIFY2(dialogs->messages.first().text.contains(
                     QStringLiteral("ha i permessi 0600 e non più 0640")),
                 qPrintable(dialogs->messages.first().text));
    }
};

QTEST_MAIN(TstImportExport)
#include "tst_importexport.moc"
