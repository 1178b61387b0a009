/*
 * Exercises the merging of files that a folder sync engine has split into a main file and a
 * conflict copy: vocabularies, review memories and test logs. The tests climb from small parts
 * (copy names, computer marks, line and entry merges) to ConflictMerger, which finds copies beside
 * a vocabulary, merges them in and moves them to a folder of their own. Those tests write real
 * files in temporary folders, tell the merger what was read and written, then let mergeAll work
 * and compare the bytes or rows on disk. The note calls must come before mergeAll, since the noted
 * versions give it the base of a three-way merge.
 */
#include "core/computertag.h"
#include "core/conflictcopies.h"
#include "core/conflictmerger.h"
#include "core/engwriter.h"
#include "core/entrymerge.h"
#include "core/exchangingfilesystem.h"
#include "core/logmerge.h"
#include "core/testlog.h"
#include "core/versionhistory.h"
#include "core/wordmemory.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

namespace {

// Marks for the two computers of the tests. They must differ and must not be 0, because 0 is the
// origin of a review that carries no mark; computerMarksRoundTrip checks that they differ.
const quint32 kHome = ComputerTag::forName("casa");
const quint32 kSchool = ComputerTag::forName("scuola");

// Lesson and mark are fixed, as the memory tests vary just the two texts; a different english or
// mine makes another word of the memory.
VocabularyEntry word(const QString& english, const QString& mine) {
    return {QStringLiteral("01"), QStringLiteral(" "), english, mine};
}

// Counts from 10:00:00 UTC on a fixed day, so results depend neither on the clock nor on the time
// zone: at(5) is 10:05:00. Seconds can be added to or taken from the result.
qint64 at(int minute) {
    return QDateTime(QDate(2026, 12, 29), QTime(10, 0), Qt::UTC).toSecsSinceEpoch() + 60 * minute;
}

// Flattens a memory to one text per review, made of the english word, the second and the mark. The
// answer is left out, so two reviews of one word in one second on one computer give equal texts,
// which is what removeDuplicates looks for later.
QStringList reviewsOf(const WordMemory& memory) {
    QStringList all;
    for (int i = 0; i < memory.size(); ++i)
        for (const Review& r : memory.word(i).reviews)
            all << memory.word(i).english + QLatin1Char(' ') + QString::number(r.when) +
                       QLatin1Char(' ') + ComputerTag::format(r.origin);
    // Sorting makes the list independent of the order of words and reviews in the memory.
    all.sort();
    return all;
}

// Drops the problems met while parsing, so it suits bytes the tests hold to be good; a test about
// broken input calls parse itself. No origin is set here, so a caller that goes on to record must
// call setOrigin first.
WordMemory parsed(const QByteArray& bytes) {
    WordMemory memory;
    QStringList problems;
    memory.parse(bytes, problems);
    return memory;
}

// Reads the file back from disk, so a test compares what was really written and not what a report
// says. A row is "lesson|english|mine", with the mark as second field when there is one, as in
// "01|c|dog|cane".
QStringList rowsIn(const QString& path) {
    return rowsOf(ParseEngBytes(readFile(path)).entries);
}

// The real file system, except that no conflict copy can be taken away, as in a folder of
// another owner.
class KeepsCopies : public FileSystem {
public:
    // Looks for "conflict" in the file name alone, so the name of the folder cannot make a plain
    // file count as a copy. Copies already under "/conflitti/" are let through, or the merger
    // could not handle those it has put away.
    static bool isCopy(const char* path) {
        return QFileInfo(QString::fromLocal8Bit(path))
                   .fileName()
                   .contains(QLatin1String("conflict")) &&
               !QString::fromLocal8Bit(path).contains(QLatin1String("/conflitti/"));
    }
    // Just the source is checked: moving a copy away fails, while renaming some other file onto
    // any name still works. errno is set because -1 alone gives the caller no reason.
    int rename(const char* from, const char* to) override {
        if (isCopy(from)) {
            errno = EACCES;
            return -1;
        }
        return FileSystem::rename(from, to);
    }
    // Refusing rename would not be enough, since a copy can also be taken away by duplicating it
    // and then deleting the source. This closes that second way, with a different errno.
    int unlink(const char* path) override {
        if (isCopy(path)) {
            errno = EBUSY;
            return -1;
        }
        return FileSystem::unlink(path);
    }
};

} // namespace

class TestConflicts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, except that a slot ending in _data is called first
    // to fill the table for the slot of the same name. Renaming one of a pair without the other
    // breaks the link.
    void recognisesTheNamesOfEachEngine_data();
    void recognisesTheNamesOfEachEngine();
    void findsTheCopiesOfEachFileOfTheVocabulary();
    void computerMarksRoundTrip();
    void reviewsOfTwoComputersInOneSecondBothCount();
    void readsMemoryFilesWrittenBeforeTheMarks();
    void clocksTenMinutesApartLoseNothing();
    void mergesLogs_data();
    void mergesLogs();
    void mergesEntries_data();
    void mergesEntries();
    void mergesCopiesIntoTheFilesAndPutsThemAway_data();
    void mergesCopiesIntoTheFilesAndPutsThemAway();
    void copyThatCannotBeRemovedIsNotMergedTwice();
    void mergesAVocabularyAgainstTheVersionBothStartedFrom();
    void findsTheBaseTheOtherComputerHad();
    void aVersionBroughtInJustBeforeTheRenameIsKept();
    void aSaveTheEngineRenamedOverComesBack();

private:
    QTemporaryDir m_dir;
};

void TestConflicts::recognisesTheNamesOfEachEngine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original"); // empty: not a conflict copy
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("when");
    // The engine travels through the table as an int, so the enum need not be known to Qt's
    // meta-type system.
    const int st = int(ConflictCopy::Engine::Syncthing);
    const int nc = int(ConflictCopy::Engine::Nextcloud);
    const int db = int(ConflictCopy::Engine::Dropbox);
    QTest::addRow("syncthing") << "verbi.sync-conflict-20261229-101500-ABCDEFG.eng"
                               << "verbi.eng" << st << "ABCDEFG"
                               << "2026-12-29T10:15:00";
    QTest::addRow("syncthing memory") << "verbi.sync-conflict-20261229-101500-ABCDEFG.ripasso"
                                      << "verbi.ripasso" << st << "ABCDEFG"
                                      << "2026-12-29T10:15:00";
    QTest::addRow("syncthing two dots") << "lista.txt.sync-conflict-20261229-101500-Z2Z2Z2Z.log"
                                        << "lista.txt.log" << st << "Z2Z2Z2Z"
                                        << "2026-12-29T10:15:00";
    QTest::addRow("syncthing no extension") << "verbi.sync-conflict-20261229-101500-ABCDEFG"
                                            << "verbi" << st << "ABCDEFG"
                                            << "2026-12-29T10:15:00";
    // Both marks must go to reach the original name, while device and time come from the last one:
    // BBBBBBB on the 29th, not AAAAAAA on the 28th.
    QTest::addRow("syncthing copy of a copy")
        << "verbi.sync-conflict-20261228-090000-AAAAAAA.sync-conflict-20261229-101500-BBBBBBB.eng"
        << "verbi.eng" << st << "BBBBBBB"
        << "2026-12-29T10:15:00";
    QTest::addRow("nextcloud") << "verbi (conflicted copy 2026-12-29 101500).eng"
                               << "verbi.eng" << nc << ""
                               << "2026-12-29T10:15:00";
    QTest::addRow("nextcloud with user") << "verbi (conflicted copy marco 2026-12-29 101500).log"
                                         << "verbi.log" << nc << "marco"
                                         << "2026-12-29T10:15:00";
    QTest::addRow("nextcloud spaces in name")
        << "i miei verbi (conflicted copy 2026-12-29 101500).ripasso"
        << "i miei verbi.ripasso" << nc << ""
        << "2026-12-29T10:15:00";
    // This form of name has a date but no time, so midnight is expected. The possessive ending is
    // not part of who: "Marco's" gives "Marco".
    QTest::addRow("dropbox") << "verbi (Marco's conflicted copy 2026-12-29).eng"
                             << "verbi.eng" << db << "Marco"
                             << "2026-12-29T00:00:00";
    // The number sits inside the outer brackets, so the closing bracket after the date is not
    // where the mark ends.
    QTest::addRow("dropbox numbered") << "verbi (Marco's conflicted copy 2026-12-29 (1)).log"
                                      << "verbi.log" << db << "Marco"
                                      << "2026-12-29T00:00:00";
    QTest::addRow("dropbox curly apostrophe") << "verbi (Marco’s conflicted copy 2026-12-29).eng"
                                              << "verbi.eng" << db << "Marco"
                                              << "2026-12-29T00:00:00";
    // From here on the names are not conflict copies. The engine, who and when of these rows are
    // fillers, since the test returns before it compares them.
    QTest::addRow("the file itself") << "verbi.eng"
                                     << "" << 0 << ""
                                     << "";
    // The device part has seven characters in the good rows; three are not enough, and the whole
    // name is then taken for an ordinary file.
    QTest::addRow("short device id") << "verbi.sync-conflict-20261229-101500-ABC.eng"
                                     << "" << 0 << ""
                                     << "";
    QTest::addRow("another copy") << "verbi (copia).eng"
                                  << "" << 0 << ""
                                  << "";
    QTest::addRow("syncthing temporary") << ".syncthing.verbi.eng.tmp"
                                         << "" << 0 << ""
                                         << "";
}

void TestConflicts::recognisesTheNamesOfEachEngine() {
    QFETCH(QString, name);
    QFETCH(QString, original);
    QFETCH(int, engine);
    QFETCH(QString, who);
    QFETCH(QString, when);
    const std::optional<ConflictCopy> copy = ConflictCopies::recognise(name);
    // An empty original stands for "no copy expected", so this one check covers both kinds of row.
    QCOMPARE(copy.has_value(), !original.isEmpty());
    // Reading an empty optional would be undefined behaviour, so the rows without a copy end here.
    if (!copy)
        return;
    QCOMPARE(copy->originalName, original);
    QCOMPARE(int(copy->engine), engine);
    QCOMPARE(copy->who, who);
    // Qt::ISODate adds a "Z" or an offset to times that are in UTC or have a fixed offset. The
    // expected texts have neither, so the time of a copy has to be a local one.
    QCOMPARE(copy->when.toString(Qt::ISODate), when);
}

void TestConflicts::findsTheCopiesOfEachFileOfTheVocabulary() {
    QTemporaryDir dir;
    // The order matters: copiesOf must give the copy of the vocabulary first, then the memory's,
    // then the log's, because the lists are compared element by element.
    const QStringList copies = {
        "verbi.sync-conflict-20261229-101500-ABCDEFG.eng",
        "verbi (conflicted copy 2026-12-29 101500).ripasso",
        "verbi (Marco's conflicted copy 2026-12-29).log",
    };
    // Near misses: the files themselves, a longer base name (verbi2), an extension that is not one
    // of the three, and a copy that belongs to another vocabulary.
    const QStringList others = {
        "verbi.eng",
        "verbi.ripasso",
        "verbi.log",
        "verbi2.sync-conflict-20261229-101500-ABCDEFG.eng",
        "verbi.sync-conflict-20261229-101500-ABCDEFG.txt",
        "nomi (conflicted copy 2026-12-29 101500).eng",
    };
    for (const QString& name : copies + others)
        QVERIFY(writeFile(dir.filePath(name), "x"));
    QStringList found;
    for (const ConflictCopy& c : ConflictMerger::copiesOf(dir.filePath("verbi.eng")))
        found << QFileInfo(c.path).fileName();
    QCOMPARE(found, copies);
    // The folder does hold a copy for nomi.eng, but the question is about nomi.txt, so the
    // extension is part of the match.
    QVERIFY(!ConflictMerger::hasCopies(dir.filePath("nomi.txt")));
}

void TestConflicts::computerMarksRoundTrip() {
    for (const quint32 tag : {kHome, kSchool, ComputerTag::local()}) {
        const QString text = ComputerTag::format(tag);
        // Seven characters is also the length parse expects below: "@abc" is too short, and
        // "@abc01!" has the right length but a character that cannot be used. Both give 0, the
        // value for no mark, which format turns into an empty text.
        QCOMPARE(text.size(), 7);
        QCOMPARE(ComputerTag::parse(text.toLatin1()), tag);
    }
    QVERIFY(kHome != kSchool);
    QCOMPARE(ComputerTag::format(0), QString());
    QCOMPARE(ComputerTag::parse("@abc"), 0u);
    QCOMPARE(ComputerTag::parse("@abc01!"), 0u);
}

// The same review synced back is one review; two reviews of one word made on two computers in
// the same second, with the same answer, are two.
void TestConflicts::reviewsOfTwoComputersInOneSecondBothCount() {
    // This review is the shared past of both computers, made before they parted.
    const Review answer{at(0), 0, 4, 10, 0, false};
    WordMemory home;
    home.setOrigin(kHome);
    home.record(word("house", "casa"), answer);
    WordMemory school = parsed(home.format()); // synced before the link went down
    // Set after parsing, so the review read from home keeps home's mark and just the later ones
    // get school's. Were the old one marked anew, the merge below would count 4 reviews, not 3.
    school.setOrigin(kSchool);
    school.record(word("house", "casa"), {at(5), 0, 4, 10, 0, false});
    home.record(word("house", "casa"), {at(5), 0, 4, 10, 0, false});

    WordMemory a = parsed(home.format());
    a.mergeFrom(parsed(school.format()));
    WordMemory b = parsed(school.format());
    b.mergeFrom(parsed(home.format()));
    // Two reviews at home and two at school, with the one at 10:00 in common: 2 + 2 - 1 = 3.
    QCOMPARE(a.word(0).reviews.size(), 3);
    // Either direction must give the same bytes; otherwise two computers that merge on their own
    // would write different files and cause the next conflict.
    QCOMPARE(a.format(), b.format());
    // Merging again brings nothing.
    a.mergeFrom(b);
    QCOMPARE(a.word(0).reviews.size(), 3);
    QVERIFY(a.format().startsWith("Quarvelo ripasso 2\n"));
    QVERIFY(a.format().contains(" bene " + ComputerTag::format(kSchool).toLatin1()));
}

void TestConflicts::readsMemoryFilesWrittenBeforeTheMarks() {
    // Version 1 of the format has no mark after the answer, so the review is read with origin 0.
    const QByteArray old = "Quarvelo ripasso 1\n"
                           "house\tcasa\t2026-12-30\t2.31\t2.12\t"
                           "2026-12-29T10:00:00Z I 4/10s 0e - bene\n";
    WordMemory memory = parsed(old);
    QCOMPARE(memory.size(), 1);
    QCOMPARE(memory.word(0).reviews.size(), 1);
    QCOMPARE(memory.word(0).reviews[0].origin, 0u);
    // The old review read on the other computer and synced back is still one.
    memory.setOrigin(kHome);
    memory.record(word("house", "casa"), {at(10), 0, 4, 10, 0, false});
    // Both sides hold the old review with origin 0, so it matches itself. With the one just
    // recorded that makes 2; giving unmarked reviews the local mark on reading would make them
    // differ between computers.
    memory.mergeFrom(parsed(old));
    QCOMPARE(memory.word(0).reviews.size(), 2);
    const QByteArray bytes = memory.format();
    // The tab right after "bene" shows that the old review is written back without a mark, even
    // though the file now holds a marked one beside it.
    QVERIFY(bytes.contains("2026-12-29T10:00:00Z I 4/10s 0e - bene\t"));
    QCOMPARE(parsed(bytes).format(), bytes);
    QStringList problems;
    WordMemory broken;
    // A malformed mark does not make parse fail: it returns true and reports the trouble as one
    // problem.
    QVERIFY(broken.parse("Quarvelo ripasso 2\nhouse\tcasa\t\t\t\t2026-12-29T10:00:00Z I 4/10s 0e "
                         "- bene @short\n",
                         problems));
    QCOMPARE(problems.size(), 1);
}

// Each computer stamps with its own clock; ten minutes apart, one's reviews come before the
// other's in time, but nothing is lost, doubled or put in another order on either side.
void TestConflicts::clocksTenMinutesApartLoseNothing() {
    // In seconds: home's clock is ahead, so its reviews run from 10:10 to 10:15 while school's for
    // the same word run from 10:00 to 10:05.
    const qint64 skew = 600;
    WordMemory home, school;
    home.setOrigin(kHome);
    school.setOrigin(kSchool);
    QStringList homeLog, schoolLog;
    for (int i = 0; i < 6; ++i) {
        home.record(word("house", "casa"), {at(i) + skew, 0, 3 + i, 10, 0, false});
        school.record(word("house", "casa"), {at(i), 1, 5, 10, i % 2, false});
        // Half a minute before the other review, so the first one falls at 09:59:30, ahead of the
        // base time.
        school.record(word("dog", "cane"), {at(i) - 30, 2, 5, 10, 0, false});
        homeLog
            << QStringLiteral("29/12/26;10:00:00;10:%1:00;2;0; TUTTE;%2;1000;0").arg(10 + i).arg(i);
        schoolLog << QStringLiteral("29/12/26;10:00:00;10:%1:00;2;0; TUTTE;%2;990;0").arg(i).arg(i);
    }
    WordMemory a = parsed(home.format()), b = parsed(school.format());
    a.mergeFrom(parsed(school.format()));
    b.mergeFrom(parsed(home.format()));
    QCOMPARE(a.format(), b.format());
    // Three reviews are recorded in a pass, one at home and two at school, and six passes give 18.
    QCOMPARE(reviewsOf(a).size(), 18);
    QCOMPARE(reviewsOf(a).removeDuplicates(), 0);

    // join puts line ends between the lines only, so the last one gets its own here.
    const QByteArray ha = homeLog.join("\r\n").toUtf8() + "\r\n";
    const QByteArray sb = schoolLog.join("\r\n").toUtf8() + "\r\n";
    const QByteArray merged = MergeTestLogBytes(ha, sb);
    QCOMPARE(merged, MergeTestLogBytes(sb, ha));
    // Six lines from each side and none in common, as the end times run from 10 to 15 at home and
    // from 0 to 5 at school.
    QCOMPARE(merged.count('\n'), 12);
}

// One letter stands for one log line. The result is the same whichever side comes first, which is
// why the expected column needs no second version.
void TestConflicts::mergesLogs_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("merged");
    QTest::addRow("both appended")
        << QByteArray("p\r\nq\r\na1\r\n") << QByteArray("p\r\nq\r\nb1\r\nb2\r\n")
        << QByteArray("p\r\nq\r\na1\r\nb1\r\nb2\r\n");
    QTest::addRow("one appended") << QByteArray("p\r\n") << QByteArray("p\r\nb1\r\n")
                                  << QByteArray("p\r\nb1\r\n");
    QTest::addRow("same") << QByteArray("p\r\nq\r\n") << QByteArray("p\r\nq\r\n")
                          << QByteArray("p\r\nq\r\n");
    // The side a already took in b1 in an earlier merge. The line is matched with b's own b1 and
    // not added again, so just b2 is new.
    QTest::addRow("merged once already")
        << QByteArray("p\r\na1\r\nb1\r\n") << QByteArray("p\r\nb1\r\nb2\r\n")
        << QByteArray("p\r\na1\r\nb1\r\nb2\r\n");
    // A line repeated on one side is real: the larger count wins, 2 against 1, so x is neither
    // reduced to one nor raised to three.
    QTest::addRow("a line twice on one side")
        << QByteArray("p\r\nx\r\nx\r\n") << QByteArray("p\r\nx\r\n")
        << QByteArray("p\r\nx\r\nx\r\n");
    // Lines ended by LF or CR match those ended by CRLF, and the result uses CRLF throughout. The
    // unfinished a1 gets a line end, or b1 would run on in the same line.
    QTest::addRow("line ends and a broken last line")
        << QByteArray("p\nq\ra1") << QByteArray("p\r\nq\r\nb1\r\n")
        << QByteArray("p\r\nq\r\na1\r\nb1\r\n");
    QTest::addRow("empty") << QByteArray() << QByteArray("b1\r\n") << QByteArray("b1\r\n");
}

void TestConflicts::mergesLogs() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, merged);
    QCOMPARE(MergeTestLogBytes(a, b), merged);
    // Swapping the sides must change nothing, not even the order of the appended lines.
    QCOMPARE(MergeTestLogBytes(b, a), merged);
    // Merging a side into the result again adds nothing, so a copy met a second time does no harm.
    QCOMPARE(MergeTestLogBytes(merged, a), merged);
}

// The table gives the base, the two sides, the one answer used for all questions, the expected
// rows in order and the number of questions. A question is due only when the two sides changed the
// same entry in ways that cannot be joined.
void TestConflicts::mergesEntries_data() {
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<int>("answer"); // to every question
    QTest::addColumn<QStringList>("merged");
    QTest::addColumn<int>("questions");
    const QStringList base = {"01|cat|gatto", "01|dog|cane", "02|house|casa"};
    const int first = int(ConflictChoice::First), second = int(ConflictChoice::Second),
              both = int(ConflictChoice::Both);
    QTest::addRow("added on both sides")
        << base << QStringList{"01|cat|gatto", "01|cow|mucca", "01|dog|cane", "02|house|casa"}
        << QStringList{"01|cat|gatto", "01|dog|cane", "02|house|casa", "02|tree|albero"} << first
        << QStringList{"01|cat|gatto", "01|cow|mucca", "01|dog|cane", "02|house|casa",
                       "02|tree|albero"}
        << 0;
    // The second side left dog as it was in the base, so its absence from the first is a deletion
    // and holds without a question.
    QTest::addRow("deleted on one side, another added on the other")
        << base << QStringList{"01|cat|gatto", "02|house|casa"}
        << QStringList{"01|cat|gatto", "01|dog|cane", "01|pig|maiale", "02|house|casa"} << first
        << QStringList{"01|cat|gatto", "01|pig|maiale", "02|house|casa"} << 0;
    // Fields are merged one by one: lesson 05 comes from the first side and mark c from the
    // second, giving "05|c|dog|cane".
    QTest::addRow("lesson on one side, mark on the other")
        << base << QStringList{"01|cat|gatto", "05|dog|cane", "02|house|casa"}
        << QStringList{"01|cat|gatto", "01|c|dog|cane", "02|house|casa"} << first
        << QStringList{"01|cat|gatto", "05|c|dog|cane", "02|house|casa"} << 0;
    // House is missing from both sides, so it goes as well, again without a question.
    QTest::addRow("same change on both") << base << QStringList{"01|cat|gatto", "03|dog|cane"}
                                         << QStringList{"01|cat|gatto", "03|dog|cane"} << first
                                         << QStringList{"01|cat|gatto", "03|dog|cane"} << 0;
    QTest::addRow("lesson changed twice, first chosen")
        << base << QStringList{"01|cat|gatto", "03|dog|cane", "02|house|casa"}
        << QStringList{"01|cat|gatto", "04|dog|cane", "02|house|casa"} << first
        << QStringList{"01|cat|gatto", "03|dog|cane", "02|house|casa"} << 1;
    QTest::addRow("lesson changed twice, second chosen")
        << base << QStringList{"01|cat|gatto", "03|dog|cane", "02|house|casa"}
        << QStringList{"01|cat|gatto", "04|dog|cane", "02|house|casa"} << second
        << QStringList{"01|cat|gatto", "04|dog|cane", "02|house|casa"} << 1;
    // With Both, the two versions stand next to each other in the place of the old entry, the
    // first side's before the second's.
    QTest::addRow("lesson changed twice, both kept")
        << base << QStringList{"01|cat|gatto", "03|dog|cane", "02|house|casa"}
        << QStringList{"01|cat|gatto", "04|dog|cane", "02|house|casa"} << both
        << QStringList{"01|cat|gatto", "03|dog|cane", "04|dog|cane", "02|house|casa"} << 1;
    // One side has no entry to offer, so Both keeps the changed one, once.
    QTest::addRow("changed here, deleted there")
        << base << QStringList{"01|cat|gatto", "03|dog|cane", "02|house|casa"}
        << QStringList{"01|cat|gatto", "02|house|casa"} << both
        << QStringList{"01|cat|gatto", "03|dog|cane", "02|house|casa"} << 1;
    // An entry is known by its two texts. With a new translation, "dog|cane" counts as deleted and
    // "dog|cagnolino" as added, and since the second side left the old one untouched, nobody is
    // asked.
    QTest::addRow("a text changed is the old entry gone and a new one")
        << base << QStringList{"01|cat|gatto", "01|dog|cagnolino", "02|house|casa"} << base << first
        << QStringList{"01|cat|gatto", "01|dog|cagnolino", "02|house|casa"} << 0;
    // Equal entries are paired by their position among equals. The first cat is unchanged on both
    // sides; the second moved to lesson 02 on one and vanished on the other, hence one question.
    QTest::addRow("the second of two equal entries")
        << QStringList{"01|cat|gatto", "01|cat|gatto"}
        << QStringList{"01|cat|gatto", "02|cat|gatto"} << QStringList{"01|cat|gatto"} << first
        << QStringList{"01|cat|gatto", "02|cat|gatto"} << 1;
    // Without a base nothing can count as deleted, so the result holds the entries of both sides,
    // and the shared cat appears once.
    QTest::addRow("no base: the two taken together")
        << QStringList{} << QStringList{"01|cat|gatto", "01|dog|cane"}
        << QStringList{"01|cat|gatto", "02|house|casa"} << first
        << QStringList{"01|cat|gatto", "02|house|casa", "01|dog|cane"} << 0;
}

void TestConflicts::mergesEntries() {
    QFETCH(QStringList, base);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(int, answer);
    QFETCH(QStringList, merged);
    QFETCH(int, questions);
    int asked = 0;
    EntryMergeSummary summary;
    // QVERIFY contains a plain return, which does not fit a callback that returns a
    // ConflictChoice, so it sits in a small lambda of its own. A failure there marks the test as
    // failed but lets the merge go on.
    const auto result = EntryMerge::merge(
        entriesOf(base), entriesOf(first), entriesOf(second),
        [&](const EntryConflict& c) {
            ++asked;
            // The question shows both versions, or says one side deleted it.
            [&] { QVERIFY(c.first || c.second); }();
            return ConflictChoice(answer);
        },
        &summary);
    QCOMPARE(rowsOf(result), merged);
    QCOMPARE(asked, questions);
    // The summary must agree with the questions really put, as the report to the user is made from
    // such counts.
    QCOMPARE(summary.chosen, questions);
}

void TestConflicts::mergesCopiesIntoTheFilesAndPutsThemAway_data() {
    QTest::addColumn<QString>("memoryCopy");
    QTest::addColumn<QString>("logCopy");
    QTest::addRow("syncthing") << "verbi.sync-conflict-20261229-101500-ABCDEFG.ripasso"
                               << "verbi.sync-conflict-20261229-101500-ABCDEFG.log";
    QTest::addRow("nextcloud") << "verbi (conflicted copy 2026-12-29 101500).ripasso"
                               << "verbi (conflicted copy 2026-12-29 101500).log";
    QTest::addRow("dropbox") << "verbi (Marco's conflicted copy 2026-12-29).ripasso"
                             << "verbi (Marco's conflicted copy 2026-12-29).log";
}

void TestConflicts::mergesCopiesIntoTheFilesAndPutsThemAway() {
    QFETCH(QString, memoryCopy);
    QFETCH(QString, logCopy);
    QTemporaryDir dir, copies;
    const QString vocabulary = dir.filePath("verbi.eng");
    QVERIFY(writeFile(vocabulary, engBytes({"01|house|casa", "01|dog|cane"})));
    WordMemory home, school;
    home.setOrigin(kHome);
    school.setOrigin(kSchool);
    home.record(word("house", "casa"), {at(0), 0, 4, 10, 0, false});
    // School takes in home's first review before the two part, so the review at 10:00 is in both
    // files and must not be counted as added.
    school.mergeFrom(parsed(home.format()));
    home.record(word("house", "casa"), {at(3), 0, 4, 10, 0, false});
    school.record(word("house", "casa"), {at(3), 0, 4, 10, 0, false});
    school.record(word("dog", "cane"), {at(4), 1, 6, 10, 1, false});
    QVERIFY(writeFile(WordMemory::PathFor(vocabulary), home.format()));
    QVERIFY(writeFile(dir.filePath(memoryCopy), school.format()));
    QVERIFY(writeFile(TestLogPath(vocabulary), "p\r\nhome\r\n"));
    QVERIFY(writeFile(dir.filePath(logCopy), "p\r\nschool\r\n"));

    // The program holds the memory it read, with a review of this run not yet saved.
    WordMemory held;
    QStringList problems;
    QString error;
    QVERIFY(held.load(vocabulary, problems, error));
    // The unsaved review needs home's mark, as a review made on this computer would have.
    held.setOrigin(kHome);
    held.record(word("dog", "cane"), {at(6), 0, 4, 10, 0, false});

    ConflictMerger merger(copies.path());
    // Passing the held memory lets the merge start from it and not from the file alone, so the
    // review not yet saved is written too.
    const ConflictMerger::Report report = merger.mergeAll(vocabulary, &held);
    QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join('\n')));
    QCOMPARE(report.merged.size(), 2);
    // New from the copy are school's reviews of house at 10:03 and of dog at 10:04; the one at
    // 10:00 was known already.
    QVERIFY(report.merged[0].endsWith(": 2 ripassi aggiunti."));
    QVERIFY(report.merged[1].endsWith(": 1 riga del registro aggiunta."));
    QVERIFY(report.memoryWritten && report.logWritten && !report.vocabularyWritten);

    WordMemory onDisk;
    QVERIFY(onDisk.load(vocabulary, problems, error));
    // Two reviews loaded from the file, one made in this run and two from the copy: 2 + 1 + 2 = 5.
    QCOMPARE(reviewsOf(onDisk).size(), 5);
    QCOMPARE(readFile(TestLogPath(vocabulary)), QByteArray("p\r\nhome\r\nschool\r\n"));
    QVERIFY(!QFileInfo::exists(dir.filePath(memoryCopy)));
    QVERIFY(!QFileInfo::exists(dir.filePath(logCopy)));
    const QDir kept(merger.mergedCopiesFolder(vocabulary));
    // The copy is put away under its own name with its bytes unchanged, so what went into a merge
    // can still be looked up.
    QCOMPARE(readFile(kept.filePath(memoryCopy)), school.format());
    QCOMPARE(readFile(kept.filePath(logCopy)), QByteArray("p\r\nschool\r\n"));
    // With the copies gone from the folder and the held memory up to date, a second run has
    // nothing to report.
    QVERIFY(merger.mergeAll(vocabulary, &held).isEmpty());
}

void TestConflicts::copyThatCannotBeRemovedIsNotMergedTwice() {
    QTemporaryDir dir, copies;
    const QString vocabulary = dir.filePath("verbi.eng");
    const QString copy = dir.filePath("verbi.sync-conflict-20261229-101500-ABCDEFG.eng");
    const QString logCopy = dir.filePath("verbi (conflicted copy 2026-12-29 101500).log");
    QVERIFY(writeFile(vocabulary, engBytes({"01|cat|gatto", "03|dog|cane"})));
    QVERIFY(writeFile(copy, engBytes({"01|cat|gatto", "04|dog|cane"})));
    QVERIFY(writeFile(TestLogPath(vocabulary), "a\r\n"));
    QVERIFY(writeFile(logCopy, "b\r\n"));
    KeepsCopies fs;
    ConflictMerger merger(copies.path(), fs);
    // Gives the merge its base. Dog went from lesson 01 to 03 in the file and to 04 in the copy,
    // so exactly one question is due.
    merger.noteRead(vocabulary, engBytes({"01|cat|gatto", "01|dog|cane"}));
    int asked = 0;
    auto keepFirst = [&](const EntryConflict&) {
        ++asked;
        return ConflictChoice::First;
    };
    const ConflictMerger::Report report = merger.mergeAll(vocabulary, nullptr, keepFirst);
    QCOMPARE(asked, 1);
    // One problem for each copy that stays, the vocabulary's and the log's; the merges themselves
    // still go through.
    QCOMPARE(report.problems.size(), 2);
    QVERIFY2(report.problems[0].contains("non si può togliere"),
             qPrintable(report.problems.join(u'\n')));
    QVERIFY(QFileInfo::exists(copy) && QFileInfo::exists(logCopy));
    QCOMPARE(readFile(TestLogPath(vocabulary)), QByteArray("a\r\nb\r\n"));
    // Seen again, the copies bring nothing and ask nothing.
    const ConflictMerger::Report again = merger.mergeAll(vocabulary, nullptr, keepFirst);
    // The count is still 1: a copy that is still there but already merged must not bring back a
    // question the user has answered.
    QCOMPARE(asked, 1);
    QVERIFY(again.isEmpty());
    QCOMPARE(readFile(TestLogPath(vocabulary)), QByteArray("a\r\nb\r\n"));
    QCOMPARE(rowsIn(vocabulary), (QStringList{"01|cat|gatto", "03|dog|cane"}));
}

// Home read a version, then added and deleted; school, from the same version, changed one
// entry and added another. The sync engine kept school's file and made home's a copy.
void TestConflicts::mergesAVocabularyAgainstTheVersionBothStartedFrom() {
    QTemporaryDir dir, copies;
    const QString vocabulary = dir.filePath("verbi.eng");
    const QByteArray start = engBytes({"01|cat|gatto", "01|dog|cane", "02|house|casa"});
    const QByteArray home = engBytes({"01|cat|gatto", "02|house|casa", "02|tree|albero"});
    const QByteArray school =
        engBytes({"01|cat|gatto", "01|c|dog|cane", "03|house|casa", "04|sun|sole"});
    // The calls replay the events in order: home reads the start, writes its own version, then the
    // engine puts school's file in its place and home's version beside it as a copy. The base has
    // to be the version read, not the one home wrote last.
    ConflictMerger merger(copies.path());
    merger.noteRead(vocabulary, start);
    merger.noteWritten(vocabulary, home);
    QVERIFY(writeFile(vocabulary, school));
    QVERIFY(writeFile(dir.filePath("verbi (Marco's conflicted copy 2026-12-29).eng"), home));
    QList<EntryConflict> asked;
    const ConflictMerger::Report report =
        merger.mergeAll(vocabulary, nullptr, [&](const EntryConflict& c) {
            asked << c;
            return ConflictChoice::First;
        });
    QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join('\n')));
    // dog: marked critical at school, deleted at home.
    QCOMPARE(asked.size(), 1);
    // First is the file in place, here school's, and second is the copy. The empty second says
    // that home deleted the entry.
    QCOMPARE(asked[0].first->english, QStringLiteral("dog"));
    QVERIFY(!asked[0].second);
    QCOMPARE(rowsIn(vocabulary), (QStringList{"01|cat|gatto", "01|c|dog|cane", "03|house|casa",
                                              "02|tree|albero", "04|sun|sole"}));
    QVERIFY(report.vocabularyWritten);
    // Added counts from both sides against the base: tree from home and sun from school. House,
    // moved to lesson 03 by school alone, is the one changed entry, and dog is the one chosen.
    QCOMPARE(report.entries.added, 2);
    QCOMPARE(report.entries.chosen, 1);
    QVERIFY2(report.merged[0].endsWith(": 2 voci aggiunte, 1 voce cambiata, 1 voce scelta da te."),
             qPrintable(report.merged[0]));
}

// Home added a word, the folders met, then home deleted it while school changed another: the
// version with the word is the one both had, so the deletion holds.
void TestConflicts::findsTheBaseTheOtherComputerHad() {
    QTemporaryDir copies;
    VersionHistory history(copies.path());
    const QByteArray start = engBytes({"01|cat|gatto", "01|dog|cane"});
    const QByteArray added = engBytes({"01|cat|gatto", "01|dog|cane", "01|pig|maiale"});
    const QByteArray deleted = engBytes({"01|cat|gatto", "01|dog|cane"}) + "";
    const QByteArray homeNow = engBytes({"01|cat|gatto", "01|c|dog|cane"});
    const QByteArray schoolNow =
        engBytes({"01|cat|gatto", "01|dog|cane", "01|pig|maiale", "02|sun|sole"});
    // The order of these calls is the history that baseFor searches: the start read, then the
    // version with pig, then the one without it.
    QVERIFY(history.noteRead(start));
    QVERIFY(history.noteWritten(added));
    QVERIFY(history.noteWritten(homeNow));
    // School still has pig, which came with the second version, so that one was seen there.
    // Against it, pig counts as deleted by home; against the start it would look like a word added
    // by school and come back.
    QCOMPARE(history.baseFor(schoolNow, homeNow), added);
    // Had school never seen the word, the version read before would be the base.
    const QByteArray schoolWithout = engBytes({"01|cat|gatto", "01|dog|cane", "02|sun|sole"});
    QCOMPARE(history.baseFor(schoolWithout, homeNow), start);
    Q_UNUSED(deleted);
    // What home merged in from school is no sign that school saw home's version: school's cow
    // in home's next version does not make it the base, which would take home's pig for a
    // word school deleted.
    {
        QTemporaryDir other;
        VersionHistory h(other.path());
        const QByteArray schoolCow = engBytes({"01|cat|gatto", "01|cow|mucca"});
        QVERIFY(h.noteRead(start));
        QVERIFY(h.noteRead(schoolCow));
        QVERIFY(h.noteWritten(
            engBytes({"01|cat|gatto", "01|dog|cane", "01|cow|mucca", "01|pig|maiale"})));
        const QByteArray homeLater = engBytes(
            {"01|cat|gatto", "01|dog|cane", "01|cow|mucca", "01|pig|maiale", "01|ant|formica"});
        QVERIFY(h.noteWritten(homeLater));
        const QByteArray schoolLater = engBytes({"01|cat|gatto", "01|cow|mucca", "02|bee|ape"});
        // With school's own version as base, dog and pig are additions of home and stay. Against
        // home's merged version, both would be missing at school and unchanged at home, so they
        // would be dropped.
        QCOMPARE(h.baseFor(homeLater, schoolLater), schoolCow);
    }
    // Kept versions are few and numbered in the order they were seen.
    for (int i = 0; i < VersionHistory::kKept + 5; ++i)
        QVERIFY(history.noteWritten(engBytes({QStringLiteral("01|w%1|p").arg(i)})));
    QCOMPARE(history.versions().size(), VersionHistory::kKept);
}

// The engine put the other computer's version in place after the save checked the file and
// before its rename: the rename swaps, and the version it displaced becomes a conflict copy.
void TestConflicts::aVersionBroughtInJustBeforeTheRenameIsKept() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("verbi.eng");
    const QByteArray checked = engBytes({"01|cat|gatto"});
    const QByteArray theirs = engBytes({"01|cat|gatto", "02|sun|sole"});
    const QByteArray ours = engBytes({"01|cat|gatto", "03|cow|mucca"});
    // Theirs is already in place although the save had checked another content: this is the moment
    // between the check and the rename.
    QVERIFY(writeFile(vocabulary, theirs));
    ExchangingFileSystem fs;
    QString error;
    QVERIFY(WriteWholeFile(vocabulary, ours, error, fs));
    QCOMPARE(readFile(vocabulary), ours);
    QVERIFY(fs.displacedAFile());
    QCOMPARE(fs.displaced(), theirs);
    // The displaced bytes are neither what was checked nor what was just written, so nobody here
    // has seen them and they are kept as a conflict copy, which ConflictCopies::of then finds by
    // its name.
    QVERIFY(fs.keepUnseen(vocabulary, checked, ours));
    const QVector<ConflictCopy> copies = ConflictCopies::of(vocabulary);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(copies[0].path), theirs);
    // No temporary file is left, and the version checked needs no copy.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // Now the displaced version is ours, the very one passed as checked, so keepUnseen returns
    // false and makes no copy.
    QVERIFY(WriteWholeFile(vocabulary, theirs, error, fs));
    QVERIFY(!fs.keepUnseen(vocabulary, ours, theirs));
}

// The engine's rename came just after this program's save and put the other computer's
// version over it, leaving no copy: the version saved comes back from those kept. A file that
// took up what was saved here is left alone.
void TestConflicts::aSaveTheEngineRenamedOverComesBack() {
    QTemporaryDir dir, copies;
    const QString vocabulary = dir.filePath("verbi.eng");
    ConflictMerger merger(copies.path());
    merger.noteRead(vocabulary, engBytes({"01|cat|gatto"}));
    merger.noteWritten(vocabulary, engBytes({"01|cat|gatto", "02|dog|cane"}));
    // Dog, saved here last, is missing from the file, and no copy lies beside it. That makes the
    // saved version one that was covered, to be merged against the version read before it: dog
    // returns and cow stays.
    QVERIFY(writeFile(vocabulary, engBytes({"01|cat|gatto", "03|cow|mucca"})));
    const ConflictMerger::Report report = merger.mergeAll(vocabulary, nullptr);
    QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join('\n')));
    QCOMPARE(rowsIn(vocabulary), (QStringList{"01|cat|gatto", "02|dog|cane", "03|cow|mucca"}));
    QCOMPARE(report.merged.size(), 1);
    QVERIFY(report.merged[0].startsWith("La versione salvata qui per ultima"));

    // The same for the reviews of a memory file the engine covered.
    WordMemory home, school;
    home.setOrigin(kHome);
    school.setOrigin(kSchool);
    home.record(word("cat", "gatto"), {at(1), 0, 4, 10, 0, false});
    school.record(word("cat", "gatto"), {at(2), 0, 4, 10, 0, false});
    QVERIFY(writeFile(WordMemory::PathFor(vocabulary), home.format()));
    // The memory bytes must be noted at each save, as they are the only trace of the review at
    // 10:01 once school's file lies over it.
    merger.noteMemoryWritten(vocabulary, home.format());
    QVERIFY(writeFile(WordMemory::PathFor(vocabulary), school.format()));
    const ConflictMerger::Report reviews = merger.mergeAll(vocabulary, nullptr);
    QCOMPARE(reviews.merged, QStringList{"I ripassi salvati qui per ultimi, che la "
                                         "sincronizzazione aveva coperto: 1 ripasso aggiunto."});
    WordMemory both;
    QStringList problems;
    QString error;
    QVERIFY(both.load(vocabulary, problems, error));
    QCOMPARE(reviewsOf(both).size(), 2);
    // The file now holds what was saved here, so the recovery does not run a second time.
    QVERIFY(merger.mergeAll(vocabulary, nullptr).isEmpty());

    QTemporaryDir dir2, copies2;
    const QString later = dir2.filePath("verbi.eng");
    ConflictMerger other(copies2.path());
    other.noteRead(later, engBytes({"01|cat|gatto"}));
    other.noteWritten(later, engBytes({"01|cat|gatto", "02|dog|cane"}));
    // The file has dog with a new mark, so the other computer started from what was saved here and
    // went on from it. Nothing was covered, and merging the saved version again could only disturb
    // the newer change.
    QVERIFY(writeFile(later, engBytes({"01|cat|gatto", "02|c|dog|cane", "03|cow|mucca"})));
    QVERIFY(other.mergeAll(later, nullptr).isEmpty());
    QCOMPARE(rowsIn(later), (QStringList{"01|cat|gatto", "02|c|dog|cane", "03|cow|mucca"}));
}

// No window is needed, so the tests run on a QCoreApplication and work without a display. The moc
// file is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestConflicts)
#include "tst_core_conflicts.moc"
