#include "core/vocabularylist.h"
#include "support/fixtures.h"

#include <QtTest>

namespace {
QStringList englishOf(const VocabularyList& list) {
    QStringList texts;
    for (const VocabularyEntry& e : list.entries())
        texts << e.english;
    return texts;
}
QStringList headersOf(const VocabularyList& list) {
    QStringList texts;
    for (int c = 0; c < VocabularyList::ColumnCount; ++c)
        texts << list.headerData(c, Qt::Horizontal).toString();
    return texts;
}
} // namespace

class VocabularyListTest : public QObject {
    Q_OBJECT
private slots:
    void headerClicksToggleTheirOwnMarker() {
        VocabularyList list;
        list.setMyLanguageHeader(QStringLiteral("FRANCESE"));
        list.setEntries(entriesOf({"02|pear|poire", "01|Apple|pomme", "03|fig|figue"}));
        QVERIFY(!list.autoSort());

        list.HeaderClicked(VocabularyList::EnglishColumn);
        QCOMPARE(englishOf(list), (QStringList{"Apple", "fig", "pear"}));
        QCOMPARE(headersOf(list), (QStringList{"L", "C", "INGLESE>", "FRANCESE"}));
        list.HeaderClicked(VocabularyList::EnglishColumn);
        QCOMPARE(englishOf(list), (QStringList{"pear", "fig", "Apple"}));
        QCOMPARE(list.headerText(2), QStringLiteral("INGLESE<"));
        list.HeaderClicked(VocabularyList::EnglishColumn);
        QCOMPARE(list.headerText(2), QStringLiteral("INGLESE>"));

        // Another column: its own marker, the English one stays.
        list.HeaderClicked(VocabularyList::LessonColumn);
        QCOMPARE(englishOf(list), (QStringList{"Apple", "pear", "fig"}));
        QCOMPARE(headersOf(list), (QStringList{"L>", "C", "INGLESE>", "FRANCESE"}));

        list.HeaderClicked(VocabularyList::MyLanguageColumn);
        QCOMPARE(list.headerText(3), QStringLiteral("FRANCESE>"));
        QCOMPARE(englishOf(list), (QStringList{"fig", "pear", "Apple"}));
        // A country chosen again names the column afresh; the next click is ascending again.
        list.setMyLanguageHeader(QStringLiteral("TEDESCO"));
        QCOMPARE(list.headerText(3), QStringLiteral("TEDESCO"));
        list.HeaderClicked(VocabularyList::MyLanguageColumn);
        QCOMPARE(list.headerText(3), QStringLiteral("TEDESCO>"));
        QVERIFY(list.autoSort());
    }

    void sortIgnoresCaseKeepsAccentsByTheirLetterAndIsStable() {
        VocabularyList list;
        list.setEntries(entriesOf({"01|zebra|1", "01|Élan|2", "01|apple|3", "01|eagle|4",
                                   "01|Banana|5", "01|elan|6", "01|APPLE|7"}));
        list.HeaderClicked(VocabularyList::EnglishColumn);
        QStringList mine;
        for (const VocabularyEntry& e : list.entries())
            mine << e.myLanguage;
        // "apple" and "APPLE" compare equal and keep their order; so do "Élan"/"elan" only if
        // the accent is a lesser difference than the letter: "é" sorts with "e", not after "z".
        QCOMPARE(englishOf(list).mid(0, 2), (QStringList{"apple", "APPLE"}));
        QCOMPARE(englishOf(list).at(2), QStringLiteral("Banana"));
        QCOMPARE(englishOf(list).at(3), QStringLiteral("eagle"));
        QVERIFY(englishOf(list).indexOf("Élan") < englishOf(list).indexOf("zebra"));
        QCOMPARE(englishOf(list).last(), QStringLiteral("zebra"));

        // Descending keeps equal keys in their order too.
        list.HeaderClicked(VocabularyList::EnglishColumn);
        QCOMPARE(englishOf(list).mid(5), (QStringList{"apple", "APPLE"}));
    }

    void flagSortPutsBlanksFirst() {
        VocabularyList list;
        list.setEntries(entriesOf({"01|c|a|1", "01|b|2", "01|c|c|3", "01|d|4"}));
        list.HeaderClicked(VocabularyList::FlagColumn);
        QCOMPARE(englishOf(list), (QStringList{"b", "d", "a", "c"}));
    }

    void sortedListPlacesAddedAndChangedEntries() {
        VocabularyList list;
        list.setEntries(entriesOf({"01|b|x", "01|d|x", "01|f|x"}));
        QCOMPARE(list.insertEntry({"01", " ", "e", "y"}), 4); // not sorted: at the end

        list.HeaderClicked(VocabularyList::EnglishColumn);
        QCOMPARE(list.insertEntry({"01", " ", "c", "y"}), 2);
        QCOMPARE(list.insertEntry({"01", " ", "a", "y"}), 1);
        QCOMPARE(list.insertEntry({"01", " ", "z", "y"}), 7);
        // Equal to an entry: after it.
        QCOMPARE(list.insertEntry({"01", " ", "D", "second"}), 5);
        QCOMPARE(englishOf(list), (QStringList{"a", "b", "c", "d", "D", "e", "f", "z"}));

        // A changed text moves the entry to its place; an unchanged key keeps it still.
        QCOMPARE(list.updateEntry(2, {"01", " ", "y", "moved"}), 7);
        QCOMPARE(englishOf(list), (QStringList{"a", "c", "d", "D", "e", "f", "y", "z"}));
        QCOMPARE(list.updateEntry(3, {"02", " ", "d", "same key"}), 3);
        QCOMPARE(list.updateEntry(1, {"01", " ", "zz", "last"}), 8);
        QCOMPARE(list.updateEntry(8, {"01", " ", "0", "first"}), 1);

        // Descending order places them in reverse.
        list.HeaderClicked(VocabularyList::EnglishColumn);
        QCOMPARE(list.insertEntry({"01", " ", "b", "y"}), 8);

        // Switched off: at the end again, and the order stays as it is.
        list.setAutoSort(false);
        QCOMPARE(list.insertEntry({"01", " ", "m", "y"}), 10);
        QCOMPARE(list.updateEntry(1, {"01", " ", "a", "y"}), 1);
    }

    void emptyListSortsWithoutHarm() {
        VocabularyList list;
        list.HeaderClicked(VocabularyList::LessonColumn);
        QCOMPARE(list.headerText(0), QStringLiteral("L>"));
        QCOMPARE(list.insertEntry({"01", " ", "a", "b"}), 1);
        QCOMPARE(list.updateEntry(2, {"01", " ", "a", "b"}), 0);
        list.HeaderClicked(-1);
        list.HeaderClicked(4);
        QCOMPARE(list.count(), 1);
    }
};

QTEST_GUILESS_MAIN(VocabularyListTest)
#include "tst_core_vocabularylist.moc"
