// The program run from the command line, as a student would: --check and --normalise, their
// outputs and exit status, and a save killed halfway through; --help, --version and wrong
// usage; and the window asked for where there is no display.

#include "core/engwriter.h"
#include "core/reportlines.h"
#include "support/fixtures.h"
#include "support/programrun.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using Entries = QVector<VocabularyEntry>;

namespace {
const QByteArray kOldBytes = "@@ 4 1=ita 2=fra 3=ger 4=spa 0=others\r\n01   old\r\n";
} // namespace

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void check_data();
    void check();
    void wrongUsage_data();
    void wrongUsage();
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();
    void helpNamesWhatItsTextsUse();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();
    void normalise_data();
    void normalise();
    void normalisingTwiceGivesTheSameBytes_data();
    void normalisingTwiceGivesTheSameBytes();
    void failedWriteLeavesOldFile();
    void failedSync_data();
    void failedSync();
    void killedSaveLeavesOldOrNewFile();

private:
    QString fixture(const QString& name) const { return m_dir.filePath(name); }
    // %DIR% in expected texts stands for the fixture folder.
    QByteArray placed(QByteArray text) const {
        return text.replace("%DIR%", m_dir.path().toUtf8());
    }

    QTemporaryDir m_dir;
};

void TstCommandLine::initTestCase() {
    QVERIFY(m_dir.isValid());
    const QByteArray ruler = "## c #.............................................#   "
                             "#................................................#\r\n";
    // Written by hand, in Windows-1252, as a student's file is.
    QVERIFY(
        writeFile(fixture("clean.eng"), "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n" + ruler +
                                            dataLine("03 c", "dog", "cane").toLatin1() + "\r\n" +
                                            dataLine("11  ", "city", "città").toLatin1() + "\r\n"));
    QVERIFY(writeFile(fixture("refused.eng"),
                      "## prova\r\n" + dataLine("05  ", "house", "casa").toLatin1() + "\r\n" +
                          dataLine("05  ", "word (a", "parola").toLatin1() + "\r\n01\r\n" +
                          dataLine("25  ", "x", "y").toLatin1() + "\r\n"));
    // Hand-edited: line ends of another system, two settings lines, untidy brackets, a
    // one-digit lesson.
    QVERIFY(writeFile(fixture("messy.eng"),
                      "## mia lista\n@@ 4\n@@ 3\n" +
                          dataLine("1  c", "to go(went,gone)", "gehen").toLatin1() + "\n" +
                          dataLine("2   ", "dog", "Hund").toLatin1() + "\n"));
    QVERIFY(writeFile(fixture("utf8.eng"),
                      dataLine("01  ", QStringLiteral("Łódź"), QStringLiteral("città")).toUtf8() +
                          "\r\n"));
    // Tidying would add two blanks to an English text that fills its 50 columns.
    QVERIFY(writeFile(fixture("grows.eng"),
                      dataLine("02  ", QString(45, u'a') + "(b,c)", "x").toLatin1() + "\r\n" +
                          dataLine("03  ", "dog", "cane(a,b)").toLatin1() + "\r\n"));
    // One pass of tidying leaves the first text with a note that the next pass tidies.
    QVERIFY(writeFile(fixture("twice.eng"), dataLine("01  ", "a[b] c(", "x").toLatin1() + "\r\n" +
                                                dataLine("02  ", "a[b] c", "x").toLatin1() +
                                                "\r\n"));
    QByteArray bad;
    for (int i = 0; i < kListedLines + 2; ++i)
        bad += "01   a(\r\n";
    QVERIFY(writeFile(fixture("manybad.eng"), bad));
    QByteArray many;
    const QByteArray line = dataLine("05  ", "dog", "cane").toLatin1() + "\r\n";
    for (int i = 0; i <= kMaxEntries; ++i)
        many += line;
    QVERIFY(writeFile(fixture("toomany.eng"), many));
    QVERIFY(QDir(m_dir.path()).mkdir("folder.eng"));
}

void TstCommandLine::check_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::addRow("every line accepted")
        << "clean.eng" << 0 << QByteArray("03\tc\tdog\tcane\n11\t \tcity\tcittà\n")
        << QByteArray("Voci lette: 2; righe rifiutate: 0; nazione: 1 (Italia)\n");
    QTest::addRow("refused lines listed with their numbers")
        << "refused.eng" << 1 << QByteArray("05\t \thouse\tcasa\n")
        << QByteArray("riga 3: usa male le parentesi o le virgole\n"
                      "riga 5: ha un numero di lezione non valido\n"
                      "Voci lette: 1; righe rifiutate: 2; nazione: non indicata\n");
    QTest::addRow("tidied texts, last settings line")
        << "messy.eng" << 0 << QByteArray("01\tc\tto go (went, gone)\tgehen\n02\t \tdog\tHund\n")
        << QByteArray("Voci lette: 2; righe rifiutate: 0; nazione: 3 (Germania)\n");
    QTest::addRow("text that tidying would make too long kept as it is")
        << "grows.eng" << 0
        << QByteArray("02\t \taaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa(b,c)\tx\n"
                      "03\t \tdog\tcane (a, b)\n")
        << QByteArray("riga 1: testo inglese lasciato com'è nel file: sistemato avrebbe 52 "
                      "caratteri, più dei 50 della sua colonna\n"
                      "Voci lette: 2; righe rifiutate: 0; nazione: non indicata\n");
    QByteArray listed;
    for (int i = 1; i <= kListedLines; ++i)
        listed += "riga " + QByteArray::number(i) + ": usa male le parentesi o le virgole\n";
    QTest::addRow("a long list of refused lines is cut and counted")
        << "manybad.eng" << 1 << QByteArray()
        << listed + "… e altre 2 righe\nVoci lette: 0; righe rifiutate: 1002; nazione: non "
                    "indicata\n";
    QTest::addRow("missing file") << "missing.eng" << 2 << QByteArray()
                                  << QByteArray("Impossibile aprire il file\n%DIR%/missing.eng\n"
                                                "il file non esiste.\n");
    QTest::addRow("a folder") << "folder.eng" << 2 << QByteArray()
                              << QByteArray("Impossibile aprire il file\n%DIR%/folder.eng\n"
                                            "è una cartella, non un file.\n");
    QTest::addRow("too many entries")
        << "toomany.eng" << 2 << QByteArray()
        << QByteArray("Il file\n%DIR%/toomany.eng\ncontiene più di 32767 voci, il massimo che il "
                      "programma può tenere.\nIl file non è stato aperto.\n");
}

void TstCommandLine::check() {
    QFETCH(QString, file);
    QFETCH(QByteArray, err);
    const Run run = runProgram({"--check", fixture(file)});
    QTEST(run.exitCode, "exitCode");
    QTEST(run.out, "out");
    QCOMPARE(run.err, placed(err));
}

void TstCommandLine::wrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");
    QTest::addRow("check without a file")
        << QStringList{"--check"} << QByteArray("--check vuole 1 argomento: FILE.eng");
    QTest::addRow("check with two files") << QStringList{"--check", "a.eng", "b.eng"}
                                          << QByteArray("--check vuole 1 argomento: FILE.eng");
    QTest::addRow("normalise without an output")
        << QStringList{"--normalise", "a.eng"}
        << QByteArray("--normalise vuole 2 argomenti: ENTRATA USCITA");
    QTest::addRow("normalise with an empty output")
        << QStringList{"--normalise", "a.eng", ""}
        << QByteArray("--normalise vuole 2 argomenti: ENTRATA USCITA");
    QTest::addRow("two modes at once") << QStringList{"--check", "--normalise", "a", "b"}
                                       << QByteArray("--check e --normalise non vanno insieme");
    QTest::addRow("unknown option")
        << QStringList{"--verbose"} << QByteArray("opzione sconosciuta: --verbose");
    QTest::addRow("unknown short option before a file")
        << QStringList{"-x", "a.eng"} << QByteArray("opzione sconosciuta: -x");
    QTest::addRow("a value given to a mode's option")
        << QStringList{"--check=a.eng"} << QByteArray("--check non prende un valore con =");
    QTest::addRow("a Qt option without its value")
        << QStringList{"-style"} << QByteArray("manca il valore dopo -style");
    QTest::addRow("a switch of another mode")
        << QStringList{"--export", "--header", "a.eng", "b.csv"}
        << QByteArray("--header vale solo con --import");
    QTest::addRow("a switch without its mode")
        << QStringList{"--csv-semicolon", "a.eng"}
        << QByteArray("--csv-semicolon vale solo con --export");
    QTest::addRow("a switch and its opposite")
        << QStringList{"--import", "--no-header", "--header", "a.csv", "b.eng"}
        << QByteArray("--header e --no-header non vanno insieme");
    QTest::addRow("two vocabularies") << QStringList{"a.eng", "b.eng"}
                                      << QByteArray("un solo vocabolario alla volta: a.eng b.eng");
}

// Wrong usage is told on stderr, the reason first and then the usage, before any window opens.
void TstCommandLine::wrongUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    const Run run = runProgram(arguments, withoutDisplay());
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("quarvelo: " + reason + "\nUso:\n"), run.err.constData());
}

void TstCommandLine::helpAndVersionWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("start"); // how stdout begins
    QTest::addRow("--help") << QStringList{"--help"} << QByteArray("Uso:\n  quarvelo [FILE.eng]\n");
    QTest::addRow("-h") << QStringList{"-h"} << QByteArray("Uso:\n");
    QTest::addRow("help wins over a mode")
        << QStringList{"--check", "--help"} << QByteArray("Uso:\n");
    QTest::addRow("--version") << QStringList{"--version"} << QByteArray("Quarvelo 9.1\n");
    QTest::addRow("-v") << QStringList{"-v"} << QByteArray("Quarvelo 9.1\n");
}

// A mode's text speaks of its values by the letters its usage line gives them ("alla velocità
// S" for "--speed S"): a letter the usage line does not show leaves the reader guessing.
void TstCommandLine::helpNamesWhatItsTextsUse() {
    const Run run = runProgram({"--help"}, withoutDisplay());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n');
    static const QRegularExpression letter(QStringLiteral("(?<![\\w'])([A-Z])(?![\\w'])"));
    QString usage;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("  quarvelo"))) {
            usage = line;
            continue;
        }
        if (!line.startsWith(QLatin1String("      ")) || usage.isEmpty())
            continue;
        for (const QRegularExpressionMatch& m : letter.globalMatch(line)) {
            const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(m.captured(1)));
            QVERIFY2(usage.contains(word), qPrintable(usage + QLatin1String(" / ") + line));
        }
    }
}

void TstCommandLine::helpAndVersionWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, start);
    const Run run = runProgram(arguments, withoutDisplay());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(start), run.out.constData());
    QCOMPARE(run.err, QByteArray());
    if (start.startsWith("Uso:")) {
        // Every mode is listed with its arguments.
        QVERIFY(run.out.contains("  quarvelo --check FILE.eng\n"));
        QVERIFY(run.out.contains("  quarvelo --normalise ENTRATA USCITA\n"));
        QVERIFY(run.out.contains("  quarvelo --import [--header] [--no-header] ELENCO USCITA.eng "
                                 "[--fields INGLESE,TRADUZIONE]\n"));
        QVERIFY(run.out.contains("  quarvelo --version\n"));
    }
}

void TstCommandLine::windowWithoutDisplay_data() {
    QTest::addColumn<QStringList>("env"); // NAME=value added to a terminal without a display
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("line");
    const QByteArray advice = "; avviare Quarvelo da una sessione grafica\n";
    QTest::addRow("no display at all") << QStringList{} << QStringList{}
                                       << "nessun display: né DISPLAY né WAYLAND_DISPLAY sono "
                                          "impostate" +
                                              advice;
    QTest::addRow("with a vocabulary to open")
        << QStringList{} << QStringList{"lista.eng"}
        << "nessun display: né DISPLAY né WAYLAND_DISPLAY sono impostate" + advice;
    QTest::addRow("X chosen, no DISPLAY")
        << QStringList{"QT_QPA_PLATFORM=xcb"} << QStringList{}
        << "nessun display: la variabile DISPLAY non è impostata" + advice;
    QTest::addRow("-platform xcb, no DISPLAY")
        << QStringList{} << QStringList{"-platform", "xcb"}
        << "nessun display: la variabile DISPLAY non è impostata" + advice;
    // A display that names no server: found out when Qt tries it.
    QTest::addRow("DISPLAY naming no server")
        << QStringList{"DISPLAY=:87", "XAUTHORITY=/nonexistent"} << QStringList{}
        << QByteArray("nessun display: impossibile collegarsi al display :87\n");
}

// One clear line and status 2, not Qt's plugin advice and an abort.
void TstCommandLine::windowWithoutDisplay() {
    QFETCH(QStringList, env);
    QFETCH(QStringList, arguments);
    if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X87")))
        QSKIP("a server answers on display :87 here");
    QProcessEnvironment environment = withoutDisplay();
    for (const QString& setting : env)
        environment.insert(setting.section(QLatin1Char('='), 0, 0),
                           setting.section(QLatin1Char('='), 1));
    const Run run = runProgram(arguments, environment);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QTEST(run.err, "line");
}

void TstCommandLine::normalise_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("written"); // empty: OUT keeps its old bytes
    QTest::addColumn<QByteArray>("err");

    const auto w1252 = EngEncoding::Windows1252;
    QTest::addRow("tidied, country kept, name used as given")
        << "messy.eng"
        << "pulito" << 0
        << FormatEngFile({{"01", "c", "to go (went, gone)", "gehen"}, {"02", " ", "dog", "Hund"}},
                         3, w1252)
        << QByteArray("Voci scritte in %DIR%/out/pulito: 2; righe rifiutate: 0; nazione: 3 "
                      "(Germania)\n");
    QTest::addRow("refused lines reported and left out")
        << "refused.eng"
        << "lista.eng" << 1 << FormatEngFile({{"05", " ", "house", "casa"}}, 0, w1252)
        << QByteArray("riga 3: usa male le parentesi o le virgole\n"
                      "riga 5: ha un numero di lezione non valido\n"
                      "Voci scritte in %DIR%/out/lista.eng: 1; righe rifiutate: 2; nazione: 0 "
                      "(altre), non indicata in %DIR%/refused.eng\n");
    QTest::addRow("utf-8 stays utf-8")
        << "utf8.eng"
        << "lista.eng" << 0
        << FormatEngFile({{"01", " ", QStringLiteral("Łódź"), QStringLiteral("città")}}, 0,
                         EngEncoding::Utf8)
        << QByteArray("Voci scritte in %DIR%/out/lista.eng: 1; righe rifiutate: 0; nazione: 0 "
                      "(altre), non indicata in %DIR%/utf8.eng\n");
    QTest::addRow("unreadable input: output untouched")
        << "missing.eng"
        << "lista.eng" << 2 << QByteArray()
        << QByteArray("Impossibile aprire il file\n%DIR%/missing.eng\nil file non esiste.\n");
    QTest::addRow("text that tidying would make too long: written as it is")
        << "grows.eng"
        << "lista.eng" << 0
        << FormatEngFile(
               {{"02", " ", QString(45, u'a') + "(b,c)", "x"}, {"03", " ", "dog", "cane (a, b)"}},
               0, w1252)
        << QByteArray("Voci scritte in %DIR%/out/lista.eng: 2; righe rifiutate: 0; nazione: 0 "
                      "(altre), non indicata in %DIR%/grows.eng\n");
    QTest::addRow("output folder missing")
        << "clean.eng"
        << "nowhere/lista.eng" << 2 << QByteArray()
        << QByteArray("Impossibile salvare il file\n%DIR%/out/nowhere/lista.eng\nla cartella "
                      "%DIR%/out/nowhere non esiste.\n");
}

void TstCommandLine::normalise() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, err);

    QDir outDir(fixture("out"));
    QVERIFY(outDir.removeRecursively());
    QVERIFY(outDir.mkpath("."));
    const QString outPath = outDir.filePath(out);
    // An earlier version of the output, which a failure must leave alone.
    const bool hasOld = QFileInfo(outPath).absoluteDir().exists();
    if (hasOld)
        QVERIFY(writeFile(outPath, kOldBytes));

    const Run run = runProgram({"--normalise", fixture(in), outPath});
    QTEST(run.exitCode, "exitCode");
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err, placed(err));
    if (hasOld)
        QCOMPARE(readFile(outPath), written.isEmpty() ? kOldBytes : written);
    else
        QVERIFY(!QFileInfo::exists(outPath));
    // Nothing else appears beside it: no ".eng" added, no temporary file left.
    QCOMPARE(outDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             hasOld ? QStringList{out} : QStringList{});
}

void TstCommandLine::normalisingTwiceGivesTheSameBytes_data() {
    QTest::addColumn<QString>("file");
    for (const char* file :
         {"clean.eng", "refused.eng", "messy.eng", "utf8.eng", "grows.eng", "twice.eng"})
        QTest::addRow("%s", file) << file;
}

// A file the program wrote is read back as it was written.
void TstCommandLine::normalisingTwiceGivesTheSameBytes() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString once = dir.filePath("once.eng");
    const QString twice = dir.filePath("twice.eng");
    QVERIFY(runProgram({"--normalise", fixture(file), once}).exitCode != -1);
    QCOMPARE(runProgram({"--normalise", once, twice}).exitCode, 0);
    QVERIFY(!readFile(once).isEmpty());
    QCOMPARE(readFile(twice), readFile(once));
}

// A write that fails halfway, as on a full disk: the program may write no more than 64 KiB to
// any file, and gets an error instead of being stopped when it tries.
void TstCommandLine::failedWriteLeavesOldFile() {
    QTemporaryDir dir;
    Entries entries;
    for (int i = 0; i < 5000; ++i)
        entries.append({"01", " ", QStringLiteral("word %1").arg(i), "parola"});
    const QString in = dir.filePath("big.eng");
    const QString out = dir.filePath("lista.eng");
    QVERIFY(writeFile(in, FormatEngFile(entries, 1, EngEncoding::Windows1252)));
    QVERIFY(writeFile(out, kOldBytes));

    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    });
    process.start(QStringLiteral(QUARVELO_BINARY), {"--normalise", in, out});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.startsWith(
                 QStringLiteral("Impossibile salvare il file\n%1\nerrore di scrittura (").arg(out)),
             qPrintable(err));
    QVERIFY2(err.endsWith(QStringLiteral("Il file già presente non è stato modificato.\n")),
             qPrintable(err));
    QCOMPARE(readFile(out), kOldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"big.eng", "lista.eng"}));
}

// A disk, quota or network share that reports its error only when the data is synced, made up
// by strace, which makes the chosen call of the program fail. (A failing close cannot be made
// up so: the program would not even start. The file tests cover it.) Before the output, the
// program syncs the copy of the old file and its folder; so the output's data sync is the third
// fdatasync, and the sync of its folder the third fsync.
void TstCommandLine::failedSync_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("replaced"); // the new file had already taken the old one's place
    QTest::addRow("data sync: old file kept, its copy dropped") << "fdatasync" << false;
    QTest::addRow("folder sync: file replaced, its copy kept") << "fsync" << true;
}

void TstCommandLine::failedSync() {
    QFETCH(QString, call);
    QFETCH(bool, replaced);
    QProcess probe;
    probe.start(QStringLiteral("strace"), {"-o", "/dev/null", "true"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        QSKIP("strace cannot trace here");

    QTemporaryDir dir;
    const QString in = dir.filePath("messy.eng");
    const QString out = dir.filePath("lista.eng");
    QVERIFY(QFile::copy(fixture("messy.eng"), in));
    QVERIFY(writeFile(out, kOldBytes));
    QTemporaryDir data;
    QProcess process;
    // A leak check cannot run in a traced program (in the sanitizer build).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    environment.insert("XDG_DATA_HOME", data.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("strace"),
                  {"-o", "/dev/null", "-e", "trace=" + call, "-e",
                   "inject=" + call + ":error=EIO:when=3", QStringLiteral(QUARVELO_BINARY),
                   "--normalise", in, out});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    const QString ioError = QString::fromLocal8Bit(strerror(EIO));
    QStringList copies;
    QDirIterator it(data.path(), {"*.eng"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    if (replaced) {
        // The old file exists nowhere else than in its copy, and the message says where.
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readFile(copies.first()), kOldBytes);
        QCOMPARE(err, QStringLiteral("Impossibile salvare il file\n%1\nil nuovo contenuto è stato "
                                     "scritto, ma il sistema non ha confermato che resti sul "
                                     "disco (%2). Conviene salvare di nuovo.\nLa versione "
                                     "precedente è conservata in\n%3\n")
                          .arg(out, ioError, copies.first()));
        QVERIFY(readFile(out) != kOldBytes);
    } else {
        QCOMPARE(err, QStringLiteral("Impossibile salvare il file\n%1\nerrore di scrittura "
                                     "(%2).\nIl file già presente non è stato modificato.\n")
                          .arg(out, ioError));
        QCOMPARE(readFile(out), kOldBytes);
        QVERIFY(copies.isEmpty());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"lista.eng", "messy.eng"}));
}

// The program is stopped at random moments while it reads a full-size list and saves it over
// an older file (or where there is none yet), and then killed. The file must then be either the
// old one or the complete new one, never a mix or a truncated file, and the next save leaves
// nothing else beside it. The moments close in on the save, and the test wants to have caught
// the program in the middle of it at least once.
void TstCommandLine::killedSaveLeavesOldOrNewFile() {
    QTemporaryDir inDir;
    QTemporaryDir outDir;
    Entries entries;
    for (int i = 0; i < kMaxEntries; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')), " ",
                        QStringLiteral("word %1").arg(i), QStringLiteral("parola è %1").arg(i)});
    const QString in = inDir.filePath("big.eng");
    QVERIFY(writeFile(in, FormatEngFile(entries, 1, EngEncoding::Windows1252)));
    const QString out = outDir.filePath("lista.eng");

    // One full run gives the new bytes and how long a run takes.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runProgram({"--normalise", in, out}).exitCode, 0);
    const double fullRunMs = clock.nsecsElapsed() / 1e6;
    const QByteArray newBytes = readFile(out);
    QCOMPARE(newBytes, FormatEngFile(entries, 1, EngEncoding::Windows1252));

    // The moment of the stop closes in on the save, which comes at the end of a run.
    double low = 0, high = fullRunMs * 1.2;
    int caughtSaving = 0;
    for (int attempt = 0; attempt < 100 && caughtSaving < 5; ++attempt) {
        const bool oldExists = attempt % 4 != 3; // now and then the save creates the file
        QDir(outDir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(outDir.path()));
        if (oldExists)
            QVERIFY(writeFile(out, kOldBytes));

        const double delayMs = low + (high - low) * QRandomGenerator::global()->generateDouble();
        QProcess process;
        process.start(QStringLiteral(QUARVELO_BINARY), {"--normalise", in, out});
        QVERIFY(process.waitForStarted());
        const pid_t pid = pid_t(process.processId());
        QThread::usleep(qulonglong(delayMs * 1000));

        // Frozen, the program shows whether it holds a file in the output folder.
        bool saving = false;
        if (::kill(pid, SIGSTOP) == 0) {
            QThread::usleep(2000); // let the stop take effect before looking
            const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
            for (const QFileInfo& fd :
                 QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                if (fd.symLinkTarget().startsWith(outDir.path() + QLatin1Char('/')))
                    saving = true;
            }
        }
        ::kill(pid, SIGKILL);
        process.waitForFinished();

        const bool present = QFileInfo::exists(out);
        const QByteArray now = readFile(out);
        const bool finished = present && now == newBytes;
        // The temporary file stays open until just after it has replaced the old one, so a
        // stop with it open but the old file still there is one in the middle of the save.
        if (saving && !finished)
            ++caughtSaving;
        else if (finished)
            high = delayMs + (high - low) * 0.1; // too late: the save had finished
        else
            low = qMax(0.0, delayMs - (high - low) * 0.1); // too early: still reading
        if (high - low < 2)
            low = qMax(0.0, low - 1), high += 1;

        if (oldExists)
            QVERIFY2(now == kOldBytes || now == newBytes, "damaged file after a kill");
        else
            QVERIFY2(!present || now == newBytes, "damaged new file after a kill");

        // What the stopped save left beside the file goes with the next save of that file.
        if (saving && !finished) {
            QCOMPARE(runProgram({"--normalise", in, out}).exitCode, 0);
            QCOMPARE(readFile(out), newBytes);
            QCOMPARE(QDir(outDir.path())
                         .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{"lista.eng"});
        }
    }
    qInfo("run %.0f ms; caught in the middle of a save %d times", fullRunMs, caughtSaving);
    QVERIFY2(caughtSaving > 0, "never caught the program while saving");
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
