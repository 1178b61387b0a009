// The history of tests: the line format, the splitting rule, the file beside the vocabulary,
// and the lines kept when the log cannot take them yet.

#include "core/testlog.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// Checks the log of finished tests, first as plain text rules and then as a file on disk. The
// early slots turn a record into a line and a line back into fields without touching a disk. The
// later ones drive a TestLog in a temporary folder: setVocabularyPath decides where the log lies,
// AppendTestLog reports whether the line reached the file, and ReadTestLog shows the file's lines
// followed by those still held in memory. The slots share no state, so they can run alone or in
// any order.
class TestTestLog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this table first, then calls the slot of the same name once for each row. A
    // ".eng" ending in either case is replaced by ".log"; other names keep their ending and get
    // ".log" added, so "voci.en" becomes "voci.en.log".
    void logPathIsBesideTheVocabulary_data() {
        QTest::addColumn<QString>("vocabulary");
        QTest::addColumn<QString>("log");
        QTest::addRow("eng") << "/studio/verbi.eng"
                             << "/studio/verbi.log";
        QTest::addRow("eng in capitals") << "/studio/VERBI.ENG"
                                         << "/studio/VERBI.log";
        QTest::addRow("other extension") << "parole.txt"
                                         << "parole.txt.log";
        QTest::addRow("short extension") << "voci.en"
                                         << "voci.en.log";
        QTest::addRow("no extension") << "verbi"
                                      << "verbi.log";
        // Adding the ending even here keeps the log from being written over a vocabulary that is
        // itself called "lista.log".
        QTest::addRow("named like a log") << "lista.log"
                                          << "lista.log.log";
        QTest::addRow("short name in a folder") << "sub/abc"
                                                << "sub/abc.log";
        QTest::addRow("eng inside the name") << "a.eng.txt"
                                             << "a.eng.txt.log";
        // With no vocabulary path there is no log path either, which is the state where lines have
        // to wait in memory.
        QTest::addRow("no file yet") << ""
                                     << "";
    }
    void logPathIsBesideTheVocabulary() {
        QFETCH(QString, vocabulary);
        QFETCH(QString, log);
        QCOMPARE(TestLogPath(vocabulary), log);
        if (!vocabulary.isEmpty()) {
            QVERIFY(TestLogPath(vocabulary) != vocabulary);
            QCOMPARE(QFileInfo(TestLogPath(vocabulary)).path(), QFileInfo(vocabulary).path());
        }
    }

    // The position of a field is its only name in the file, so a change of order here would make
    // older logs read wrongly.
    void lineHoldsTheNineFieldsInOrder() {
        std::array<int, 21> lessons{};
        lessons.fill(1);
        QCOMPARE(LessonsTested(lessons), QStringLiteral(" TUTTE"));
        // A 2 marks a lesson to be listed by its index, while 1 everywhere gives the word for all
        // of them. With 2 at indexes 3 and 7 the text is " 3 7"; each number brings its own
        // leading blank, so the field starts with one.
        lessons[3] = lessons[7] = 2;
        TestLogRecord r{"21/12/2009",           "14:02:10", "14:20:45", 350, 42,
                        LessonsTested(lessons), 25,         1180,       12};
        QCOMPARE(r.toLine(), QStringLiteral("21/12/2009;14:02:10;14:20:45;350;42; 3 7;25;1180;12"));
        lessons = {};
        lessons[1] = lessons[10] = lessons[20] = 2;
        QCOMPARE(LessonsTested(lessons), QStringLiteral(" 1 10 20"));
        // A negative score must keep its sign, and an empty start time must still take up its
        // place; otherwise the points would move from index 7 to index 6.
        r.points = -7;
        r.startTime.clear();
        QCOMPARE(SplitTestLogLine(r.toLine()).at(7), QStringLiteral("-7"));
        QCOMPARE(SplitTestLogLine(r.toLine()).at(1), QString());
    }

    // The result has nine fields whatever the line holds, so callers can index 0 to 8 without
    // checking the length. Missing fields come out empty, and separators after the eighth stay as
    // text in the last field.
    void splitsIntoNineFields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::addRow("written line")
            << "d;s;e;350;42; 3 7;25;1180;12"
            << QStringList{"d", "s", "e", "350", "42", " 3 7", "25", "1180", "12"};
        QTest::addRow("rest in the ninth")
            << "1;2;3;4;5;6;7;8;9;10;11"
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9;10;11"};
        QTest::addRow("too few separators")
            << "a;b;c" << QStringList{"a", "b", "c", "", "", "", "", "", ""};
        QTest::addRow("blank line") << "" << QStringList(9, QString());
        // Eight separators enclose nine empty fields, so this line and a blank one split alike.
        QTest::addRow("empty fields kept") << ";;;;;;;;" << QStringList(9, QString());
    }
    void splitsIntoNineFields() {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(SplitTestLogLine(line), fields);
    }

    void decodesLinesOfAnyEndAndEncoding() {
        // The same bytes mix three line ends and two encodings. The UTF-8 pair c3 a0 and the lone
        // Latin-1 byte e9 must both come out right, so the encoding has to be settled line by
        // line, not once for the whole log. The last line counts although nothing ends it.
        const QByteArray bytes = "uno\r\ndue\ntre\rqu\xc3\xa0ttro\r\ncaf\xe9\r\nultima";
        QCOMPARE(DecodeTestLogLines(bytes),
                 (QStringList{"uno", "due", "tre", QString::fromUtf8("quàttro"),
                              QString::fromUtf8("café"), "ultima"}));
        QCOMPARE(DecodeTestLogLines(""), QStringList());
        // A byte-order mark is not part of the first line.
        QCOMPARE(DecodeTestLogLines("\xEF\xBB\xBF"
                                    "22/12;a\r\nb"),
                 (QStringList{"22/12;a", "b"}));
        // A leading mark does not commit the rest to UTF-8: the line after it holds a bare e9 and
        // is still read as Latin-1.
        QCOMPARE(DecodeTestLogLines("\xEF\xBB\xBF"
                                    "caf\xe9\r\n"),
                 QStringList{QString::fromUtf8("café")});
    }

    // The history reads the whole log at once into one table of fields; each line's fields
    // are those of the splitting rule, numbers read from them where they are numbers.
    void decodedLinesKeepTheSplittingRule() {
        // Five rows are expected because the blank line between two line ends is a row too.
        // Dropping it would shift the row numbers used below.
        const TestLogLines lines = TestLogLines::decode(
            "d;s;e;350;42; 3 7;25;1180;12\r\n1;2;3;4;5;6;7;8;9;10\r\n\r\na;b;c\n;;;;; x ;;-7 ;");
        QCOMPARE(lines.size(), 5);
        const QStringList all[] = {{"d", "s", "e", "350", "42", " 3 7", "25", "1180", "12"},
                                   {"1", "2", "3", "4", "5", "6", "7", "8", "9;10"},
                                   QStringList(9, QString()),
                                   {"a", "b", "c", "", "", "", "", "", ""},
                                   {"", "", "", "", "", " x ", "", "-7 ", ""}};
        for (int row = 0; row < 5; ++row) {
            // The table and the single-line splitter are two ways to the same fields, so both are
            // held against the same expected row. A change to one of them alone fails here.
            QCOMPARE(lines.fields(row), all[row]);
            QCOMPARE(SplitTestLogLine(lines.line(row).toString()), all[row]);
        }
        // Blanks around a number are accepted, so "-7 " gives -7. An empty field or one such as "
        // x " gives no value instead of 0, which keeps a missing score apart from a score of zero.
        QCOMPARE(lines.number(0, 7), std::optional<int>(1180));
        QCOMPARE(lines.number(4, 7), std::optional<int>(-7));
        QCOMPARE(lines.number(3, 7), std::nullopt);
        QCOMPARE(lines.number(4, 5), std::nullopt);

        // Asked to stop, the decoding gives up early with whole lines only.
        QByteArray many;
        for (int i = 0; i < 10000; ++i)
            many += "x;1;2;3;4;5;6;7;8\r\n";
        // The flag is already set when decoding begins, so the row count depends on how often the
        // decoder looks at it. The test asks only for fewer than 10000 rows, and none at all would
        // do. Looking at field 8, the last one, shows that no row was cut in the middle.
        std::atomic_bool stop = true;
        const TestLogLines part = TestLogLines::decode(many, &stop);
        QVERIFY(part.size() < 10000);
        for (qsizetype row = 0; row < part.size(); ++row)
            QCOMPARE(part.field(row, 8), QStringLiteral("8"));
    }

    void timesCarrySeconds_data() {
        QTest::addColumn<QString>("locale");
        QTest::addRow("C") << "C";
        QTest::addRow("Italian") << "it_IT";
        QTest::addRow("American") << "en_US";
    }
    void timesCarrySeconds() {
        QFETCH(QString, locale);
        // In 14:02:10 the digits "10" occur only in the seconds, on a 12-hour clock as well, so
        // finding them proves that the locale's format did not drop the seconds.
        const QString text = LogTime(QTime(14, 2, 10), QLocale(locale));
        QVERIFY2(text.contains(QLatin1String("10")) && text.contains(QLatin1String("02")),
                 qPrintable(text));
        // A semicolon inside the time would be taken for a separator and push the later fields one
        // place on.
        QVERIFY(!text.contains(QLatin1Char(';')));
        QCOMPARE(LogTime(QTime(), QLocale(locale)), QString());
    }

    // Reading a log that does not exist creates it empty, and appending ends each line with CR LF,
    // whatever the platform.
    void appendsWholeLinesAndReadsThemBack() {
        QTemporaryDir dir;
        TestLog log;
        log.setVocabularyPath(dir.filePath("verbi.eng"));
        QCOMPARE(log.path(), dir.filePath("verbi.log"));

        // The history of a vocabulary never tested: an empty file, no records.
        QVERIFY(log.ReadTestLog().isEmpty());
        QVERIFY(QFileInfo::exists(log.path()));

        QVERIFY(log.AppendTestLog("a;b;c;1;2; TUTTE;3;1004;0"));
        QVERIFY(log.AppendTestLog("a;b;d;1;2; 4;5;1010;1"));
        QCOMPARE(readFile(log.path()), QByteArray("a;b;c;1;2; TUTTE;3;1004;0\r\n"
                                                  "a;b;d;1;2; 4;5;1010;1\r\n"));
        const auto records = log.ReadTestLog();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.field(1, 5), QStringLiteral(" 4"));
    }

    void keepsLinesUntilTheVocabularyHasAFile() {
        QTemporaryDir dir;
        TestLog log;
        log.setVocabularyPath(QString()); // a new vocabulary, not yet saved
        // False means "not in the file yet", not "lost": the line is held in memory and
        // ReadTestLog already counts it.
        QVERIFY(!log.AppendTestLog("first"));
        QCOMPARE(log.ReadTestLog().size(), 1);
        // Saving the vocabulary under its first name must go through vocabularySaved, which writes
        // the held lines to the new log. setVocabularyPath, used below, discards them, since they
        // belong to another vocabulary.
        log.vocabularySaved(dir.filePath("nuovo.eng"));
        QVERIFY(log.keptLines().isEmpty());
        QCOMPARE(readFile(dir.filePath("nuovo.log")), QByteArray("first\r\n"));

        // Opening another vocabulary forgets what the one before could not write.
        log.setVocabularyPath(QString());
        log.AppendTestLog("lost");
        log.setVocabularyPath(dir.filePath("altro.eng"));
        QVERIFY(log.keptLines().isEmpty());
        QVERIFY(log.ReadTestLog().isEmpty());
    }

    void keepsLinesTheFileRefusesAndWritesThemLater() {
        QTemporaryDir dir;
        // A folder where the log should be: nothing can be appended to it.
        QVERIFY(QDir(dir.path()).mkdir("verbi.log"));
        TestLog log;
        log.setVocabularyPath(dir.filePath("verbi.eng"));
        QVERIFY(!log.AppendTestLog("one"));
        QVERIFY(!log.AppendTestLog("two"));
        const auto shown = log.ReadTestLog();
        QCOMPARE(shown.size(), 2); // the history still shows them
        QCOMPARE(shown.field(1, 0), QStringLiteral("two"));

        QVERIFY(QDir(dir.path()).rmdir("verbi.log"));
        // The held lines go out before the new one, so the file keeps the order in which the tests
        // were taken. The count of 3 afterwards shows that written lines are no longer held, or
        // they would be listed twice.
        QVERIFY(log.AppendTestLog("three"));
        QCOMPARE(readFile(log.path()), QByteArray("one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(log.ReadTestLog().size(), 3);
    }

    void logIsAsPrivateAsTheVocabulary_data() {
        QTest::addColumn<int>("vocabularyMode");
        QTest::addColumn<int>("logMode");
        QTest::addColumn<bool>("byReading"); // made by opening the history, not by a test
        QTest::addRow("private") << 0600 << 0600 << false;
        QTest::addRow("private, history opened first") << 0600 << 0600 << true;
        QTest::addRow("shared with the group") << 0640 << 0640 << false;
        // The log must still take lines.
        QTest::addRow("read-only vocabulary") << 0444 << 0644 << false;
    }
    void logIsAsPrivateAsTheVocabulary() {
        QFETCH(int, vocabularyMode);
        QFETCH(int, logMode);
        QFETCH(bool, byReading);
        QTemporaryDir dir;
        const QString vocabulary = dir.filePath("verbi.eng");
        QVERIFY(writeFile(vocabulary, "01   dog\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(vocabulary).constData(), mode_t(vocabularyMode)), 0);
        // The umask belongs to the whole process and trims the mode of new files. A known value
        // makes the outcome independent of the user's shell: with 022 a file created with the
        // usual 0666 would be 0644, so a result of 0600 can only come from the vocabulary.
        const mode_t umaskBefore = ::umask(022);
        TestLog log;
        log.setVocabularyPath(vocabulary);
        if (byReading)
            log.ReadTestLog();
        else
            QVERIFY(log.AppendTestLog("one"));
        ::umask(umaskBefore);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(log.path()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), logMode);
    }

    // Neither a pipe (which would hold the window in open() for good), nor a device, nor a
    // log made read-only (also for root) takes a line; the line is kept, the history shows it.
    void logThatIsNoPlainWritableFileKeepsTheLine_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("pipe") << "pipe";
        QTest::addRow("link to a pipe") << "link to a pipe";
        QTest::addRow("read-only log") << "read-only";
    }
    void logThatIsNoPlainWritableFileKeepsTheLine() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QByteArray log = QFile::encodeName(dir.filePath("verbi.log"));
        const QByteArray pipe = QFile::encodeName(dir.filePath("tubo"));
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(log.constData(), 0600), 0);
        } else if (kind == "link to a pipe") {
            QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
            // The link itself is no pipe, so the kind of file has to be judged by what the name
            // leads to.
            QCOMPARE(::symlink(pipe.constData(), log.constData()), 0);
        } else {
            QVERIFY(writeFile(dir.filePath("verbi.log"), "old\r\n"));
            QCOMPARE(::chmod(log.constData(), 0444), 0);
        }
        TestLog testLog;
        testLog.setVocabularyPath(dir.filePath("verbi.eng"));
        QVERIFY(!testLog.AppendTestLog("one"));
        const auto shown = testLog.ReadTestLog();
        // The refused line comes last, after what the file could supply: "old" then "one" for the
        // read-only log, and "one" alone for a pipe, which is not read.
        QCOMPARE(shown.field(shown.size() - 1, 0), QStringLiteral("one"));
        if (kind == "read-only") {
            QCOMPARE(readFile(dir.filePath("verbi.log")), QByteArray("old\r\n"));
            QCOMPARE(shown.size(), 2);
        } else {
            QCOMPARE(shown.size(), 1);
        }
    }

    void readOnlyFolderKeepsTheLine() {
        if (geteuid() == 0)
            QSKIP("root may write anywhere");
        QTemporaryDir dir;
        // Read and execute let the folder be listed and entered, but no file can be created in it.
        // Root is not bound by these bits, hence the skip above.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        TestLog log;
        log.setVocabularyPath(dir.filePath("verbi.eng"));
        QVERIFY(!log.AppendTestLog("one"));
        QCOMPARE(log.ReadTestLog().size(), 1);
        // Write permission has to come back before writeKept can create the log, and QTemporaryDir
        // also needs it to remove the contents at the end. writeKept sends the held lines without
        // waiting for another test to be appended.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(log.writeKept());
        QCOMPARE(readFile(log.path()), QByteArray("one\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestTestLog)
#include "tst_core_testlog.moc"
