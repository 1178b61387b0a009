// --import and --export run as a student would run them: what is written, what is reported
// on stderr and the exit status.

#include "core/engreader.h"
#include "support/fixtures.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run {
    int exitCode = -1;
    QString err;
};
} // namespace

class TstCommandLineTransfer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }
    Run run(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), at(QStringLiteral("data")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARVELO_BINARY), arguments);
        Run result;
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    QVector<VocabularyEntry> entriesIn(const QString& name) {
        EngReadResult read;
        QString error;
        return ReadEngFile(at(name), read, error) ? read.entries : QVector<VocabularyEntry>();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(at("good.csv"), "Inglese;Italiano;Lezione;Critica\r\ndog;cane;3;c\r\n"
                                          "city;citt\xE0;4;\r\n"));
        QVERIFY(writeFile(at("mixed.csv"), "house,casa\nbad,casa (x\ncat,gatto\n"));
        QVERIFY(writeFile(at("none.csv"), "only one column\n"));
    }

    void importWritesTheRowsAndReportsTheRest() {
        Run r = run({"--import", at("good.csv"), at("good.eng")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.startsWith(QStringLiteral(
                     "La prima riga dà i nomi delle colonne e non è importata: «Inglese», "
                     "«Italiano», «Lezione», «Critica» (--no-header la importa come voce).\n")),
                 qPrintable(r.err));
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
        QVERIFY(!QFileInfo::exists(at("none.eng")));
        QCOMPARE(run({"--import", at("missing.csv"), at("x.eng")}).exitCode, 2);

        // A name with what looks like a placeholder in it is reported as it is.
        r = run({"--import", at("good.csv"), at("lista%2.eng")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("\nVoci importate in ") + at("lista%2.eng") +
                                QStringLiteral(": 2;")),
                 qPrintable(r.err));
    }

    void importIntoAnExistingFileAddsWithoutDoublingAndKeepsACopy() {
        QVERIFY(writeFile(at("old.eng"), "@@ 2 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                             dataLine("05  ", "dog", "chien").toLatin1() + "\r\n"));
        const QByteArray before = readFile(at("old.eng"));
        const Run r = run({"--import", at("good.csv"), at("old.eng")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral(").\nriga 2: «dog» è già nel vocabolario\n")),
                 qPrintable(r.err));
        QCOMPARE(entriesIn("old.eng"), entriesOf({"05|dog|chien", "04|city|città"}));
        QVERIFY(readFile(at("old.eng")).startsWith("@@ 2 "));
        QStringList copies;
        QDirIterator it(at("data/Quarvelo/copie"), {"*.eng"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            copies << it.next();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(copies.first()), before);
    }

    void theFirstRowIsNamesWhenItSaysSoOrWhenAsked_data() {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("told"); // how stderr begins
        const QString names = QStringLiteral(
            "La prima riga dà i nomi delle colonne e non è importata: «english», «mine»");
        QTest::newRow("guessed") << QStringList{} << QStringList{"01|dog|cane"}
                                 << names + " (--no-header la importa come voce).\n";
        QTest::newRow("--header") << QStringList{"--header"} << QStringList{"01|dog|cane"}
                                  << names + ".\n";
        QTest::newRow("--no-header")
            << QStringList{"--no-header"} << QStringList{"01|english|mine", "01|dog|cane"}
            << "Voci importate in ";
    }

    void theFirstRowIsNamesWhenItSaysSoOrWhenAsked() {
        QFETCH(QStringList, switches);
        QFETCH(QStringList, entries);
        QFETCH(QString, told);
        QVERIFY(writeFile(at("mine.csv"), "english;mine\ndog;cane\n"));
        const QString out = QStringLiteral("mine%1.eng").arg(QTest::currentDataTag());
        QFile::remove(at(out));
        const Run r =
            run(QStringList{"--import"} + switches + QStringList{at("mine.csv"), at(out)});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.startsWith(told), qPrintable(r.err));
        QCOMPARE(entriesIn(out), entriesOf(entries));

        // A word the first row is not taken for names unless asked.
        QVERIFY(writeFile(at("words.csv"), "it;esso\nis;è\n"));
        const Run words =
            run(QStringList{"--import"} + switches + QStringList{at("words.csv"), at("w" + out)});
        QCOMPARE(entriesIn("w" + out).size(), switches == QStringList{"--header"} ? 1 : 2);
        QCOMPARE(words.err.startsWith(QStringLiteral("La prima riga")),
                 switches == QStringList{"--header"});
    }

    void blankRowsAreCountedNotRefused() {
        const Run r =
            run({"--import", QStringLiteral(QUARVELO_SOURCE_DIR "/tests/fixtures/animali.kvtml"),
                 at("animali.eng")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("voce «lonely»: manca la traduzione\n"
                                       "voce con id «6»: manca il testo inglese\n"
                                       "Voci importate in %1: 4; righe rifiutate: 2; già presenti: "
                                       "0; righe vuote saltate: 2; separatore: nessuno (KVTML); "
                                       "codifica: UTF-8\n")
                            .arg(at("animali.eng")));
    }

    void exportWritesEachFormat() {
        QVERIFY(run({"--import", at("good.csv"), at("source.eng")}).exitCode == 0);
        for (const char* name : {"out.csv", "out.tsv", "out.kvtml"}) {
            QCOMPARE(run({"--export", at("source.eng"), at(name)}).exitCode, 0);
            QCOMPARE(run({"--import", at(name), at(QString::fromLatin1(name) + ".eng")}).exitCode,
                     0);
            QCOMPARE(entriesIn(QString::fromLatin1(name) + ".eng"), entriesIn("source.eng"));
        }
        const Run wrong = run({"--export", at("source.eng"), at("out.doc")});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(!QFileInfo::exists(at("out.doc")));

        // For a spreadsheet in an Italian locale: ";" and a byte-order mark; only as CSV.
        QCOMPARE(run({"--export", "--csv-semicolon", at("source.eng"), at("sheet.csv")}).exitCode,
                 0);
        QVERIFY(readFile(at("sheet.csv")).startsWith("\xEF\xBB\xBFInglese;Italiano;"));
        QCOMPARE(run({"--import", at("sheet.csv"), at("sheet.eng")}).exitCode, 0);
        QCOMPARE(entriesIn("sheet.eng"), entriesIn("source.eng"));
        const Run notCsv = run({"--export", "--csv-semicolon", at("source.eng"), at("sheet.tsv")});
        QCOMPARE(notCsv.exitCode, 2);
        QCOMPARE(notCsv.err, QStringLiteral("--csv-semicolon vale solo per un file .csv, non per "
                                            "%1.\n")
                                 .arg(at("sheet.tsv")));
        QVERIFY(!QFileInfo::exists(at("sheet.tsv")));

        QVERIFY(writeFile(at("refused.eng"), (dataLine("01  ", "dog", "cane") + "\r\n" +
                                              dataLine("01  ", "bad (", "x") + "\r\n")
                                                 .toLatin1()));
        const Run some = run({"--export", at("refused.eng"), at("refused.csv")});
        QCOMPARE(some.exitCode, 1);
        QVERIFY(
            some.err.startsWith(QStringLiteral("riga 2: usa male le parentesi o le virgole\n")));
    }
};

QTEST_GUILESS_MAIN(TstCommandLineTransfer)
#include "tst_commandline_transfer.moc"
