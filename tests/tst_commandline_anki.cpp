// --import of an Anki package and --export to one, run as a student would run them: the
// entries, the memory and the recordings written, and a bad package changing nothing.

#include "core/ankitext.h"
#include "core/engreader.h"
#include "core/recordings.h"
#include "core/wordmemory.h"
#include "support/ankifixture.h"
#include "support/fixtures.h"
#include "support/programrun.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace anki_fixture;

namespace {
// Builds one small Anki collection in memory, packs it as an .apkg and runs the program on it as a
// child process, judging it by exit code, stderr and the files left behind. The collection has
// three notes of two types and three answers, and the numbers the tests expect come from it. The
// test functions share one temporary directory, and Qt Test runs them in the order declared. That
// order matters: the first import leaves a.eng, the export test turns it into a.apkg, and the
// Mnemosyne test reads that package.
Collection deck() {
    Collection c;
    // Basic holds the English first and Parole holds it second, so an import that took the first
    // field of both would make mela the English of the third note.
    c.types = {{7, "Basic", {"Front", "Back"}}, {8, "Parole", {"Italiano", "Inglese", "Nota"}}};
    c.decks.append({5, "Lingue::Inglese"});
    c.notes = {{1, 7, {"dog[sound:dog.wav]", "cane"}, 5},
               {2, 7, {"cat", "gatto"}, 5},
               {3, 8, {"mela", "apple", "frutto"}, 5}};
    // Times are in milliseconds, and the third number is the answer button: in the import test 1
    // comes back as Again and 4 as Easy. The first two answers belong to note 1 and the last to
    // note 3; note 2 stays unreviewed.
    c.answers = {
        {1600000000000, 1, 3, 6000}, {1600100000000, 1, 1, 20000}, {1600200000000, 3, 4, 1000, 1}};
    return c;
}
} // namespace

class TstCommandLineAnki : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so files written by one test are still there for the next.
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }
    TextRun run(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child's data directory is moved into the temporary one, so a run does not touch what
        // the user keeps there.
        env.insert(QStringLiteral("XDG_DATA_HOME"), at(QStringLiteral("data")));
        return AsText(runProgram(arguments, env));
    }
    // Gives an empty list when the file cannot be read and drops the error text, so callers that
    // use at(0) or at(2) need a successful import first.
    QVector<VocabularyEntry> entriesIn(const QString& name) {
        EngReadResult read;
        QString error;
        return ReadEngFile(at(name), read, error) ? read.entries : QVector<VocabularyEntry>();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(at("deck.apkg"),
                          latestPackage(deck(), {{"dog.wav", QByteArray("RIFF dog")}})));
    }

    void importTakesEntriesReviewsAndRecordings() {
        const TextRun r = run({"--import", at("deck.apkg"), at("a.eng")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err,
                 QStringLiteral("Dal pacchetto: ripassi 3, registrazioni 1\n"
                                "Voci importate in %1: 3; righe rifiutate: 0; già presenti: 0; "
                                "separatore: nessuno (pacchetto Anki); codifica: UTF-8\n")
                     .arg(at("a.eng")));
        // The second type holds its English in its second field, which the guess finds.
        QCOMPARE(entriesIn("a.eng"), (QVector<VocabularyEntry>{{"01", " ", "dog", "cane"},
                                                               {"01", " ", "cat", "gatto"},
                                                               {"01", " ", "apple", "mela"}}));
        QCOMPARE(readFile(Recordings::Find(at("a.eng"), "dog")), QByteArray("RIFF dog"));
        WordMemory memory;
        QStringList problems;
        QString error;
        QVERIFY(memory.load(at("a.eng"), problems, error));
        const WordRecord& dog = memory.word(memory.indexOf({"01", " ", "dog", "cane"}));
        QCOMPARE(dog.reviews.size(), 2);
        QCOMPARE(dog.reviews[1].grade(), ReviewGrade::Again);
        // Anki's 1600100000000 milliseconds become 1600100000 seconds.
        QCOMPARE(dog.reviews[1].when, 1600100000);
        const WordRecord& apple = memory.word(memory.indexOf({"01", " ", "apple", "mela"}));
        QCOMPARE(apple.reviews.at(0).grade(), ReviewGrade::Easy);
        QCOMPARE(apple.reviews.at(0).kind, 0); // its second card asks the English
    }

    void fieldsAreChosenOnTheCommandLine() {
        // The first name gives the English and the second the other language, so Back,Front swaps
        // the first note: cane becomes its English.
        TextRun r = run({"--import", "--fields", "Back,Front", at("deck.apkg"), at("b.eng")});
        QCOMPARE(r.exitCode, 0);
        // Only the types that have the fields named change; the other keeps its guess.
        QCOMPARE(entriesIn("b.eng").at(0).english, QStringLiteral("cane"));
        QCOMPARE(entriesIn("b.eng").at(2).english, QStringLiteral("apple"));
        // Numbers count from 1: for Parole, 3,2 takes Nota as the English and Inglese as the
        // translation, giving frutto and apple.
        r = run({"--import", at("deck.apkg"), at("c.eng"), "--fields", "3,2"});
        QCOMPARE(r.exitCode, 0);
        // Numbers past a type's fields leave that type to its guess.
        QCOMPARE(entriesIn("c.eng").size(), 3);
        QCOMPARE(entriesIn("c.eng").at(2), (VocabularyEntry{"01", " ", "frutto", "apple"}));
        // Neither type has a field called Word or Meaning, so the command refuses, lists the
        // fields there are and leaves no d.eng.
        r = run({"--import", "--fields", "Word,Meaning", at("deck.apkg"), at("d.eng")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("--fields Word,Meaning: nessun tipo di nota del pacchetto ha "
                                  "questi campi (Basic: Front, Back; Parole: Italiano, Inglese, "
                                  "Nota)."),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(at("d.eng")));
    }

    void badPackageChangesNothing() {
        QVERIFY(writeFile(at("evil.apkg"),
                          legacyPackage(deck(), "collection.anki2", {{"../../x.wav", "x"}})));
        const TextRun r = run({"--import", at("evil.apkg"), at("e.eng")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("il pacchetto nomina un file «../../x.wav» fuori dalla sua "
                                "cartella"),
                 qPrintable(r.err));
        // The pattern catches e.eng and whatever is written beside it under the same base name,
        // but not evil.apkg.
        QCOMPARE(QDir(m_dir.path()).entryList({"e.*"}), QStringList());
        // Counted from a folder directly inside the temporary directory, ../../x.wav lands just
        // above that directory, which is where this looks.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("../x.wav")));
    }

    void exportsAPackageThatImportsBack() {
        TextRun r = run({"--export", at("a.eng"), at("a.apkg")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QStringLiteral("Voci esportate in %1: 3; righe rifiutate: 0; ripassi: 3; "
                                       "registrazioni: 1\n")
                            .arg(at("a.apkg")));
        r = run({"--import", at("a.apkg"), at("back.eng")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(entriesIn("back.eng"), entriesIn("a.eng"));
        QCOMPARE(readFile(Recordings::Find(at("back.eng"), "dog")), QByteArray("RIFF dog"));
        // Byte equality means that whatever the memory file stores about the reviews survives both
        // conversions.
        QCOMPARE(readFile(WordMemory::PathFor(at("back.eng"))),
                 readFile(WordMemory::PathFor(at("a.eng"))));
    }

    // Reviews the memory file could not give are said to be left out, as --pdf and --due say.
    void exportTellsWhatTheMemoryCouldNotGive() {
        QVERIFY(writeFile(at("m.eng"), "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                           dataLine("01", "dog", "cane").toLatin1() + "\r\n"));
        QVERIFY(writeFile(WordMemory::PathFor(at("m.eng")), "Quarvelo ripasso 1\nbroken\n"));
        const TextRun r = run({"--export", at("m.eng"), at("m.apkg")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.startsWith("Riga 2 del file di ripasso non leggibile: saltata.\n"),
                 qPrintable(r.err));
    }

    // Mnemosyne, where Debian's is installed, takes the package as Anki's.
    void mnemosyneImportsTheExport() {
        const QString mnemosyne = QStandardPaths::findExecutable("mnemosyne");
        if (mnemosyne.isEmpty())
            QSKIP("Mnemosyne is not installed");
        const QString script = QStringLiteral(QUARVELO_SOURCE_DIR "/tests/mnemosyne-import.py");
        // Debian's own Python, the one Mnemosyne is installed for, without a window.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A home inside the temporary directory keeps the user's own Mnemosyne data out of the
        // run.
        env.insert("HOME", at("mnemosyne-home"));
        p.setProcessEnvironment(env);
        p.start("/usr/bin/python3", {script, at("a.apkg"), at("mnemosyne")});
        QVERIFY(p.waitForFinished(90000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The recording is played from the English side, as Mnemosyne writes it.
        QVERIFY2(lines.contains("dog<audio src=\"dog.wav\">\tcane") &&
                     lines.contains("apple\tmela") && lines.contains("cat\tgatto"),
                 qPrintable(lines.join(" | ")));
        // The three answers of deck() have by now passed through import, memory file and export.
        QVERIFY2(lines.contains("reviews\t3"), qPrintable(lines.join(" | ")));
    }
};

QTEST_GUILESS_MAIN(TstCommandLineAnki)
#include "tst_commandline_anki.moc"
