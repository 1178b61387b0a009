/*
 * Runs CheckEntryFields over a table of four raw text fields and compares the outcome with what
 * each row expects. A row gives either a normalised entry or an Italian error message plus the
 * field at fault. Rows with several faults at once fix which one is reported: length before
 * missing data, and missing data before lesson range. The rest cover trimming, lesson padding,
 * bracket tidying and the exact column limits.
 */
#include "core/entrycheck.h"

#include <QtTest>

class EntryCheckTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the test by its _data suffix and runs it first, then calls
    // checksFieldsInOrder once per row. Values must be streamed in column order with matching
    // types, which is why the field constants are cast to int.
    void checksFieldsInOrder_data() {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored"); // lesson|flag|english|mine when accepted

        const QString length = QStringLiteral("Lunghezza errata in qualche campo");
        const QString missing = QStringLiteral("Qualche dato è mancante");
        const QString range = QStringLiteral("Nr Lezione fuori dai limiti");
        const QString brackets = QStringLiteral("Errore nell'uso delle parentesi");
        // These strings sit exactly on the limits, 47 for English and 50 for my language, so
        // appending one letter makes the shortest text that is too long.
        const QString e47(47, QLatin1Char('e'));
        const QString m50(50, QLatin1Char('m'));

        // Trimming has to come before the length check: \" 5 \" is three characters, as is the
        // rejected \"123\", yet it is accepted and padded to \"05\". An empty flag is stored as
        // one blank, not as an empty string.
        QTest::addRow("one digit gets a zero") << " 5 "
                                               << ""
                                               << " house "
                                               << " casa "
                                               << "" << 0 << "05| |house|casa";
        QTest::addRow("critical flag kept") << "12"
                                            << " c "
                                            << "dog"
                                            << "cane"
                                            << "" << 0 << "12|c|dog|cane";
        QTest::addRow("21 out of range") << "21"
                                         << ""
                                         << "a"
                                         << "b" << range << int(EntryCheck::LessonField) << "";
        QTest::addRow("00 out of range") << "00"
                                         << ""
                                         << "a"
                                         << "b" << range << int(EntryCheck::LessonField) << "";
        // Two characters pass the length check, so a lesson that is not a number gets the same
        // message as one outside the limits.
        QTest::addRow("1A out of range") << "1A"
                                         << ""
                                         << "a"
                                         << "b" << range << int(EntryCheck::LessonField) << "";
        QTest::addRow("123 is a length fault first")
            << "123"
            << ""
            << "a"
            << "b" << length << int(EntryCheck::LessonField) << "";
        QTest::addRow("two-character flag") << "01"
                                            << "cc"
                                            << "a"
                                            << "b" << length << int(EntryCheck::FlagField) << "";
        QTest::addRow("English of 47") << "01"
                                       << "" << e47 << "b"
                                       << "" << 0 << "01| |" + e47 + "|b";
        // Columns count characters: 50 of them beyond 16 bits fill a column, 51 overflow it.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Each emoji takes two UTF-16 units, so this text has a QString size of 100. A limit
        // tested with size() would wrongly reject it.
        QTest::addRow("50 wide characters fit")
            << "01"
            << ""
            << "smile" << emoji.repeated(50) << "" << 0 << "01| |smile|" + emoji.repeated(50);
        QTest::addRow("51 wide characters overflow")
            << "01"
            << ""
            << "smile" << emoji.repeated(51) << length << int(EntryCheck::MyLanguageField) << "";
        QTest::addRow("English of 48") << "01"
                                       << "" << e47 + "e"
                                       << "b" << length << int(EntryCheck::EnglishField) << "";
        QTest::addRow("my language of 50") << "01"
                                           << ""
                                           << "a" << m50 << "" << 0 << "01| |a|" + m50;
        QTest::addRow("my language of 51")
            << "01"
            << ""
            << "a" << m50 + "m" << length << int(EntryCheck::MyLanguageField) << "";
        // The lesson and my language are both empty, but the 48-letter English is reported.
        // Lengths of all fields must therefore be checked before any field is tested for being
        // empty.
        QTest::addRow("length beats missing")
            << ""
            << "" << e47 + "e"
            << "" << length << int(EntryCheck::EnglishField) << "";
        // Three blanks trim to nothing, so this counts as missing and not as a lesson that is too
        // long.
        QTest::addRow("blank lesson") << "   "
                                      << ""
                                      << "a"
                                      << "b" << missing << int(EntryCheck::LessonField) << "";
        QTest::addRow("blank English") << "01"
                                       << ""
                                       << "    "
                                       << "b" << missing << int(EntryCheck::EnglishField) << "";
        QTest::addRow("blank my language")
            << "01"
            << ""
            << "a"
            << " " << missing << int(EntryCheck::MyLanguageField) << "";
        // Lesson 99 is out of range and comes first, yet the empty English wins, so range is
        // tested only after the missing-data check has covered the later fields.
        QTest::addRow("missing beats range")
            << "99"
            << ""
            << ""
            << "b" << missing << int(EntryCheck::EnglishField) << "";
        // Tidying puts a blank before the opening bracket and after the comma, and the tidied text
        // is what gets stored.
        QTest::addRow("brackets tidied") << "3"
                                         << ""
                                         << "to go(went,gone)"
                                         << "andare"
                                         << "" << 0 << "03| |to go (went, gone)|andare";
        QTest::addRow("unpaired English bracket")
            << "01"
            << ""
            << "word (a,b"
            << "x" << brackets << int(EntryCheck::EnglishField) << "";
        QTest::addRow("unpaired my-language bracket")
            << "01"
            << ""
            << "word"
            << "x]" << brackets << int(EntryCheck::MyLanguageField) << "";
        QTest::addRow("both kinds in English, 12 like a my-language code")
            << "01"
            << ""
            << "a [b)"
            << "x" << brackets << int(EntryCheck::EnglishField) << "";
        // 47 characters typed, 50 + 3 after the blanks that tidying adds: the file could not
        // hold it.
        QTest::addRow("tidying grows past 50") << "01"
                                               << ""
                                               << "a" << QString(40, QLatin1Char('m')) + "(b,c,d,e)"
                                               << length << int(EntryCheck::MyLanguageField) << "";
        // 37 letters plus 9 bracketed characters make 46. Tidying adds one blank before the
        // bracket and three after the commas, giving exactly 50.
        QTest::addRow("tidying up to 50 is fine")
            << "01"
            << ""
            << "a" << QString(37, QLatin1Char('m')) + "(b,c,d,e)"
            << "" << 0 << "01| |a|" + QString(37, QLatin1Char('m')) + " (b, c, d, e)";
    }

    // QCOMPARE returns from the function on a mismatch, so a wrong message ends the row before the
    // field or the stored text is compared.
    void checksFieldsInOrder() {
        QFETCH(QString, lesson);
        QFETCH(QString, flag);
        QFETCH(QString, english);
        QFETCH(QString, mine);
        QFETCH(QString, message);
        QFETCH(int, field);
        QFETCH(QString, stored);
        const EntryCheck check = CheckEntryFields(lesson, flag, english, mine);
        QCOMPARE(check.message, message);
        // Accepted rows expect 0 here, so the field value is pinned on success as well as on
        // failure.
        QCOMPARE(int(check.field), field);
        // The entry is compared only on acceptance, so the stored column of rejected rows is just
        // a filler that keeps the row complete.
        if (check.accepted()) {
            const VocabularyEntry& e = check.entry;
            QCOMPARE(QStringList({e.lesson, e.criticalFlag, e.english, e.myLanguage}).join('|'),
                     stored);
        }
    }
};

// The checks need no widgets or display, so a core application is enough. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(EntryCheckTest)
#include "tst_core_entrycheck.moc"
