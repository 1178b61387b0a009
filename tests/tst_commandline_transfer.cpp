// --import and --export run as a student would run them: what is written, what is reported
// on stderr and the exit status; and what no command that writes may replace.

#include "core/backupstore.h"
#include "core/engreader.h"
#include "support/fixtures.h"
#include "support/programrun.h"

#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {} // namespace

// Runs the program with its data folder moved into a temporary one. The files made in initTestCase
// are shared, and Qt Test runs the slots in the order they are declared, so a test may find what
// an earlier one left in m_dir. Tests that compare whole folders or count copies for each row use
// folders of their own.
class TstCommandLineTransfer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }
    // The program keeps its copies under XDG_DATA_HOME, so without this override the tests would
    // write among the user's own. A second argument gives one run a data folder to itself, where
    // the copies it made can be counted alone.
    TextRun run(const QStringList& arguments, const QString& dataHome = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   dataHome.isEmpty() ? at(QStringLiteral("data")) : dataHome);
        return AsText(runProgram(arguments, env));
    }
    // Every copy kept, of a vocabulary or of another list.
    QStringList copiesIn(const QString& dataHome) {
        QStringList copies;
        // Looks in subfolders at any depth. A folder that does not exist gives an empty list,
        // which is what a refused command should leave. The order of the results is not fixed, so
        // callers use the first only after checking that there is just one.
        QDirIterator it(dataHome + QStringLiteral("/Quarvelo/copie"),
                        {"*.eng", "*.csv", "*.tsv", "*.kvtml"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            copies << it.next();
        return copies;
    }
    // A file that cannot be read gives an empty list, the same as a file with no entries; the
    // error text is dropped.
    QVector<VocabularyEntry> entriesIn(const QString& name) {
        EngReadResult read;
        QString error;
        return ReadEngFile(at(name), read, error) ? read.entries : QVector<VocabularyEntry>();
    }

private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The byte E0 is "à" in Latin-1 and is not valid UTF-8 before a semicolon, so the import
        // has to work out the encoding to arrive at "città". The city row leaves its last column
        // empty.
        QVERIFY(writeFile(at("good.csv"), "Inglese;Italiano;Lezione;Critica\r\ndog;cane;3;c\r\n"
                                          "city;citt\xE0;4;\r\n"));
        // Only the second row is bad: its parenthesis is never closed.
        QVERIFY(writeFile(at("mixed.csv"), "house,casa\nbad,casa (x\ncat,gatto\n"));
        QVERIFY(writeFile(at("none.csv"), "only one column\n"));
    }

    void importWritesTheRowsAndReportsTheRest() {
        // The exit status has three levels in these tests: 0 when every row went in, 1 when the
        // file was written but some rows were refused or already there, 2 when nothing was
        // written.
        TextRun r = run({"--import", at("good.csv"), at("good.eng")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.startsWith(QStringLiteral(
                     "La prima riga dà i nomi delle colonne e non è importata: «Inglese», "
                     "«Italiano», «Lezione», «Critica» (--no-header la importa come voce).\n")),
                 qPrintable(r.err));
        // The parts are lesson, an optional mark, English and translation. Lesson 3 in the CSV
        // becomes "03"; a list with no lesson column, as in mixed.csv below, goes into "01".
        QCOMPARE(entriesIn("good.eng"), entriesOf({"03|c|dog|cane", "04|city|città"}));
        QVERIFY(readFile(at("good.eng")).startsWith("@@ 1 "));

        r = run({"--import", at("mixed.csv"), at("mixed.eng")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("riga 2: usa male le parentesi o le virgole\n")),
                 qPrintable(r.err));
        QCOMPARE(entriesIn("mixed.eng"), entriesOf({"01|house|casa", "01|cat|gatto"}));

        r = run({"--import", at("none.csv"), at("none.eng")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("riga 1: manca la traduzione")));
        // With no row accepted the output must not appear at all, not even as a file with only its
        // header line.
        QVERIFY(!QFileInfo::exists(at("none.eng")));
        QCOMPARE(run({"--import", at("missing.csv"), at("x.eng")}).exitCode, 2);

        // A name with what looks like a placeholder in it is reported as it is.
        r = run({"--import", at("good.csv"), at("lista%2.eng")});
        QCOMPARE(r.exitCode, 0);
        // If the message were filled in by chained calls to QString::arg, the %2 inside the file
        // name would swallow the next value, here the count.
        QVERIFY2(r.err.contains(QStringLiteral("\nVoci importate in ") + at("lista%2.eng") +
                                QStringLiteral(": 2;")),
                 qPrintable(r.err));
    }

    void importIntoAnExistingFileAddsWithoutDoublingAndKeepsACopy() {
        // The old file already has "dog", with another translation and in another lesson, and its
        // header line says 2 where a new file's says 1.
        QVERIFY(writeFile(at("old.eng"), "@@ 2 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                             dataLine("05  ", "dog", "chien").toLatin1() + "\r\n"));
        const QByteArray before = readFile(at("old.eng"));
        const TextRun r = run({"--import", at("good.csv"), at("old.eng")});
        QCOMPARE(r.exitCode, 1);
        // The header row is row 1, so "dog" is reported at row 2. The text before the newline is
        // the end of the note about the column names.
        QVERIFY2(r.err.contains(QStringLiteral(").\nriga 2: «dog» è già nel vocabolario\n")),
                 qPrintable(r.err));
        // The same English text is enough to count as a duplicate: "chien" and lesson 05 stay, and
        // only "city" is added.
        QCOMPARE(entriesIn("old.eng"), entriesOf({"05|dog|chien", "04|city|città"}));
        // The header line is the old file's own, not the one a new file would get.
        QVERIFY(readFile(at("old.eng")).startsWith("@@ 2 "));
        const QStringList copies = copiesIn(at("data"));
        // One copy holds only while no earlier test has replaced a file with the default data
        // folder. A test that does so must come after this one or pass a data folder of its own.
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(copies.first()), before);
    }

    void theFirstRowIsNamesWhenItSaysSoOrWhenAsked_data() {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("told"); // how stderr begins
        // The shared beginning of the note. When the names were guessed it goes on to offer
        // --no-header; when --header asked for them it ends there.
        const QString names = QStringLiteral(
            "La prima riga dà i nomi delle colonne e non è importata: «english», «mine»");
        QTest::newRow("guessed") << QStringList{} << QStringList{"01|dog|cane"}
                                 << names + " (--no-header la importa come voce).\n";
        QTest::newRow("--header") << QStringList{"--header"} << QStringList{"01|dog|cane"}
                                  << names + ".\n";
        // The summary comes first on stderr, which proves that no note on column names was
        // printed.
        QTest::newRow("--no-header")
            << QStringList{"--no-header"} << QStringList{"01|english|mine", "01|dog|cane"}
            << "Voci importate in ";
    }

    void theFirstRowIsNamesWhenItSaysSoOrWhenAsked() {
        QFETCH(QStringList, switches);
        QFETCH(QStringList, entries);
        QFETCH(QString, told);
        QVERIFY(writeFile(at("mine.csv"), "english;mine\ndog;cane\n"));
        // The row's tag becomes part of the name, as in "mine--header.eng", so each row has an
        // output of its own.
        const QString out = QStringLiteral("mine%1.eng").arg(QTest::currentDataTag());
        // Import adds to a file that exists. An older output would make "dog" a duplicate and the
        // exit status 1.
        QFile::remove(at(out));
        const TextRun r =
            run(QStringList{"--import"} + switches + QStringList{at("mine.csv"), at(out)});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.startsWith(told), qPrintable(r.err));
        QCOMPARE(entriesIn(out), entriesOf(entries));

        // A word the first row is not taken for names unless asked.
        QVERIFY(writeFile(at("words.csv"), "it;esso\nis;è\n"));
        const TextRun words =
            run(QStringList{"--import"} + switches + QStringList{at("words.csv"), at("w" + out)});
        // Of the two rows, --header takes the first for names and leaves one entry. Guessing and
        // --no-header both keep two.
        QCOMPARE(entriesIn("w" + out).size(), switches == QStringList{"--header"} ? 1 : 2);
        QCOMPARE(words.err.startsWith(QStringLiteral("La prima riga")),
                 switches == QStringList{"--header"});
    }

    void blankRowsAreCountedNotRefused() {
        const TextRun r =
            run({"--import", QStringLiteral(QUARVELO_SOURCE_DIR "/tests/fixtures/animali.kvtml"),
                 at("animali.eng")});
        // The status is 1 because of the two refusals; the two blank rows only add to their own
        // count in the summary.
        QCOMPARE(r.exitCode, 1);
        // The whole of stderr is compared, so a line about a blank row would fail here. KVTML has
        // no rows to number: an entry is named by its text, or by its id when the English is
        // missing.
        QCOMPARE(r.err, QStringLiteral("voce «lonely»: manca la traduzione\n"
                                       "voce con id «6»: manca il testo inglese\n"
                                       "Voci importate in %1: 4; righe rifiutate: 2; già presenti: "
                                       "0; righe vuote saltate: 2; separatore: nessuno (KVTML); "
                                       "codifica: UTF-8\n")
                            .arg(at("animali.eng")));
    }

    void importCutsALongListOfRefusals() {
        QByteArray csv = "dog,cane\n";
        // One good row and then kListedLines + 2 bad ones, so that exactly two refusals do not fit
        // in the list.
        for (int i = 0; i < kListedLines + 2; ++i)
            csv += "alone\n";
        QVERIFY(writeFile(at("long.csv"), csv));
        const TextRun r = run({"--import", at("long.csv"), at("long.eng")});
        QCOMPARE(r.exitCode, 1);
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        // kListedLines refusals, one line for the two left out and the summary.
        QCOMPARE(lines.size(), kListedLines + 2);
        // The good row is row 1, so the refusal at index 0 is row 2 and the last one listed is row
        // kListedLines + 1.
        QCOMPARE(lines.at(kListedLines - 1),
                 QStringLiteral("riga %1: manca la traduzione").arg(kListedLines + 1));
        QCOMPARE(lines.at(kListedLines), QStringLiteral("… e altre 2 righe"));
        // 1002 is kListedLines + 2 written out: a change to that constant has to be made here too.
        QVERIFY2(lines.constLast().contains(QStringLiteral("righe rifiutate: 1002;")),
                 qPrintable(lines.constLast()));
    }

    void exportWritesEachFormat() {
        // The source has a lesson, a mark and an accented letter, so the round trip below would
        // show the loss of any of them.
        QVERIFY(run({"--import", at("good.csv"), at("source.eng")}).exitCode == 0);
        for (const char* name : {"out.csv", "out.tsv", "out.kvtml"}) {
            QCOMPARE(run({"--export", at("source.eng"), at(name)}).exitCode, 0);
            // The import goes to a name of its own, such as "out.csv.eng", because importing into
            // a file that exists would add to it. Entries are compared, not bytes.
            QCOMPARE(run({"--import", at(name), at(QString::fromLatin1(name) + ".eng")}).exitCode,
                     0);
            QCOMPARE(entriesIn(QString::fromLatin1(name) + ".eng"), entriesIn("source.eng"));
        }
        // The extension chooses the format, and one that is not known is refused before anything
        // is created.
        const TextRun wrong = run({"--export", at("source.eng"), at("out.doc")});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(!QFileInfo::exists(at("out.doc")));

        // For a spreadsheet in an Italian locale: ";" and a byte-order mark; only as CSV.
        QCOMPARE(run({"--export", "--csv-semicolon", at("source.eng"), at("sheet.csv")}).exitCode,
                 0);
        QVERIFY(readFile(at("sheet.csv")).startsWith("\xEF\xBB\xBFInglese;Italiano;"));
        // Importing it again proves that the byte-order mark is not taken as part of the first
        // column's name.
        QCOMPARE(run({"--import", at("sheet.csv"), at("sheet.eng")}).exitCode, 0);
        QCOMPARE(entriesIn("sheet.eng"), entriesIn("source.eng"));
        const TextRun notCsv =
            run({"--export", "--csv-semicolon", at("source.eng"), at("sheet.tsv")});
        QCOMPARE(notCsv.exitCode, 2);
        // Compared whole: the refusal is the only thing said.
        QCOMPARE(notCsv.err, QStringLiteral("--csv-semicolon vale solo per un file .csv, non per "
                                            "%1.\n")
                                 .arg(at("sheet.tsv")));
        QVERIFY(!QFileInfo::exists(at("sheet.tsv")));

        QVERIFY(writeFile(at("refused.eng"), (dataLine("01  ", "dog", "cane") + "\r\n" +
                                              dataLine("01  ", "bad (", "x") + "\r\n")
                                                 .toLatin1()));
        const TextRun some = run({"--export", at("refused.eng"), at("refused.csv")});
        QCOMPARE(some.exitCode, 1);
        QVERIFY(
            some.err.startsWith(QStringLiteral("riga 2: usa male le parentesi o le virgole\n")));
    }

    // Each command that writes refuses, with nothing written anywhere, to write over its own
    // input, to replace a file that has entries with none, and to replace what is no plain
    // file or is read-only.
    void refusesToReplace_data() {
        // Each row is the command, the file read and the file written, in that order and with no
        // switches: the test turns everything after the command into a path and fills %1 and %2
        // from the second and third.
        QTest::addColumn<QStringList>("arguments"); // names in the row's folder
        QTest::addColumn<QString>("message");       // the end of stderr; %1 IN, %2 OUT
        const QString same = QStringLiteral("%1 e %2 sono lo stesso file: il programma non "
                                            "scrive sopra il file che sta leggendo. Non è stato "
                                            "scritto nulla.\n");
        const QString none =
            QStringLiteral("Nessuna voce da scrivere: %2, che ne ha, non è stato sostituito.\n");
        const QString kept = QStringLiteral("\nIl file già presente non è stato modificato.\n");
        QTest::addRow("normalise onto itself")
            << QStringList{"--normalise", "notes.txt", "notes.txt"} << same;
        QTest::addRow("normalise onto a link to itself")
            << QStringList{"--normalise", "good.eng", "link.eng"} << same;
        // A hard link has a path of its own that leads nowhere else. Comparing resolved paths
        // would miss it; only the identity of the file shows that both names are one.
        QTest::addRow("normalise onto a hard link of itself")
            << QStringList{"--normalise", "good.eng", "hard.eng"} << same;
        QTest::addRow("export onto itself")
            << QStringList{"--export", "words.csv", "words.csv"} << same;
        QTest::addRow("import onto itself")
            << QStringList{"--import", "words.csv", "words.csv"} << same;
        QTest::addRow("normalise onto its own memory file")
            << QStringList{"--normalise", "good.eng", "good.ripasso"}
            << QStringLiteral("%2 è il file di ripasso di %1: il programma non lo sostituisce. "
                              "Non è stato scritto nulla.\n");
        // There is no good.log in the folder, so the refusal has to come from the name and not
        // from finding a file there.
        QTest::addRow("normalise onto its own log, not there yet")
            << QStringList{"--normalise", "good.eng", "good.log"}
            << QStringLiteral("%2 è la storia delle prove di %1: il programma non lo "
                              "sostituisce. Non è stato scritto nulla.\n");
        // The companions are those of the file read, whichever of its names was given.
        const QString itsLog = QStringLiteral("%2 è la storia delle prove di %1: il programma non "
                                              "lo sostituisce. Non è stato scritto nulla.\n");
        QTest::addRow("normalise through a link onto its file's log")
            << QStringList{"--normalise", "link.eng", "good.log"} << itsLog;
        QTest::addRow("normalise through a hard link onto its file's log")
            << QStringList{"--normalise", "hard.eng", "good.log"} << itsLog;
        // The reverse of the rows above: the file is read by its own name, and the output is the
        // log that would belong to another name of the same file.
        QTest::addRow("normalise onto the log of a link to itself")
            << QStringList{"--normalise", "good.eng", "link.log"} << itsLog;
        QTest::addRow("normalise onto the log of a hard link of itself")
            << QStringList{"--normalise", "good.eng", "hard.log"} << itsLog;
        QTest::addRow("normalise through a hard link onto its file's memory file")
            << QStringList{"--normalise", "hard.eng", "good.ripasso"}
            << QStringLiteral("%2 è il file di ripasso di %1: il programma non lo sostituisce. "
                              "Non è stato scritto nulla.\n");
        // The one line of refused.eng is bad, so going on would leave good.eng with no entries.
        QTest::addRow("normalise: no line taken, over a file with entries")
            << QStringList{"--normalise", "refused.eng", "good.eng"} << none;
        // empty.eng has a header line and nothing after it.
        QTest::addRow("export: no entries, over a list with rows")
            << QStringList{"--export", "empty.eng", "words.csv"} << none;
        // Opening a named pipe for writing waits until someone reads it. The kind of file has to
        // be checked first, or the program would hang here instead of refusing.
        QTest::addRow("normalise onto a pipe")
            << QStringList{"--normalise", "good.eng", "pipe"}
            << "non è un file ordinario, ma una pipe o un dispositivo." + kept;
        // An export needs a known extension to get as far as looking at the file, hence the second
        // pipe.
        QTest::addRow("export onto a pipe")
            << QStringList{"--export", "good.eng", "pipe.csv"}
            << QStringLiteral("non è un file ordinario, ma una pipe o un dispositivo.\n");
        // Also for root, whom the system would let write it.
        QTest::addRow("normalise onto a read-only file")
            << QStringList{"--normalise", "good.eng", "readonly.eng"}
            << "il file è di sola lettura." + kept;
    }

    void refusesToReplace() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // A new folder for each row, so that one row's files cannot explain another's result.
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QByteArray good = "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                dataLine("01  ", "dog", "cane").toLatin1() + "\r\n";
        QVERIFY(writeFile(folder.filePath("notes.txt"), "Appunti di martedì\nvedere pag. 12\n"));
        QVERIFY(writeFile(folder.filePath("words.csv"), "dog,cane\ncat,gatto\n"));
        QVERIFY(writeFile(folder.filePath("good.eng"), good));
        QVERIFY(writeFile(folder.filePath("refused.eng"),
                          dataLine("01  ", "bad (", "x").toLatin1() + "\r\n"));
        QVERIFY(writeFile(folder.filePath("empty.eng"), "@@ 1\r\n"));
        QVERIFY(writeFile(folder.filePath("good.ripasso"), "Quarvelo ripasso 1\n"));
        QVERIFY(writeFile(folder.filePath("readonly.eng"), good));
        // The permissions are taken away only after the content is written; the other order would
        // stop the test from writing its own file.
        QVERIFY(QFile::setPermissions(folder.filePath("readonly.eng"), QFileDevice::ReadOwner |
                                                                           QFileDevice::ReadGroup |
                                                                           QFileDevice::ReadOther));
        QVERIFY(QFile::link(folder.filePath("good.eng"), folder.filePath("link.eng")));
        // QFile::link makes symbolic links on Unix, so the hard link needs the POSIX call.
        // encodeName gives the bytes of the name as the file system wants them.
        QCOMPARE(::link(QFile::encodeName(folder.filePath("good.eng")).constData(),
                        QFile::encodeName(folder.filePath("hard.eng")).constData()),
                 0);
        for (const char* pipe : {"pipe", "pipe.csv"})
            QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(pipe)).constData(), 0600), 0);

        // Maps each name to its content, so a file added, removed or changed shows up in one
        // comparison. QDir::System is needed for the pipes to be listed. Pipes are not read,
        // because reading one with no writer would block; a link counts as the file it leads to.
        const auto snapshot = [&] {
            QMap<QString, QByteArray> files;
            for (const QFileInfo& f : folder.entryInfoList(QDir::AllEntries | QDir::System |
                                                           QDir::Hidden | QDir::NoDotAndDotDot))
                files[f.fileName()] = f.isFile() ? readFile(f.filePath()) : "not a plain file";
            return files;
        };
        // Taken after the last file, link and pipe is made and before the program runs; a file
        // made later would look like the program's work.
        const auto before = snapshot();
        QStringList args = arguments;
        // Starts at 1 because the first argument is the command itself.
        for (int i = 1; i < args.size(); ++i)
            args[i] = folder.filePath(args[i]);
        // Outside the folder under test, so that a copy kept there cannot disturb the snapshot.
        QTemporaryDir data;
        const TextRun r = run(args, data.path());
        QCOMPARE(r.exitCode, 2);
        // QString::arg fills the lowest-numbered marker first. In a message with only %2 it would
        // put the input's name there; replacing each marker by its text does not depend on which
        // are present.
        const QString expected = QString(message).replace("%1", args[1]).replace("%2", args[2]);
        // Only the end is compared, since lines about refused entries may come before it.
        QVERIFY2(r.err.endsWith(expected), qPrintable(r.err + "\nwanted at the end:\n" + expected));
        QCOMPARE(snapshot(), before);
        // Nor is a copy of anything kept for a replacement that did not happen.
        QVERIFY(copiesIn(data.path()).isEmpty());
    }

    // Replacing a vocabulary, or a list exported before, keeps a copy of it first, as the
    // window's save does; without the copy, the file is not replaced.
    void replacingKeepsACopyFirst_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QByteArray>("old");
        // "house" is in neither clean.eng nor good.csv, so the import meets no duplicate and can
        // end with status 0.
        const QByteArray vocabulary = "@@ 2 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                      dataLine("05  ", "house", "maison").toLatin1() + "\r\n";
        QTest::addRow("normalise") << "--normalise"
                                   << "clean.eng"
                                   << "kept-normalise.eng" << vocabulary;
        QTest::addRow("import") << "--import"
                                << "good.csv"
                                << "kept-import.eng" << vocabulary;
        // An export replaces a list, not a vocabulary, so its old file is a CSV.
        QTest::addRow("export") << "--export"
                                << "clean.eng"
                                << "kept-export.csv" << QByteArray("house,maison\n");
    }

    void replacingKeepsACopyFirst() {
        QFETCH(QString, mode);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QByteArray, old);
        QVERIFY(writeFile(at("clean.eng"), dataLine("02  ", "cat", "gatto").toLatin1() + "\r\n"));
        out = at(out);
        QVERIFY(writeFile(out, old));

        // No folder of copies can be made where a file stands in the way.
        const QString blocked = at("blocked-data");
        // XDG_DATA_HOME will name this plain file, and no folder can be made beneath a file,
        // whoever runs the test.
        QVERIFY(writeFile(blocked, "in the way"));
        // The blocked run comes first: it has to leave the old bytes in place, and the second run
        // then replaces and copies those same bytes.
        TextRun r = run({mode, at(in), out}, blocked);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("Non è stato possibile conservare una copia")),
                 qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QStringLiteral("Il file %1 non è stato scritto: senza una copia "
                                               "di sicurezza il programma non lo sostituisce.\n")
                                    .arg(out)),
                 qPrintable(r.err));
        QCOMPARE(readFile(out), old);

        QTemporaryDir data;
        r = run({mode, at(in), out}, data.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Each command writes something other than the old content, so a difference is enough to
        // show that the file was replaced.
        QVERIFY(readFile(out) != old);
        const QStringList copies = copiesIn(data.path());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(copies.first()), old);
        // Only a vocabulary's copy is offered for restoring; a list's keeps its own extension.
        QCOMPARE(QFileInfo(copies.first()).suffix(), QFileInfo(out).suffix());
        // BackupStore is opened on the folder the program filled, so the path under the data
        // folder must be the one the program uses. It counts the copy of a vocabulary but not that
        // of an exported list.
        QCOMPARE(BackupStore(data.filePath("Quarvelo/copie")).allCopies().size(),
                 mode == "--export" ? 0 : 1);
    }

    // A refused cell is named in its refusal, but a cell of megabytes is not repeated whole.
    void refusedCellIsShownShortened_data() {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("shown");
        const QString forty = QString(40, u'9');
        // Forty characters are the most that is shown whole. The next row has 41, the last one
        // different, and shows forty and an ellipsis.
        QTest::addRow("forty characters: whole") << forty << forty;
        QTest::addRow("one more: cut") << forty + "8" << forty + "…";
        QTest::addRow("a megabyte: cut") << QString(1 << 20, u'7') << QString(40, u'7') + "…";
    }

    void refusedCellIsShownShortened() {
        QFETCH(QString, lesson);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString in = dir.filePath("lessons.csv");
        // The names are row 1, so the bad lesson is in row 2. The good row after it gives the
        // import something to write, which makes the status 1 and not 2.
        QVERIFY(writeFile(in, "Inglese;Italiano;Lezione\ndog;cane;" + lesson.toLatin1() +
                                  "\ncat;gatto;2\n"));
        const TextRun r = run({"--import", in, dir.filePath("out.eng")});
        QCOMPARE(r.exitCode, 1);
        // The line starts after the note on the header row, and the cell is cut where it must be.
        QVERIFY2(
            r.err.contains(
                QStringLiteral("\nriga 2: la lezione «%1» non è un numero da 1 a 20\n").arg(shown)),
            qPrintable(r.err.left(300)));
    }
};

// A QCoreApplication is enough here, so the test itself needs no display.
QTEST_GUILESS_MAIN(TstCommandLineTransfer)
#include "tst_commandline_transfer.moc"
