// The .eng file: what the reader keeps and refuses, and what the writer puts on disk.

#include "core/acceptedanswers.h"
#include "core/engreader.h"
#include "core/engwriter.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using Entries = QVector<VocabularyEntry>;
// QTest::addColumn accepts only types known to Qt's metatype system, so this declaration is what
// lets EngEncoding be the type of a column in the _data functions below and be fetched again with
// QFETCH.
Q_DECLARE_METATYPE(EngEncoding)

// Found by QCOMPARE, so that a differing entry is shown.
char* toString(const VocabularyEntry& e) {
    // QTest::toString returns a heap-allocated copy, which QCOMPARE releases itself. The four
    // texts go into a single arg() call, which replaces the places in one pass, so a text that
    // itself holds "%1" is shown as it is. The bars make empty texts and a blank flag visible.
    return QTest::toString(
        QStringLiteral("[%1|%2|%3|%4]").arg(e.lesson, e.criticalFlag, e.english, e.myLanguage));
}

namespace {
// The second line of a written file, spelled out here rather than taken from the writer, so that a
// changed ruler shows up in writesExactLines. It is 105 characters long like a data line: 5 for
// lesson and flag, then two columns of 50.
const QByteArray kRuler = "## c #.............................................#   "
                          "#................................................#";

// Root passes the permission checks of the file system, so the tests that rely on a refused access
// skip themselves, and those that give a file to another user run only as root. The effective user
// is asked for because that is the one the system checks.
bool runningAsRoot() {
    return geteuid() == 0;
}

// The real file system, except that one chosen call fails with a chosen error, as a disk,
// quota or network share reports it; every call is written down by name, with the name of the
// file it concerns.
class FailingFileSystem : public FileSystem {
public:
    // "open folder", "read", "write", "fchown", "fchmod", "fdatasync", "close", "rename" or
    // "fsync"
    QByteArray failing;
    // The errno that a failing call leaves behind. The "stat fails" case of
    // refusesToWriteAndKeepsOldFile leaves this default in place and expects its text,
    // "Input/output error", in the message.
    int error = EIO;
    // In order of calling, as "call name". A call that is made to fail is noted as well, except
    // opening a folder, which returns before its note.
    QStringList calls;

    // Only the opening of a folder can be made to fail here, told apart by O_DIRECTORY. A plain
    // file is opened whatever "failing" holds, so a save can run up to its last step, the folder
    // sync, before anything goes wrong.
    int open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_DIRECTORY) && fails("open folder"))
            return -1;
        const int fd = FileSystem::open(path, flags, mode);
        // The later calls get only a descriptor, so the name is remembered here. The system hands
        // out a closed descriptor's number again; storing the name at each successful opening
        // keeps the notes right when the folder gets the number the temporary file had.
        m_names[fd] = QFileInfo(QFile::decodeName(path)).fileName();
        note("open", m_names[fd]);
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        // Only the first write is noted: a long file may take several.
        if (!calls.contains("write " + m_names[fd]))
            note("write", m_names[fd]);
        // A failing write never reaches the real file, so none of the data of that call is on the
        // disk, and errno holds the chosen error when the caller looks at it.
        return fails("write") ? -1 : FileSystem::write(fd, data, size);
    }
    ssize_t read(int fd, void* data, size_t size) override {
        // Not written to the list of calls, so a test cannot see from it how often a file was
        // read.
        return fails("read") ? -1 : FileSystem::read(fd, data, size);
    }
    // Not noted: whether they are called depends on who owns the file.
    int fchown(int fd, uid_t owner, gid_t group) override {
        return fails("fchown") ? -1 : FileSystem::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override {
        return fails("fchmod") ? -1 : FileSystem::fchmod(fd, mode);
    }
    int fdatasync(int fd) override {
        // Noted before the failure is decided, so the list shows that the sync was attempted even
        // when it is made to fail.
        note("fdatasync", m_names[fd]);
        return fails("fdatasync") ? -1 : FileSystem::fdatasync(fd);
    }
    int fsync(int fd) override {
        note("fsync", m_names[fd]);
        return fails("fsync") ? -1 : FileSystem::fsync(fd);
    }
    int close(int fd) override {
        note("close", m_names[fd]);
        // Closed all the same, as the system does.
        FileSystem::close(fd);
        // The chosen error is set after the real close, which could otherwise overwrite errno. The
        // result of the real close is not passed on: without a chosen failure the caller sees 0.
        return fails("close") ? -1 : 0;
    }
    int rename(const char* from, const char* to) override {
        // Both names go into one note, "rename old new", without their folders. A test can so
        // compare the step as one string although the temporary folder has a different path at
        // each run.
        note("rename", QFileInfo(QFile::decodeName(from)).fileName() + " " +
                           QFileInfo(QFile::decodeName(to)).fileName());
        return fails("rename") ? -1 : FileSystem::rename(from, to);
    }
    int unlink(const char* path) override {
        note("unlink", QFileInfo(QFile::decodeName(path)).fileName());
        return FileSystem::unlink(path);
    }
    // Not noted, as fchown.
    int lstat(const char* path, struct stat* st) override {
        // Takes "lstat" as its name in "failing". It stands for a file whose kind cannot be found
        // out, which the writer has to treat as a refusal rather than as a file that is not there.
        return fails("lstat") ? -1 : FileSystem::lstat(path, st);
    }

private:
    void note(const char* call, const QString& name) {
        calls.append(QLatin1String(call) + QLatin1Char(' ') + name);
    }
    // Says whether the call of this name is the chosen one, and if so sets errno as the system
    // would. With "failing" empty no name matches and the class behaves like the real file system.
    // Callers must return their error value straight after, before anything else can change errno.
    bool fails(const char* call) {
        if (failing != call)
            return false;
        errno = error;
        return true;
    }
    // The name of the file last opened on each descriptor. Entries are not removed on closing; the
    // next opening that gets the same number replaces them.
    QHash<int, QString> m_names;
};

// Entries covering every lesson and both flags, with accented texts, texts of exactly 50
// characters, empty texts and texts with a bracket group, all already in normal form.
Entries generatedEntries() {
    Entries entries;
    // 48 plain characters and two accented ones make exactly 50, the width of a text column. In
    // UTF-8 the same text takes 52 bytes, so a reader or writer that counted bytes would cut it or
    // shift the next column.
    const QString fifty = QString(48, u'x') + QStringLiteral("èà");
    // Twenty lessons with two flags each give 40 entries. The order is fixed, so the calls of this
    // function in one test give equal lists, and a test may write one and compare the file with
    // another.
    for (int lesson = 1; lesson <= 20; ++lesson) {
        for (const QString& flag : {QStringLiteral("c"), QStringLiteral(" ")}) {
            VocabularyEntry e;
            // Padded with a zero to two digits, 7 becoming "07", because that is the form the
            // reader gives back; "7" would differ after a round trip.
            e.lesson = QStringLiteral("%1").arg(lesson, 2, 10, QLatin1Char('0'));
            e.criticalFlag = flag;
            // The remainder spreads five shapes of text over the lessons: lesson 5 gives 0, lesson
            // 6 gives 1, and so on. Each shape therefore occurs in four lessons, with both flags.
            // Texts with brackets must already have the blanks that tidying adds, or they would
            // not read back equal.
            switch (lesson % 5) {
            case 0:
                e.english = fifty;
                e.myLanguage = QStringLiteral("perché (poiché, giacché)");
                break;
            case 1:
                e.english = QStringLiteral("city");
                e.myLanguage = fifty;
                break;
            case 2:
                e.english = QStringLiteral("to go (went, gone)");
                // A null QString compares equal to an empty one, so this matches the empty text
                // that is read back from a column of blanks.
                e.myLanguage = QString();
                break;
            case 3:
                e.english = QString();
                // The euro sign is in Windows-1252, as the single byte 80, but not in Latin-1. It
                // would be lost if the writer used a plain Latin-1 conversion.
                e.myLanguage = QStringLiteral("€ più [nota]");
                break;
            default:
                e.english = QStringLiteral("house %1").arg(lesson);
                e.myLanguage = QStringLiteral("casa (abitazione, dimora)");
            }
            entries.append(e);
        }
    }
    return entries;
}
} // namespace

// Qt Test runs the private slots in the order they are declared here, and runs a slot once per row
// of the function with the same name and "_data" at its end. One object serves for all of them, so
// what a test leaves in m_dir is still there for the next rows and tests; file names in it must
// not clash.
class TstEngFile : public QObject {
    Q_OBJECT
private slots:
    // Reader.
    void readsEveryKindOfLine();
    void decodesBytes_data();
    void decodesBytes();
    void windows1252BytesMatchTheSystemConverter();
    void keepsTextsThatTidyingWouldMakeTooLong_data();
    void keepsTextsThatTidyingWouldMakeTooLong();
    void keepsTheFirstRefusedLinesAndCountsTheRest();
    void refusesTooManyEntries_data();
    void refusesTooManyEntries();
    void reportsUnreadableFile_data();
    void reportsUnreadableFile();
    void reportsTheSystemsReasonForAFailedRead_data();
    void reportsTheSystemsReasonForAFailedRead();

    // Writer.
    void writesExactLines();
    void appendsEngExtension_data();
    void appendsEngExtension();
    void choosesWriteEncoding_data();
    void choosesWriteEncoding();
    void findsOverlongText_data();
    void findsOverlongText();
    void roundTrips_data();
    void roundTrips();
    void refusesToWriteAndKeepsOldFile_data();
    void refusesToWriteAndKeepsOldFile();
    void keepsOwnerAndPermissions_data();
    void keepsOwnerAndPermissions();
    void newFileTakesTheModeAsked();
    void replacesSymlinkTarget();
    void syncsBeforeReplacingAndFolderAfter();
    void failedSyncOrCloseKeepsOldFile_data();
    void failedSyncOrCloseKeepsOldFile();
    void failedFolderSyncIsReported_data();
    void failedFolderSyncIsReported();
    void removesOnlyItsOwnLeftovers();

private:
    // Shared by the tests that look only at a file of their own. Tests that compare the whole
    // content of a folder, or change its permissions, make a QTemporaryDir of their own, since
    // files of other tests would spoil the comparison. The folder is deleted together with the
    // test object.
    QTemporaryDir m_dir;
};

void TstEngFile::readsEveryKindOfLine() {
    // Line number, text, line end: every kind of line, and all three line ends.
    const QList<std::pair<QString, QByteArray>> lines = {
        {QStringLiteral("## a comment"), "\r\n"},                              // 1
        {QStringLiteral("@@ 3 1=ita 2=fra 3=ger 4=spa 0=others"), "\r\n"},     // 2
        {QStringLiteral("01"), "\n"},                                          // 3 short
        {QString(), "\r\n"},                                                   // 4 empty
        {dataLine("03 c", "dog", "cane"), "\r\n"},                             // 5
        {dataLine("1  c", "cat", "gatto"), "\r"},                              // 6 one digit
        {QStringLiteral("01 c"), "\r\n"},                                      // 7 no texts
        {dataLine("02  ", "to go(went,gone)", "andare"), "\n"},                // 8 tidied
        {dataLine("02  ", "house", "casa (abitazione"), "\r\n"},               // 9 brackets
        {dataLine("00  ", "zero", "zero"), "\r\n"},                            // 10 lesson
        {dataLine("25  ", "twenty-five", "venticinque"), "\r\n"},              // 11 lesson
        {dataLine("1A  ", "one", "uno"), "\r\n"},                              // 12 lesson
        {dataLine("    ", "blank", "vuoto"), "\r\n"},                          // 13 lesson
        {dataLine(" 7  ", "seven", "sette") + QStringLiteral("beyond"), "\r"}, // 14
        {QStringLiteral("@@ 2"), "\n"},                                        // 15 country
        {QStringLiteral("@@ x 1=ita"), "\r\n"},                                // 16 ignored
        {dataLine("20 x", "last", "ultimo"), ""},                              // 17 no end
    };
    // Joined by hand, because the line ends differ from line to line. The texts are plain ASCII,
    // so toLatin1 gives one byte for a character and the columns stay where dataLine put them.
    QByteArray bytes;
    for (const auto& [text, end] : lines)
        bytes += text.toLatin1() + end;
    const QString path = m_dir.filePath(QStringLiteral("kinds.eng"));
    QVERIFY(writeFile(path, bytes));

    EngReadResult result;
    QString error;
    QVERIFY(ReadEngFile(path, result, error));
    QCOMPARE(result.lineCount, 17);
    QCOMPARE(result.countryCode, std::optional<int>(2));
    QCOMPARE(result.encoding, EngEncoding::Windows1252);
    QVERIFY(!result.tooManyEntries);

    const Entries expected = {
        {"03", "c", "dog", "cane"},    {"01", "c", "cat", "gatto"},
        {"01", "c", "", ""},           {"02", " ", "to go (went, gone)", "andare"},
        {"07", " ", "seven", "sette"}, {"20", "x", "last", "ultimo"},
    };
    QCOMPARE(result.entries, expected);

    using Kind = EngLineProblem::Kind;
    const QList<std::pair<int, Kind>> problems = {
        {9, Kind::Brackets}, {10, Kind::Lesson}, {11, Kind::Lesson},
        {12, Kind::Lesson},  {13, Kind::Lesson},
    };
    // The sizes are compared before the loop, because QCOMPARE leaves the function when it fails;
    // the indexes used below are then known to exist. The list and the count agree here since five
    // problems are fewer than the list may hold.
    QCOMPARE(result.problems.size(), problems.size());
    QCOMPARE(result.problemCount, problems.size());
    for (int i = 0; i < problems.size(); ++i) {
        QCOMPARE(result.problems[i].lineNumber, problems[i].first);
        QCOMPARE(result.problems[i].kind, problems[i].second);
    }
    // The message quotes the refused line so that the user can find it. The two blanks after 02
    // come from the lesson and flag part of the line, which is blank after the number.
    QCOMPARE(
        result.problems[0].messageText(),
        QStringLiteral("La riga nr. 9 usa male le parentesi o le virgole\r\n\r\n"
                       "  Lezione = 02  \r\n  Inglese = house\r\n  Italiano= casa (abitazione"));
    QCOMPARE(result.problems[1].messageText(),
             QStringLiteral("La riga nr. 10 ha un numero di lezione non valido\r\n\r\n"
                            "  Lezione = 00  \r\n  Inglese = zero\r\n  Italiano= zero"));
}

void TstEngFile::decodesBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<EngEncoding>("encoding");

    // "01   word" is 9 bytes long, and 46 blanks bring it to 55: 5 for lesson and flag and 50 for
    // the first text. Whatever a row appends to it therefore begins exactly at the second text
    // column.
    const QByteArray word = "01   word" + QByteArray(46, ' ');
    // E9, E0 and 80 are é, à and € in Windows-1252. An E9 followed by a blank cannot be UTF-8,
    // where it would have to start a sequence of three bytes, so the bytes decide for
    // Windows-1252.
    QTest::addRow("windows-1252 accents")
        << word + "perch\xE9 citt\xE0 \x80"
        << "word" << QStringLiteral("perché città €") << EngEncoding::Windows1252;
    // The à takes two bytes, so the second text starts at byte 56 but at character 55. A reader
    // that cut the columns in bytes would begin one place too early.
    QTest::addRow("utf-8 counts columns in characters")
        << dataLine("01  ", QStringLiteral("città"), QStringLiteral("city")).toUtf8()
        << QStringLiteral("città") << "city" << EngEncoding::Utf8;
    const QString dog = QStringLiteral("🐶");
    // 49 letters and the dog fill the first column with 50 characters, but take 51 UTF-16 units.
    // Cutting after 50 units would split the surrogate pair and leave half of it at the start of
    // "cane".
    QTest::addRow("utf-8: a character beyond 16 bits at the column edge")
        << "01   " + (QString(49, u'a') + dog + "cane").toUtf8() << QString(49, u'a') + dog
        << "cane" << EngEncoding::Utf8;
    // The dog, " dog" and 45 blanks are 1 + 4 + 45 = 50 characters, so "cane" starts at the second
    // column. In UTF-16 units it would start one place later.
    QTest::addRow("utf-8: characters beyond 16 bits fill one column each")
        << "01   " + (dog + " dog" + QString(45, u' ') + "cane " + dog + dog).toUtf8()
        << dog + " dog"
        << "cane " + dog + dog << EngEncoding::Utf8;
    // A mark left in the text would occupy the first column and push the lesson number one place
    // to the right.
    QTest::addRow("utf-8 byte-order mark dropped")
        << "\xEF\xBB\xBF" + word + "perch\xC3\xA9"
        << "word" << QStringLiteral("perché") << EngEncoding::Utf8;
    // C3 A9 alone would be a valid é, but C3 41 is not a valid sequence. One bad sequence decides
    // for the whole file, so the good pair too is read as two Windows-1252 characters.
    QTest::addRow("invalid utf-8 sequence: windows-1252")
        << word + "\xC3\xA9 \xC3\x41"
        << "word" << QStringLiteral("Ã© ÃA") << EngEncoding::Windows1252;
    QTest::addRow("lone windows-1252 byte among utf-8")
        << word + "perch\xC3\xA9 \xE9"
        << "word" << QStringLiteral("perchÃ© é") << EngEncoding::Windows1252;
    // C3 announces a second byte that never comes. A file that ends in the middle of a sequence
    // counts as invalid UTF-8, not as UTF-8 with its last character missing.
    QTest::addRow("truncated utf-8 at the end")
        << word + "ok \xC3"
        << "word" << QStringLiteral("ok Ã") << EngEncoding::Windows1252;
    // The length is given explicitly, because a conversion from a plain string literal would stop
    // at the NUL byte and lose the b.
    QTest::addRow("NUL byte kept as a character")
        << word + QByteArray("a\0b", 3) << "word" << QStringView(u"a\0b", 3).toString()
        << EngEncoding::Windows1252;
    // ASCII bytes mean the same in both encodings. The reader then reports Windows-1252, so UTF-8
    // is only reported when something in the bytes speaks for it.
    QTest::addRow("plain ascii") << word + "cane"
                                 << "word"
                                 << "cane" << EngEncoding::Windows1252;
}

void TstEngFile::decodesBytes() {
    QFETCH(QByteArray, bytes);
    const EngReadResult result = ParseEngBytes(bytes);
    QTEST(result.encoding, "encoding");
    QVERIFY(result.problems.isEmpty());
    // Checked before the entry is used: on a mismatch QCOMPARE returns from the function, so
    // entries[0] is not reached with an empty list.
    QCOMPARE(result.entries.size(), 1);
    QTEST(result.entries[0].english, "english");
    QTEST(result.entries[0].myLanguage, "mine");
}

void TstEngFile::windows1252BytesMatchTheSystemConverter() {
    // The 256 byte values go through the decoder, among them those to which Windows-1252 assigns
    // no character, since a file may hold any of them.
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    QStringDecoder system("windows-1252");
    // A converter asked for by name can be missing from a Qt installation. Without this check the
    // comparison below would fail for a reason that has nothing to do with DecodeEng.
    QVERIFY(system.isValid());
    const QString decoded = DecodeEng(all, EngEncoding::Windows1252);
    QCOMPARE(decoded, QString(system.decode(all)));
    // Every byte comes back as it was, so a file that is only read and saved keeps its bytes.
    QByteArray encoded;
    QVERIFY(EncodeEng(decoded, EngEncoding::Windows1252, encoded));
    QCOMPARE(encoded, all);
    QVERIFY(FitsWindows1252(decoded));
    QVERIFY(!FitsWindows1252(QStringLiteral("Łódź")));
    // A character without a Windows-1252 byte makes the encoding fail as a whole; no question mark
    // or similar is put in its place, which would change the user's text unnoticed.
    QVERIFY(!EncodeEng(QStringLiteral("a日b"), EngEncoding::Windows1252, encoded));
}

void TstEngFile::keepsTextsThatTidyingWouldMakeTooLong_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("notes"); // line number, which text, length once tidied

    // Fifty characters that tidying would make 74.
    const QString letters = QStringLiteral("w(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x)");
    // 45 letters and the 5 characters "(b,c)" fill the column exactly. Tidied, the text gains a
    // blank before the bracket and one after the comma and would need 52.
    const QString grows = QString(45, u'a') + "(b,c)";
    // Two letters fewer: 48 characters that become exactly 50 once tidied. This is the longest
    // such text that still may be tidied, so it guards the limit from the other side.
    const QString fits = QString(43, u'a') + "(b,c)";
    const QString lines[] = {
        dataLine("01  ", letters, "parola"),
        dataLine("02  ", "house", grows),
        dataLine("03  ", fits, "x"),
        dataLine("25  ", letters, "lesson refused, so no note"),
        dataLine("04  ", grows, "x (a,b)"),
    };
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    QTest::addRow("windows-1252") << bytes
                                  << Entries{{"01", " ", letters, "parola"},
                                             {"02", " ", "house", grows},
                                             {"03", " ", QString(43, u'a') + " (b, c)", "x"},
                                             {"04", " ", grows, "x (a, b)"}}
                                  << QStringList{"1 english 74", "2 mine 52", "5 english 52"};

    // Forty-three characters of two units each: tidied, they fill the fifty columns exactly.
    QString wide;
    for (int i = 0; i < 43; ++i)
        wide += QStringLiteral("🐶");
    // 43 + 5 characters and two blanks reach the second column at 50. Tidied, the text has 43 + 7
    // = 50 characters but 93 UTF-16 units, so a limit measured in units would wrongly leave it
    // untidied and add a note.
    QTest::addRow("utf-8 counts characters")
        << "01   " + (wide + "(b,c)" + "  cane").toUtf8()
        << Entries{{"01", " ", wide + " (b, c)", "cane"}} << QStringList{};
}

// Tidying adds blanks; a text that would then be longer than its column is kept as it stands
// in the file, so that nothing is refused and the list can be saved.
void TstEngFile::keepsTextsThatTidyingWouldMakeTooLong() {
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    QFETCH(QStringList, notes);
    const EngReadResult read = ParseEngBytes(bytes);
    QCOMPARE(read.entries, entries);
    QStringList found;
    for (const EngLineNote& note : read.notes)
        found.append(QStringLiteral("%1 %2 %3")
                         .arg(note.lineNumber)
                         .arg(note.english ? "english" : "mine")
                         .arg(note.tidiedLength));
    QCOMPARE(found, notes);
    // Only the line with lesson 25 may be refused. A text that is too long when tidied must give a
    // note, not a problem.
    for (const EngLineProblem& problem : read.problems)
        QCOMPARE(problem.kind, EngLineProblem::Kind::Lesson);
    // Only the Windows-1252 row has notes. The condition also protects entries[1] below, because
    // the other row has a single entry.
    if (!read.notes.isEmpty()) {
        QCOMPARE(read.notes[0].reason(),
                 QStringLiteral("testo inglese lasciato com'è nel file: sistemato avrebbe 74 "
                                "caratteri, più dei 50 della sua colonna"));
        // The alternatives of a text kept as it is are split on its commas all the same.
        QCOMPARE(AlternativePieces(entries[1].myLanguage),
                 (QStringList{QString(45, u'a'), "b", "c"}));
    }

    // The list saves, and reads back the same, notes and all.
    const QString path = m_dir.filePath(QStringLiteral("kept.eng"));
    QString error;
    // The texts kept as they stand still fit their 50 columns, so the writer accepts them. Had the
    // reader tidied them to 52 or 74 characters, this save would be refused as overlong.
    QVERIFY2(WriteEngFile(path, read.entries, 1, ChooseWriteEncoding(read.entries, read.encoding),
                          error),
             qPrintable(error));
    EngReadResult back;
    QVERIFY(ReadEngFile(path, back, error));
    QCOMPARE(back.entries, entries);
    // Only the number of notes is compared. Their line numbers differ, since the written file
    // starts with a country line and a ruler and no longer has the refused line.
    QCOMPARE(back.notes.size(), read.notes.size());
}

// A file of bad lines must not cost memory for each: the first are kept to be shown, the
// others only counted, and the good lines among them are all kept.
void TstEngFile::keepsTheFirstRefusedLinesAndCountsTheRest() {
    // Three more than the list keeps, so the list must stop growing while the count goes on.
    const int bad = kListedLines + 3;
    QByteArray bytes;
    for (int i = 0; i < bad; ++i)
        bytes += "01   a(\r\n" + dataLine("02  ", "dog", "cane").toLatin1() + "\r\n";
    const EngReadResult result = ParseEngBytes(bytes);
    QCOMPARE(result.entries.size(), bad);
    QCOMPARE(result.problemCount, bad);
    QCOMPARE(result.problems.size(), kListedLines);
    QCOMPARE(result.problems.constFirst().lineNumber, 1);
    QCOMPARE(result.problems.constLast().lineNumber, 2 * kListedLines - 1);
    // The text in a problem has been tidied as well: "a(" was in the file, and "a (" is shown.
    QCOMPARE(result.problems.constLast().english, QStringLiteral("a ("));
}

void TstEngFile::refusesTooManyEntries_data() {
    QTest::addColumn<int>("dataLines");
    QTest::addColumn<bool>("refused");
    // The two rows stand on either side of the limit: exactly kMaxEntries must load, one more must
    // not.
    QTest::addRow("as many as the list holds") << kMaxEntries << false;
    QTest::addRow("one more") << kMaxEntries + 1 << true;
}

void TstEngFile::refusesTooManyEntries() {
    QFETCH(int, dataLines);
    QFETCH(bool, refused);
    const QByteArray line = dataLine("05 c", "dog", "cane").toLatin1() + "\r\n";
    QByteArray bytes = "@@ 1\r\n";
    // The text is built from a very large number of equal lines; reserving the whole size at once
    // spares repeated growing and copying.
    bytes.reserve(bytes.size() + line.size() * dataLines);
    for (int i = 0; i < dataLines; ++i)
        bytes += line;
    const EngReadResult result = ParseEngBytes(bytes);
    // Too many entries is a flag of its own in the result and not a problem of some line, because
    // the file is then refused as a whole and the list comes back empty.
    QCOMPARE(result.tooManyEntries, refused);
    // Nothing is half-loaded.
    QCOMPARE(result.entries.size(), refused ? 0 : dataLines);
}

void TstEngFile::reportsUnreadableFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing") << "missing.eng"
                             << "il file non esiste.";
    QTest::addRow("folder") << "folder.eng"
                            << "è una cartella, non un file.";
    QTest::addRow("no permission") << "secret.eng"
                                   << "non si hanno i permessi per leggerlo.";
    // Reading these would wait for a writer for ever, or never end.
    QTest::addRow("pipe") << "pipe.eng"
                          << "non è un file ordinario, ma una pipe o un dispositivo.";
    QTest::addRow("link to a device") << "zero.eng"
                                      << "non è un file ordinario, ma una pipe o un dispositivo.";
    QTest::addRow("far too big") << "big.eng"
                                 << "è troppo grande: più di 64 MB.";
    // The file may well exist: the system could not even look.
    QTest::addRow("name too long") << QString(300, u'n')
                                   << QStringLiteral("non è stato possibile aprirlo (%1).")
                                          .arg(QString::fromLocal8Bit(strerror(ENAMETOOLONG)));
}

void TstEngFile::reportsUnreadableFile() {
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    // Each name gets the obstacle it stands for. "missing.eng" and the 300-letter name have no
    // branch, as nothing must exist at those paths.
    if (name == QLatin1String("folder.eng")) {
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    } else if (name == QLatin1String("secret.eng")) {
        if (runningAsRoot())
            QSKIP("root can read every file");
        QVERIFY(writeFile(path, "01   dog\r\n"));
        // Only writing is left to the owner, so the file exists and can be examined but not opened
        // for reading.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (name == QLatin1String("pipe.eng")) {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (name == QLatin1String("zero.eng")) {
        // The link itself is harmless to examine; what counts is what it leads to. The reader has
        // to judge the target, or it would go on reading zeros.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (name == QLatin1String("big.eng")) {
        QFile big(path); // sparse: no disk space is used
        // One byte above the limit, so the refusal has to come at exactly that size. The file
        // object goes out of scope at the end of this branch and is closed before the reading
        // starts.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kMaxEngFileBytes + 1));
    }
    EngReadResult result;
    result.countryCode = 4; // must survive a failed read
    QString error;
    // A failed read must say why in "error" and leave "result" alone, so that a list already
    // loaded is not damaged by opening a bad file.
    QVERIFY(!ReadEngFile(path, result, error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QFETCH(QString, reason);
    QVERIFY2(error.endsWith(reason), qPrintable(error));
    QCOMPARE(result.countryCode, std::optional<int>(4));
}

// A disk or a network share failing as the file is opened or read is no question of
// permissions.
void TstEngFile::reportsTheSystemsReasonForAFailedRead_data() {
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // Uses the system's own wording, so the expected reasons match in whatever language strerror
    // answers.
    const auto text = [](int error) { return QString::fromLocal8Bit(strerror(error)); };
    QTest::addRow("open: input/output error")
        << QByteArray("open") << EIO
        << QStringLiteral("non è stato possibile aprirlo (%1).").arg(text(EIO));
    QTest::addRow("open: no permission")
        << QByteArray("open") << EACCES << QStringLiteral("non si hanno i permessi per leggerlo.");
    QTest::addRow("read: input/output error")
        << QByteArray("read") << EIO << QStringLiteral("errore di lettura (%1).").arg(text(EIO));
}

void TstEngFile::reportsTheSystemsReasonForAFailedRead() {
    QFETCH(QByteArray, call);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.eng"));
    QVERIFY(writeFile(path, "01   dog\r\n"));
    // FailingFileSystem lets only the opening of a folder fail, so this local type adds a failing
    // open for the file itself. Inside it "error" means the inherited member, not the variable of
    // the same name fetched above, which is why fs.error must be set before the call.
    struct : FailingFileSystem {
        bool failOpen = false;
        int open(const char* path, int flags, mode_t mode) override {
            if (failOpen) {
                errno = error;
                return -1;
            }
            return FailingFileSystem::open(path, flags, mode);
        }
    } fs;
    fs.failOpen = call == "open";
    // Set for both calls. With "open" it has no effect in the base class, which knows only "open
    // folder", so failOpen does the work there; with "read" the base class does it.
    fs.failing = call;
    fs.error = error;
    QByteArray bytes;
    QString said;
    QVERIFY(!ReadWholeFile(path, kMaxEngFileBytes, bytes, said, fs));
    // ReadWholeFile gives the bare reason, without the path and the introduction that ReadEngFile
    // puts before it.
    QCOMPARE(said, reason);
    QVERIFY(bytes.isEmpty());
}

void TstEngFile::writesExactLines() {
    const Entries entries = {{"03", "c", "dog", "cane"},
                             {"11", " ", "to go (went, gone)", QStringLiteral("città")}};
    // The expected bytes are put together by hand. "dog" and 47 blanks, "cane" and 46 blanks, the
    // 18 characters of "to go (went, gone)" and 32 blanks each fill a column of 50. The à is the
    // single byte E0, so città takes 45 blanks, and the last column is padded as well.
    const QByteArray expected = "@@ 2 1=ita 2=fra 3=ger 4=spa 0=others\r\n" + kRuler + "\r\n" +
                                "03 c dog" + QByteArray(47, ' ') + "cane" + QByteArray(46, ' ') +
                                "\r\n" + "11   to go (went, gone)" + QByteArray(32, ' ') +
                                "citt\xE0" + QByteArray(45, ' ') + "\r\n";
    QCOMPARE(FormatEngFile(entries, 2, EngEncoding::Windows1252), expected);

    const QString path = m_dir.filePath(QStringLiteral("two.eng"));
    QString error;
    QVERIFY2(WriteEngFile(path, entries, 2, EngEncoding::Windows1252, error), qPrintable(error));
    const QByteArray written = readFile(path);
    QCOMPARE(written, expected);
    const QList<QByteArray> lines = written.split('\n');
    QCOMPARE(lines.size(), 5); // four lines and nothing after the last line end
    // Splitting at "\n" leaves the "\r" at the end of each piece, hence the one extra byte on top
    // of 5 + 50 + 50.
    QCOMPARE(lines[2].size(), 105 + 1);
    QCOMPARE(lines[3].size(), 105 + 1);
}

void TstEngFile::appendsEngExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::addRow("no extension") << "lista"
                                  << "lista.eng";
    // The extension is recognised in any mix of cases and the name is then left as the user typed
    // it; otherwise the file would become "LISTA.ENG.eng".
    QTest::addRow("upper case kept") << "LISTA.ENG"
                                     << "LISTA.ENG";
    QTest::addRow("mixed case kept") << "/home/a/Lista.Eng"
                                     << "/home/a/Lista.Eng";
    QTest::addRow("other extension") << "notes.txt"
                                     << "notes.txt.eng";
    // Only the end of the path counts. An ".eng" inside a folder's name does not give the file an
    // extension.
    QTest::addRow("folder named .eng") << "/tmp/x.eng/lista"
                                       << "/tmp/x.eng/lista.eng";
    QTest::addRow("ends in eng without the dot") << "/tmp/meng"
                                                 << "/tmp/meng.eng";
}

void TstEngFile::appendsEngExtension() {
    QFETCH(QString, chosen);
    QTEST(AppendEngExtension(chosen), "saved");
}

void TstEngFile::choosesWriteEncoding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<EngEncoding>("readAs");
    QTest::addColumn<EngEncoding>("written");
    const auto w1252 = EngEncoding::Windows1252;
    const auto utf8 = EngEncoding::Utf8;
    QTest::addRow("ascii") << "dog" << w1252 << w1252;
    QTest::addRow("windows-1252 accents and euro") << QStringLiteral("città €") << w1252 << w1252;
    // The encoding of the file that was read is kept even if the texts would now fit Windows-1252,
    // so UTF-8 is never turned back into the older encoding by a save.
    QTest::addRow("read as utf-8 stays utf-8") << "dog" << utf8 << utf8;
    QTest::addRow("character windows-1252 lacks") << QStringLiteral("Łódź") << w1252 << utf8;
    QTest::addRow("outside the basic plane") << QStringLiteral("🐶") << w1252 << utf8;
    // These two characters are written as C3 A8, the UTF-8 form of "è": in Windows-1252 they
    // would come back as "è".
    QTest::addRow("windows-1252 bytes that read as utf-8") << QStringLiteral("Ã¨") << w1252 << utf8;
}

void TstEngFile::choosesWriteEncoding() {
    QFETCH(QString, text);
    QFETCH(EngEncoding, readAs);
    QFETCH(EngEncoding, written);
    // The text sits in the second entry, so the choice cannot be made from the first one alone.
    const Entries entries = {{"01", " ", "dog", "cane"}, {"02", " ", "x", text}};
    QCOMPARE(ChooseWriteEncoding(entries, readAs), written);
    // Whatever was asked for, the bytes read back as the same texts.
    const EngReadResult back = ParseEngBytes(FormatEngFile(entries, 0, readAs));
    QCOMPARE(back.entries, entries);
}

void TstEngFile::findsOverlongText_data() {
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("message");
    const QString fifty(50, u'a');
    const QString long51(51, u'b');
    QTest::addRow("exactly 50 characters fit") << Entries{{"01", " ", fifty, fifty}} << QString();
    QString wide;
    for (int i = 0; i < 50; ++i)
        wide += QStringLiteral("🐶");
    // 50 characters but 100 UTF-16 units and 200 bytes in UTF-8: the limit is on characters, and
    // this row fails if it is applied to either of the others.
    QTest::addRow("50 characters beyond 16 bits fit")
        << Entries{{"01", " ", wide, wide}} << QString();
    QTest::addRow("51 characters beyond 16 bits")
        << Entries{{"02", " ", "dog", wide + "x"}}
        << QStringLiteral("La voce della lezione 02 «dog» ha il testo in mia lingua di 51 "
                          "caratteri, più dei 50 che il file può contenere.");
    // A correct entry comes first, so the message has to name the one that is wrong, with its own
    // lesson and English text.
    QTest::addRow("51 in English")
        << Entries{{"01", " ", "ok", "ok"}, {"07", "c", long51, "x"}}
        << QStringLiteral("La voce della lezione 07 «%1» ha il testo inglese di 51 caratteri, "
                          "più dei 50 che il file può contenere.")
               .arg(long51);
    QTest::addRow("51 in my language")
        << Entries{{"03", " ", "dog", long51}}
        << QStringLiteral("La voce della lezione 03 «dog» ha il testo in mia lingua di 51 "
                          "caratteri, più dei 50 che il file può contenere.");
    // The line break is shown as a blank in the message, which would otherwise be broken itself.
    // It is refused although the text is short, because the second half would be read back as a
    // line of its own.
    QTest::addRow("line break would split the line")
        << Entries{{"04", " ", "two\nlines", "x"}}
        << QStringLiteral("La voce della lezione 04 «two lines» contiene un a capo, che "
                          "spezzerebbe la sua riga nel file.");
    QTest::addRow("carriage return in my language")
        << Entries{{"04", " ", "dog", "ca\rne"}}
        << QStringLiteral("La voce della lezione 04 «dog» contiene un a capo, che "
                          "spezzerebbe la sua riga nel file.");
}

void TstEngFile::findsOverlongText() {
    QFETCH(Entries, entries);
    // An empty message means that the list can be written; there is no separate result to tell
    // success from failure.
    QTEST(FindOverlongText(entries), "message");
}

void TstEngFile::roundTrips_data() {
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<int>("country");
    QTest::addColumn<EngEncoding>("readAs");
    QTest::addColumn<EngEncoding>("written");

    const Entries generated = generatedEntries();
    Entries outside = generated;
    // One added entry with characters outside Windows-1252 changes the encoding of the whole file;
    // the other 40 entries must survive that unchanged.
    outside.append({"09", "c", QStringLiteral("Łódź"), QStringLiteral("città polacca")});
    QTest::addRow("windows-1252") << generated << 1 << EngEncoding::Windows1252
                                  << EngEncoding::Windows1252;
    QTest::addRow("read as utf-8") << generated << 4 << EngEncoding::Utf8 << EngEncoding::Utf8;
    QTest::addRow("a character windows-1252 lacks")
        << outside << 3 << EngEncoding::Windows1252 << EngEncoding::Utf8;
    QString wide;
    for (int i = 0; i < 50; ++i)
        wide += QStringLiteral("😀");
    QTest::addRow("characters beyond 16 bits")
        << Entries{{"01", " ", wide, QStringLiteral("faccina 😀")}, {"02", "c", "dog", wide}} << 2
        << EngEncoding::Windows1252 << EngEncoding::Utf8;
    QTest::addRow("empty list, country others")
        << Entries{} << 0 << EngEncoding::Windows1252 << EngEncoding::Windows1252;
}

void TstEngFile::roundTrips() {
    QFETCH(Entries, entries);
    QFETCH(int, country);
    QFETCH(EngEncoding, readAs);
    QFETCH(EngEncoding, written);

    const EngEncoding chosen = ChooseWriteEncoding(entries, readAs);
    QCOMPARE(chosen, written);
    // The rows use the same path, so the first one creates the file and the later ones replace
    // what the row before them wrote.
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.eng"));
    QString error;
    QVERIFY2(WriteEngFile(path, entries, country, chosen, error), qPrintable(error));

    EngReadResult back;
    QVERIFY(ReadEngFile(path, back, error));
    QCOMPARE(back.entries, entries);
    QCOMPARE(back.countryCode, std::optional<int>(country));
    QVERIFY(back.problems.isEmpty());
    // The file of an empty list holds only ASCII, and ASCII is reported as Windows-1252 however it
    // was meant, so the encoding is compared only when there are entries.
    if (!entries.isEmpty())
        QCOMPARE(back.encoding, written);
    // Every line has its fixed width in characters, whatever the encoding.
    const QStringList lines = DecodeEng(readFile(path), back.encoding).split(QLatin1String("\r\n"));
    // A country line, a ruler and the empty piece after the last line end make three more pieces
    // than there are entries: an empty list gives 3.
    QCOMPARE(lines.size(), entries.size() + 3);
    // Starts after the country line and the ruler and stops before the empty last piece, so just
    // the data lines are measured.
    for (int i = 2; i < lines.size() - 1; ++i)
        QCOMPARE(CharacterCount(lines[i]), 105);
}

void TstEngFile::refusesToWriteAndKeepsOldFile_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");
    const QString notPlain =
        QStringLiteral("non è un file ordinario, ma una pipe o un dispositivo.");
    QTest::addRow("overlong text") << "overlong"
                                   << "Non è stato scritto nulla.";
    QTest::addRow("read-only folder") << "read-only folder"
                                      << "non si hanno i permessi per scrivere nella cartella";
    // Also for root, whom the system would let write it.
    QTest::addRow("read-only file") << "read-only file"
                                    << "il file è di sola lettura.";
    QTest::addRow("path is a folder") << "folder"
                                      << "è una cartella, non un file.";
    QTest::addRow("folder does not exist") << "no folder"
                                           << "non esiste.";
    // None of them may become a plain file.
    QTest::addRow("pipe") << "pipe" << notPlain;
    QTest::addRow("link to a pipe") << "link to a pipe" << notPlain;
    QTest::addRow("socket") << "socket" << notPlain;
    QTest::addRow("device") << "device" << notPlain;
    // What it is cannot be told: it might be any of the above.
    QTest::addRow("examining the file fails")
        << "stat fails"
        << "non è stato possibile esaminare il file già presente (Input/output error).";
}

void TstEngFile::refusesToWriteAndKeepsOldFile() {
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("lista.eng"));
    const QByteArray oldBytes = "@@ 1\r\n01   old entry\r\n";
    QVERIFY(writeFile(old, oldBytes));

    Entries entries = generatedEntries();
    // By default the save goes to the existing old file. The branches below either spoil that save
    // or point "path" at something else, and the old file is checked in both cases.
    QString path = old;
    const QString special = dir.filePath(QStringLiteral("speciale.eng"));
    const QByteArray specialName = QFile::encodeName(special);
    // Stays -1 unless the socket branch runs, so that the clean-up after the save closes only a
    // socket that was opened.
    int socketFd = -1;
    if (situation == QLatin1String("overlong")) {
        // One character too many, in the last of 41 entries: the check has to be complete before
        // the first byte is written.
        entries.append({"05", " ", QString(51, u'z'), "x"});
    } else if (situation == QLatin1String("read-only folder")) {
        if (runningAsRoot())
            QSKIP("root can write into every folder");
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (situation == QLatin1String("read-only file")) {
        // Replacing a file by renaming needs write permission on the folder, not on the file. The
        // system would therefore let the save through, and it is the writer that has to respect
        // the read-only mark.
        QVERIFY(QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ReadOther));
    } else if (situation == QLatin1String("folder")) {
        path = special;
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(special).fileName()));
    } else if (situation == QLatin1String("pipe")) {
        path = special;
        QVERIFY(::mkfifo(specialName.constData(), 0600) == 0);
    } else if (situation == QLatin1String("link to a pipe")) {
        // The path given is the link, while the pipe lies at its target. The writer has to look at
        // what the link leads to, and both must still be there afterwards.
        path = dir.filePath(QStringLiteral("collegamento.eng"));
        QVERIFY(::mkfifo(specialName.constData(), 0600) == 0);
        QVERIFY(QFile::link(special, path));
    } else if (situation == QLatin1String("socket")) {
        path = special;
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // "address" is filled with zeros, and a name strictly shorter than sun_path leaves at
        // least one of them after it to end the string. A temporary folder with a very long path
        // fails here instead of writing past the array.
        QVERIFY(size_t(specialName.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, specialName.constData(), size_t(specialName.size()));
        // Binding is what creates the socket file in the folder; the descriptor is kept open until
        // the save has been tried.
        QVERIFY(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    } else if (situation == QLatin1String("device")) {
        path = special;
        // The same device as /dev/null, made here: the real one must never be at stake.
        if (::mknod(specialName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("no device node can be made here");
    } else if (situation != QLatin1String("stat fails")) {
        path = dir.filePath(QStringLiteral("missing/lista.eng"));
    }
    struct stat before {};
    // Looks at the path itself without following links, and remembers whether this situation made
    // a special file at all. The kind and inode in "before" are compared after the save.
    const bool specialThere = ::lstat(specialName.constData(), &before) == 0;

    FailingFileSystem fs;
    if (situation == QLatin1String("stat fails"))
        fs.failing = "lstat";
    QString error;
    // The result is only stored at first. A failing QVERIFY would leave the function at once, and
    // the folder would keep its read-only permissions, so that QTemporaryDir could not empty it.
    const bool written = WriteEngFile(path, entries, 1, EngEncoding::Windows1252, error, fs);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (socketFd >= 0)
        ::close(socketFd);
    QVERIFY(!written);
    QVERIFY2(error.startsWith(QStringLiteral("Impossibile salvare il file\r\n%1\r\n")
                                  .arg(QDir::toNativeSeparators(path))),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(readFile(old), oldBytes);
    // No temporary file is left behind, nothing was created, and what was there is what it was.
    QStringList expected = {QStringLiteral("lista.eng")};
    if (specialThere)
        expected << QFileInfo(special).fileName();
    // Adds the link of the "link to a pipe" case, the only situation in which the path is a link.
    // A path in the folder that does not exist adds nothing, so a file created by mistake would
    // show up as a difference.
    if (path != old && path != special && QFileInfo(path).isSymLink())
        expected << QFileInfo(path).fileName();
    expected.sort();
    // Hidden is needed because the writer's temporary names start with a dot, and System because
    // pipes, sockets and devices are not listed without it.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDir::Name),
             expected);
    struct stat after {};
    if (specialThere) {
        QCOMPARE(::lstat(specialName.constData(), &after), 0);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        // The same inode means that the pipe, socket or device was left in place, and not removed
        // and replaced by another of the same kind.
        QCOMPARE(after.st_ino, before.st_ino);
    }
}

void TstEngFile::keepsOwnerAndPermissions_data() {
    QTest::addColumn<QByteArray>("failing");
    QTest::addColumn<bool>("otherOwner"); // the file belongs to another user (set up as root)
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("warning"); // empty: everything kept, nothing said
    QTest::addRow("mode kept") << QByteArray() << false << 0640 << QString();
    QTest::addRow("another user's file, replaced by root")
        << QByteArray() << true << 0640 << QString();
    // 0600 is what remains on the new file when its permissions cannot be set: narrower than the
    // old 0640, so a failure here shuts the group out rather than letting somebody in.
    QTest::addRow("mode refused") << QByteArray("fchmod") << false << 0640
                                  << QStringLiteral("ha i permessi 0600 e non più 0640");
    QTest::addRow("owner refused")
        << QByteArray("fchown") << true << 0640
        << QStringLiteral("ora appartiene all'utente root e non più a nobody");
    // 07750 is octal: the 7 in front stands for the set-user-ID, set-group-ID and sticky bits, 750
    // for the ordinary permissions. A mask of 0777 in the writer would lose the first digit.
    QTest::addRow("set-user-ID, set-group-ID and sticky kept")
        << QByteArray() << false << 07750 << QString();
    QTest::addRow("another user's set-group-ID, replaced by root")
        << QByteArray() << true << 02750 << QString();
    // On a file of another owner they would give that owner's rights to somebody else.
    QTest::addRow("set-user-ID dropped with the owner")
        << QByteArray("fchown") << true << 04750
        << QStringLiteral("ha i permessi 0750 e non più 4750");
}

void TstEngFile::keepsOwnerAndPermissions() {
    QFETCH(QByteArray, failing);
    QFETCH(bool, otherOwner);
    QFETCH(int, mode);
    QFETCH(QString, warning);
    if (otherOwner && !runningAsRoot())
        QSKIP("only root can give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("private.eng"));
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(writeFile(path, "old"));
    // 65534 is used as both user and group; the warning above expects the system to know that user
    // as nobody.
    if (otherOwner)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0); // nobody
    // Done after chown, because on Linux changing the owner clears the set-user-ID and
    // set-group-ID bits of an executable file. In the other order the rows with 04750 and 02750
    // would not test what they say.
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    struct stat old {};
    QCOMPARE(::stat(name.constData(), &old), 0);

    FailingFileSystem fs;
    fs.failing = failing;
    // What the system answers when a user may not change an owner or mode. In the rows with an
    // empty "failing" it is never used.
    fs.error = EPERM;
    QString error;
    WriteReport report;
    QVERIFY2(
        WriteEngFile(path, generatedEntries(), 1, EngEncoding::Windows1252, error, fs, &report),
        qPrintable(error));
    QCOMPARE(readFile(path), FormatEngFile(generatedEntries(), 1, EngEncoding::Windows1252));
    // The new content is in place even when owner or mode could not be kept, so the report must
    // not claim that the old file is still there.
    QVERIFY(!report.oldFileKept);
    struct stat now {};
    QCOMPARE(::stat(name.constData(), &now), 0);
    if (warning.isEmpty()) {
        QCOMPARE(report.warning, QString());
        // 07777 takes the permissions and the three special bits and leaves out the bits for the
        // kind of file. Comparing with "old", read back from the disk, and not with the row's
        // value allows for a system that did not grant every bit.
        QCOMPARE(now.st_mode & 07777, old.st_mode & 07777);
        QCOMPARE(now.st_uid, old.st_uid);
        QCOMPARE(now.st_gid, old.st_gid);
    } else {
        // Saved all the same, and said so.
        QVERIFY2(report.warning.startsWith(
                     QStringLiteral("Il file\r\n%1\r\nè stato scritto, ma ").arg(path)),
                 qPrintable(report.warning));
        QVERIFY2(report.warning.contains(warning), qPrintable(report.warning));
    }
}

// Copies of a private vocabulary must be as private as it is.
void TstEngFile::newFileTakesTheModeAsked() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copia.eng"));
    QString reason;
    QVERIFY2(WriteWholeFile(path, "x", reason, FileSystem::system(), nullptr, 0600),
             qPrintable(reason));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // With a usual umask of 022 a file created in the ordinary way would be 0644, so 0600 shows
    // that the mode asked for was used.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void TstEngFile::replacesSymlinkTarget() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.eng"));
    const QString link = dir.filePath(QStringLiteral("link.eng"));
    QVERIFY(writeFile(target, "old"));
    QVERIFY(QFile::link(target, link));
    const Entries entries = {{"01", " ", "dog", "cane"}};
    QString error;
    // Renaming a new file onto the link would put a plain file in the link's place and leave
    // real.eng with its old content. The writer has to find the target first and replace that one.
    QVERIFY2(WriteEngFile(link, entries, 1, EngEncoding::Windows1252, error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(readFile(target), FormatEngFile(entries, 1, EngEncoding::Windows1252));
}

// The data reaches the disk and its file is closed before it takes the old file's place; the
// folder, which holds the new name, is synced after that.
void TstEngFile::syncsBeforeReplacingAndFolderAfter() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.eng"));
    QVERIFY(writeFile(path, "old"));
    FailingFileSystem fs;
    QString error;
    QVERIFY2(WriteEngFile(path, generatedEntries(), 1, EngEncoding::Windows1252, error, fs),
             qPrintable(error));
    QCOMPARE(readFile(path), FormatEngFile(generatedEntries(), 1, EngEncoding::Windows1252));

    // Hidden, named after the file it replaces, and marked as the program's.
    QVERIFY(!fs.calls.isEmpty());
    // The first call of a save opens the temporary file, and its note is "open " and the name.
    // Everything after the first blank is taken, as the name has a random part that the test
    // cannot know in advance.
    const QString temporary = fs.calls[0].section(QLatin1Char(' '), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.lista\\.eng\\.quarvelo-[A-Za-z0-9]{6}$"))
                 .match(temporary)
                 .hasMatch(),
             qPrintable(temporary));
    const QString folder = QFileInfo(dir.path()).fileName();
    const QStringList expected = {"open " + temporary,
                                  "write " + temporary,
                                  "fdatasync " + temporary,
                                  "close " + temporary,
                                  "rename " + temporary + " lista.eng",
                                  "open " + folder,
                                  "fsync " + folder,
                                  "close " + folder};
    // The whole list is compared, so a step that is missing, repeated or out of order fails, and
    // so does an unlink after a successful save.
    QCOMPARE(fs.calls, expected);
}

void TstEngFile::failedSyncOrCloseKeepsOldFile_data() {
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const QString ioError = QString::fromLocal8Bit(strerror(EIO));
    // A full disk and a used-up quota have sentences of their own, whichever step reports them;
    // other errors are quoted in the system's words. Some systems report them only at the sync or
    // the close, so a write that succeeded proves nothing yet.
    QTest::addRow("write: full disk") << QByteArray("write") << ENOSPC << "il disco è pieno.";
    QTest::addRow("data sync: input/output error")
        << QByteArray("fdatasync") << EIO
        << QStringLiteral("errore di scrittura (%1).").arg(ioError);
    QTest::addRow("data sync: full disk")
        << QByteArray("fdatasync") << ENOSPC << "il disco è pieno.";
    QTest::addRow("data sync: quota")
        << QByteArray("fdatasync") << EDQUOT << "lo spazio concesso sul disco è esaurito.";
    QTest::addRow("close: input/output error")
        << QByteArray("close") << EIO << QStringLiteral("errore di scrittura (%1).").arg(ioError);
    QTest::addRow("close: quota") << QByteArray("close") << EDQUOT
                                  << "lo spazio concesso sul disco è esaurito.";
    QTest::addRow("rename")
        << QByteArray("rename") << EIO
        << QStringLiteral("non è stato possibile sostituirlo (%1).").arg(ioError);
}

void TstEngFile::failedSyncOrCloseKeepsOldFile() {
    QFETCH(QByteArray, call);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.eng"));
    const QByteArray oldBytes = "@@ 1\r\n01   old entry\r\n";
    QVERIFY(writeFile(path, oldBytes));

    FailingFileSystem fs;
    fs.failing = call;
    fs.error = error;
    QString message;
    QVERIFY(!WriteEngFile(path, generatedEntries(), 1, EngEncoding::Windows1252, message, fs));
    // Path and reason are given in one arg() call, so a percent sign in either is not taken for a
    // place to fill. The closing sentence promises that the old file is untouched, which the next
    // check confirms.
    QCOMPARE(message, QStringLiteral("Impossibile salvare il file\r\n%1\r\n%2\r\nIl file già "
                                     "presente non è stato modificato.")
                          .arg(QDir::toNativeSeparators(path), reason));
    QCOMPARE(readFile(path), oldBytes);
    // Never put in place, and not left behind.
    QVERIFY(!fs.calls.contains(QRegularExpression(QStringLiteral("^rename .* lista.eng$"))) ||
            call == "rename");
    // The temporary name starts with a dot, so without Hidden a leftover would go unnoticed here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"lista.eng"});
}

// Once the new file has taken the old one's place it cannot be undone, but a name that may not
// survive a power cut is no completed save either; nor is one whose folder could not even be
// opened to sync it.
void TstEngFile::failedFolderSyncIsReported_data() {
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("saved");
    QTest::addRow("sync fails") << QByteArray("fsync") << EIO << false;
    // The "open folder" name makes only the opening with O_DIRECTORY fail, so the temporary file
    // is written and renamed as usual before the error comes.
    QTest::addRow("folder cannot be opened") << QByteArray("open folder") << EACCES << false;
    // A file system that cannot sync a folder at all.
    QTest::addRow("sync not supported") << QByteArray("fsync") << EINVAL << true;
}

void TstEngFile::failedFolderSyncIsReported() {
    QFETCH(QByteArray, call);
    QFETCH(int, error);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.eng"));
    QVERIFY(writeFile(path, "old"));
    FailingFileSystem fs;
    fs.failing = call;
    fs.error = error;
    QString message;
    WriteReport report;
    QCOMPARE(
        WriteEngFile(path, generatedEntries(), 1, EngEncoding::Windows1252, message, fs, &report),
        saved);
    // Checked for the failed rows too: the rename came before the folder sync, so the new content
    // is in the file even when the function returns false.
    QCOMPARE(readFile(path), FormatEngFile(generatedEntries(), 1, EngEncoding::Windows1252));
    // The old file is gone either way: a copy of it must not be thrown away.
    QVERIFY(!report.oldFileKept);
    if (saved)
        return;
    // Unlike the message of a save that failed earlier, this one does not say that the old file is
    // unchanged; it says that the new content was written and advises saving again.
    QCOMPARE(message,
             QStringLiteral("Impossibile salvare il file\r\n%1\r\nil nuovo contenuto è stato "
                            "scritto, ma il sistema non ha confermato che resti sul disco (%2). "
                            "Conviene salvare di nuovo.")
                 .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(error))));
}

// A save stopped before its temporary file was put in place leaves that file; the next save of
// the same file removes it, and nothing else.
void TstEngFile::removesOnlyItsOwnLeftovers() {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString path = dir.filePath(QStringLiteral("lista.eng"));
    QVERIFY(writeFile(path, "old"));
    // A temporary name ends in six letters or digits, and both of these do. No process holds them
    // open, so the next save may take them for abandoned.
    const QStringList leftovers = {".lista.eng.quarvelo-AbC123", ".lista.eng.quarvelo-000000"};
    const QStringList others = {
        ".lista.eng.quarvelo-Live12", // a save still writing it
        ".lista.eng.quarvelo-AbC12",  // not a name a save gives
        ".lista.eng.quarvelo-AbC1234",
        ".lista.eng.quarvelo-AbC12!",
        ".altra.eng.quarvelo-AbC123", // another file's
        "lista.eng.AbC123",           // somebody else's
        ".lista.eng",
        "lista.eng~",
    };
    for (const QString& name : leftovers + others)
        QVERIFY(writeFile(folder.filePath(name), "x"));
    // Not plain files: left alone.
    QVERIFY(folder.mkdir(".lista.eng.quarvelo-Folder"));
    // "Link12" and "Folder" have six characters and fit the pattern of a temporary name, so only
    // their kind can save them. Following the link would lead to lista.eng itself.
    QVERIFY(QFile::link(path, folder.filePath(".lista.eng.quarvelo-Link12")));

    const int live = ::open(QFile::encodeName(folder.filePath(".lista.eng.quarvelo-Live12")),
                            O_RDWR | O_CLOEXEC);
    QVERIFY(live >= 0);
    // Stands for another save in progress. A flock lock belongs to the opening and not to the
    // process, so the writer, which opens the file anew, meets this lock although the test runs in
    // the same process. Without it "Live12" would look like any other leftover.
    QCOMPARE(::flock(live, LOCK_EX | LOCK_NB), 0);
    QString error;
    // The lock must last until the save has ended. The result is checked only after the descriptor
    // is closed, since a failing check would return at once and leave it open.
    const bool written = WriteEngFile(path, generatedEntries(), 1, EngEncoding::Windows1252, error);
    ::close(live);
    QVERIFY2(written, qPrintable(error));

    QStringList expected = others + QStringList{"lista.eng", ".lista.eng.quarvelo-Folder",
                                                ".lista.eng.quarvelo-Link12"};
    // QStringList::sort and the order of entryList treat case and dots differently, so both lists
    // are sorted in the same way before they are compared.
    expected.sort();
    QStringList present =
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    present.sort();
    QCOMPARE(present, expected);
    QCOMPARE(readFile(path), FormatEngFile(generatedEntries(), 1, EngEncoding::Windows1252));
}

// This main function creates no application object: nothing here uses an event loop or windows.
// The moc file is included after it because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_APPLESS_MAIN(TstEngFile)
#include "tst_core_engfile.moc"
