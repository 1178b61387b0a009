// The window's import of an Anki package: the choice of fields per note type in the preview,
// the reviews joining the memory and the recordings kept beside the vocabulary on its save.

#include "core/ankipackage.h"
#include "core/recordings.h"
#include "core/wordmemory.h"
#include "support/ankifixture.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/form1.h"
#include "ui/importdialog.h"
#include "ui/vocabularytransfer.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace anki_fixture;

class TstAnkiImport : public QObject, MainWindowFixture {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> tmp;

    QString package() {
        Collection c;
        c.types = {{7, "Basic", {"Front", "Back"}}, {8, "Parole", {"Italiano", "English"}}};
        c.decks.append({5, "Inglese::Uno"});
        c.decks.append({6, "Inglese::Due"});
        c.notes = {{1, 7, {"dog[sound:dog.ogg]", "cane"}, 5}, {2, 8, {"gatto", "cat"}, 6}};
        c.answers = {{1600000000000, 1, 4, 2000}};
        const QString path = tmp->filePath("mazzo.apkg");
        writeFile(path, latestPackage(c, {{"dog.ogg", "OggS dog"}}));
        return path;
    }

private slots:
    void init() {
        makeMainWindow();
        tmp = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        VocabularyTransfer::dialogRunner() = [](QDialog& d) { return d.exec(); };
        deleteMainWindow();
    }

    void previewChoosesFieldsPerNoteType() {
        dialogs->paths.enqueue(package());
        QStringList seen;
        VocabularyTransfer::dialogRunner() = [&](QDialog& d) {
            auto* english = d.findChild<QComboBox*>("cmbCampoInglese0");
            auto* translation = d.findChild<QComboBox*>("cmbCampoTraduzione1");
            auto* table = d.findChild<QTableWidget*>("tblAnteprima");
            if (!english || !translation || !table)
                return int(QDialog::Rejected);
            // The guess: Basic's front, and the field named English of the other type.
            seen << english->currentText()
                 << d.findChild<QComboBox*>("cmbCampoInglese1")->currentText()
                 << table->item(1, 2)->text() << english->accessibleName()
                 << d.findChild<QLabel*>("lblMazzi")->text();
            if (qEnvironmentVariableIsSet("QUARVELO_SHOTS")) // to look at it as a student would
                d.grab().save(qEnvironmentVariable("QUARVELO_SHOTS") + "/anki-import.png");
            // The student takes Basic the other way round.
            english->setCurrentIndex(1);
            d.findChild<QComboBox*>("cmbCampoTraduzione0")->setCurrentIndex(0);
            seen << table->item(0, 2)->text() << table->item(0, 0)->text()
                 << table->item(1, 0)->text();
            return int(QDialog::Accepted);
        };
        w->transfer().ImportCommand();
        QCOMPARE(seen, (QStringList{"1: Front", "2: English", "cat", "Inglese di «Basic»:",
                                    "Mazzi, una lezione ciascuno: «Inglese::Due», "
                                    "«Inglese::Uno».",
                                    "cane", "02", "01"}));
        QCOMPARE(w->vocabulary().count(), 2); // positions count from 1
        QCOMPARE(w->vocabulary().at(1), (VocabularyEntry{"02", " ", "cane", "dog"}));
        // The review joined the memory of the word as the student chose it.
        const int dog = w->wordMemory().indexOf(w->vocabulary().at(1));
        QVERIFY(dog >= 0);
        QCOMPARE(w->wordMemory().word(dog).reviews.at(0).grade(), ReviewGrade::Easy);
        QVERIFY(dialogs->texts().last().contains("Ripassi: 1\r\nRegistrazioni: 0"));
    }

    // Tab goes through the choices in the order they stand, top down: the fields of each note
    // type, then the lesson of the notes without a deck.
    void tabFollowsTheChoicesOnScreen() {
        dialogs->paths.enqueue(package());
        QStringList order;
        VocabularyTransfer::dialogRunner() = [&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            order << (d.focusWidget() ? d.focusWidget()->objectName() : QString());
            QWidget* next = &d;
            do {
                next = next->nextInFocusChain();
                if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
                    order << next->objectName();
            } while (next != &d);
            return int(QDialog::Rejected);
        };
        w->transfer().ImportCommand();
        // It opens on the first.
        QCOMPARE(order.value(0), QStringLiteral("cmbCampoInglese0"));
        const QStringList expected{"cmbCampoInglese0", "cmbCampoTraduzione0", "cmbCampoInglese1",
                                   "cmbCampoTraduzione1", "spinLezione"};
        QStringList shown;
        for (const QString& name : order.sliced(1))
            if (expected.contains(name))
                shown << name;
        QCOMPARE(shown, expected);
    }

    void recordingsArriveWithTheFirstSave() {
        dialogs->paths.enqueue(package());
        VocabularyTransfer::dialogRunner() = [](QDialog&) { return int(QDialog::Accepted); };
        w->transfer().ImportCommand();
        QVERIFY(w->transfer().hasPendingRecordings());
        QVERIFY2(dialogs->texts().last().contains(
                     "Registrazioni: 1 (salvate accanto al vocabolario al prossimo salvataggio)"),
                 qPrintable(dialogs->texts().last()));
        const QString vocabulary = tmp->filePath("nuovo.eng");
        dialogs->paths.enqueue(vocabulary);
        QCOMPARE(w->SaveCommand(), Form1::SaveOutcome::Saved);
        QCOMPARE(readFile(Recordings::Find(vocabulary, "dog")), QByteArray("OggS dog"));
        QVERIFY(!w->transfer().hasPendingRecordings());
        WordMemory memory;
        QStringList problems;
        QString error;
        QVERIFY(memory.load(vocabulary, problems, error));
        QCOMPARE(memory.size(), 1);

        // And out again, as a package with the review and the recording.
        const QString out = tmp->filePath("fuori.apkg");
        dialogs->paths.enqueue(out);
        w->transfer().ExportCommand();
        QVERIFY2(dialogs->texts().last().startsWith(
                     "Voci esportate: 2\r\nRipassi: 1\r\nRegistrazioni: 1\r\n"),
                 qPrintable(dialogs->texts().last()));
        AnkiPackage back;
        QVERIFY2(AnkiPackage::Read(out, back, error), qPrintable(error));
        QCOMPARE(back.notes.size(), 2);
        QCOMPARE(back.reviewCount, 1);
        QCOMPARE(back.mediaNames, QStringList{"dog.ogg"});
    }
};

QTEST_MAIN(TstAnkiImport)
#include "tst_ankiimport.moc"
