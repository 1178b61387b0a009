// Word lists from other programs: how each dialect of CSV and TSV is read, KVTML documents,
// the rows refused and why, duplicates, and export followed by import giving back the same
// vocabulary.

#include "core/importpreview.h"
#include "core/vocabularyexport.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using Entries = QVector<VocabularyEntry>;
// The dialect table has a column of this type. QtTest stores each cell by its meta-type, so the
// enum must be known to the meta-object system before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(EngEncoding)

namespace {
// Loads the bytes as if they came from a file called name, without touching the disk. A failed
// load only prints its message as a warning and the preview is returned all the same, so a test
// notices the failure through its own comparisons. Tests about the error text call loadFile
// themselves instead.
ImportPreview previewOf(const QByteArray& bytes, ImportFormat format = ImportFormat::Delimited,
                        const QString& name = {}) {
    ImportPreview preview;
    QString error;
    if (!preview.loadBytes(bytes, format, error, name))
        qWarning("%s", qPrintable(error));
    return preview;
}

// A KVTML file as the trainers that use it write one: three lessons, one nested, a critical word in
// the leitner box, an entry in no lesson, and an Italian identifier.
QByteArray kvtmlFixture() {
    // The source directory is a string macro joined to the path at compile time, so the fixture is
    // found whatever directory the test is started from.
    return readFile(QStringLiteral(QUARVELO_SOURCE_DIR "/tests/fixtures/animali.kvtml"));
}
} // namespace

// QtTest runs each private slot as a test, except the ones ending in _data: such a slot fills the
// table for the slot with the same name, which then runs once per row. The two names must
// therefore change together. A QCOMPARE or QVERIFY that fails leaves the slot at once, so the
// checks after it are not reached for that row.
class TstCoreImport : public QObject {
    Q_OBJECT
private slots:
    void readsEachDialect_data();
    void readsEachDialect();
    void refusesRowsWithTheirReasons();
    void firstRowNamesItsColumns_data();
    void firstRowNamesItsColumns();
    void blankRowsAreSkippedNotRefused();
    void changingSeparatorOrEncodingReadsAgain();
    void readsKvtmlLessonsAndCriticalMarks();
    void kvtmlWithMoreThanTwentyLessonsRefusesTheRest();
    void unreadableKvtmlSaysWhy_data();
    void unreadableKvtmlSaysWhy();
    void duplicatesAreListedNotDoubled();
    void fullVocabularyTakesNoMore();
    void longListsAreCutAndCounted();
    void exportThenImportGivesTheSameVocabulary_data();
    void exportThenImportGivesTheSameVocabulary();
    void writesCsvWithHeaderAndQuotes();
    void refusesWhatAFormatCannotHold_data();
    void refusesWhatAFormatCannotHold();
    void refusesRowsOfTooManyColumns();
    void refusesWhatIsNoWordList_data();
    void refusesWhatIsNoWordList();
    void exportLeavesAReadOnlyFileAlone();
};

// Each row gives the raw bytes and a file name, then what must be detected (separator and
// encoding) and what must come out (entries and refusals). No option is set by hand, so a row
// passes only if detection alone gets it right.
void TstCoreImport::readsEachDialect_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<EngEncoding>("encoding");
    QTest::addColumn<QStringList>("entries"); // "lesson|flag|english|mine"
    QTest::addColumn<QStringList>("refused");

    // The first line holds known column names, so it yields no entry. With no lesson column, both
    // words land in lesson 01, the default. The BOM must not stick to the first header cell.
    QTest::newRow("UTF-8 with BOM, header, CR LF")
        << QByteArray("\xEF\xBB\xBFInglese,Italiano\r\ndog,cane\r\ncity,citt\xC3\xA0\r\n")
        << "a.csv" << QChar(u',') << EngEncoding::Utf8
        << QStringList{"01| |dog|cane", "01| |city|città"} << QStringList{};
    // The byte E0 followed by a line feed is not valid UTF-8, so the text has to be taken as
    // Windows-1252, where E0 is à. The comma in «casa, dimora» must not outweigh the semicolon
    // that splits every row.
    QTest::newRow("semicolon, Windows-1252, LF")
        << QByteArray("house;casa, dimora\nhot;caldo\ncity;citt\xE0\n") << "b.csv" << QChar(u';')
        << EngEncoding::Windows1252
        << QStringList{"01| |house|casa, dimora", "01| |hot|caldo", "01| |city|città"}
        << QStringList{};
    QTest::newRow("quoted commas, quotes and a line break")
        << QByteArray(
               "dog,\"cane, il\"\n\"say \"\"hi\"\"\",\"dire \"\"ciao\"\"\"\n\"two\nlines\",x\n"
               "tree,albero\n")
        << "c.csv" << QChar(u',') << EngEncoding::Utf8
        << QStringList{"01| |dog|cane, il", "01| |say \"hi\"|dire \"ciao\"", "01| |tree|albero"}
        << QStringList{"riga 3: un testo va a capo"};
    // Lone carriage returns end the rows here, and the one that closes the file must not produce
    // an extra row or refusal.
    QTest::newRow("tabs, lone CR")
        << QByteArray("dog\tcane\rcat\tgatto, micio\r") << "d.tsv" << QChar(u'\t')
        << EngEncoding::Utf8 << QStringList{"01| |dog|cane", "01| |cat|gatto, micio"}
        << QStringList{};
    // Without a header, the third column is recognised as the lesson and the fourth as the mark:
    // «house» gets 07 and c, while its fifth cell is ignored. «cat» has one cell and is refused,
    // the empty line and the row of bare commas give neither entry nor refusal, and «sun», which
    // has no lesson cell, falls back to 01.
    QTest::newRow("ragged rows, lesson and mark columns found by their contents")
        << QByteArray("dog,cane,3\ncat\nhouse,casa,7,c,extra\n\n,,\nsun,sole\n") << "e.csv"
        << QChar(u',') << EngEncoding::Utf8
        << QStringList{"03| |dog|cane", "07|c|house|casa", "01| |sun|sole"}
        << QStringList{"riga 2: manca la traduzione"};
    // The size of the literal includes its terminating null, two bytes wide, hence the minus 2. FF
    // FE announces little-endian text while the literal has the byte order of the machine, so the
    // two agree on little-endian hosts. The encoding option is still expected to read Utf8: the
    // BOM decides how the bytes are decoded.
    QTest::newRow("UTF-16 with BOM, as a spreadsheet saves Unicode text")
        << (QByteArray("\xFF\xFE") +
            QByteArray(reinterpret_cast<const char*>(u"dog\tcane\r\ncity\tcittà\r\n"),
                       sizeof(u"dog\tcane\r\ncity\tcittà\r\n") - 2))
        << "g.txt" << QChar(u'\t') << EngEncoding::Utf8
        << QStringList{"01| |dog|cane", "01| |city|città"} << QStringList{};
    // The columns are found by content even when the texts are not first. Lesson 3 is padded to
    // 03, and an empty mark cell becomes a blank flag.
    QTest::newRow("lesson first, then mark, as the vocabulary's own columns")
        << QByteArray("12;c;dog;cane\n3;;cat;gatto\n") << "f.txt" << QChar(u';')
        << EngEncoding::Utf8 << QStringList{"12|c|dog|cane", "03| |cat|gatto"} << QStringList{};
}

void TstCoreImport::readsEachDialect() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(QChar, separator);
    QFETCH(EngEncoding, encoding);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, refused);

    const ImportPreview preview = previewOf(bytes, ImportFormat::Delimited, fileName);
    // Separator and encoding are compared before the entries, because a wrong guess there would
    // spoil every entry and the first failure reported should point at the cause.
    QCOMPARE(preview.options().separator, separator);
    QCOMPARE(preview.options().encoding, encoding);
    QCOMPARE(preview.entries(), entriesOf(entries));
    QCOMPARE(RefusalLines(preview.refusals()), refused);
}

void TstCoreImport::refusesRowsWithTheirReasons() {
    const QString fifty(50, u'a');
    const QByteArray csv = "Lezione;Inglese;Traduzione;Critica\n"
                           "2;" +
                           fifty.toLatin1() +
                           ";ok;\n"
                           "2;" +
                           fifty.toLatin1() +
                           "b;troppo;\n"
                           // 48 characters as typed, 71 once every comma has its blank: kept
                           // as typed, as the .eng reader keeps it
                           "2;w(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w);lungo dopo;\n"
                           "3;;vuoto;\n"
                           "4;house;casa (abitazione;\n"
                           "25;tree;albero;\n"
                           "abc;sun;sole;\n"
                           "12345678901234567890123456789012345678901;moon;luna;\n"
                           // tidied it would be «a (b)», but a word is never this long
                           "1;a (b)" +
                           QByteArray(10000, ' ') +
                           "x;lungo;\n"
                           "1;to go(went,gone);andare;x\n";
    const ImportPreview preview = previewOf(csv);
    // Exactly 50 characters are accepted and 51 are not. The last row shows both normalisations of
    // a kept entry: «to go(went,gone)» gains its blanks and becomes «to go (went, gone)», and an x
    // in the mark column is stored as c.
    QCOMPARE(preview.entries(),
             entriesOf({"02|" + fifty + "|ok",
                        "02|w(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w)|lungo dopo",
                        "01|c|to go (went, gone)|andare"}));
    // A long lesson cell is cut for display: 41 digits were given, and 40 plus an ellipsis are
    // shown. The length in the last message is that of the text as typed, 5 + 10000 + 1 = 10006
    // characters, not of its tidied form.
    QCOMPARE(
        RefusalLines(preview.refusals()),
        QStringList(
            {"riga 3: il testo inglese ha 51 caratteri, più di 50",
             "riga 5: manca il testo inglese", "riga 6: usa male le parentesi o le virgole",
             "riga 7: la lezione «25» non è un numero da 1 a 20",
             "riga 8: la lezione «abc» non è un numero da 1 a 20",
             "riga 9: la lezione «1234567890123456789012345678901234567890…» non è un numero da 1 "
             "a 20",
             "riga 10: il testo inglese ha 10006 caratteri, più di 50"}));
    QCOMPARE(preview.refusals().at(1).kind, ImportRefusal::Kind::Empty);
    QCOMPARE(preview.refusals().at(2).kind, ImportRefusal::Kind::Brackets);
}

// The header column holds the cells expected back from headerRowTaken, and is empty when the first
// row has to be read as a word instead.
void TstCoreImport::firstRowNamesItsColumns_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("headerRow");
    QTest::addColumn<bool>("headerAlways");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("entries");
    // These bytes serve two rows of the table, once with the header option on and once off, so the
    // difference in the result comes from the option alone.
    const QByteArray twoRows = "english;mine\ndog;cane\n";
    QTest::newRow("English named, translation not")
        << twoRows << true << false << QStringList{"english", "mine"} << QStringList{"01|dog|cane"};
    // Here the header changes the meaning of the columns too: the translation is in column 0 and
    // English in column 1, so «cane,dog» must come out with dog as the English text. Capitals and
    // the question mark do not hinder recognition.
    QTest::newRow("translation named first, any case")
        << QByteArray("Traduzione,WORDS?\ncane,dog\n") << true << false
        << QStringList{"Traduzione", "WORDS?"} << QStringList{"01|dog|cane"};
    QTest::newRow("word and parola") << QByteArray("Word\tParola\ndog\tcane\n") << true << false
                                     << QStringList{"Word", "Parola"} << QStringList{"01|dog|cane"};
    // Short language codes are words too: alone they name nothing.
    QTest::newRow("it is a word") << QByteArray("it;esso\nis;è\n") << true << false << QStringList{}
                                  << QStringList{"01|it|esso", "01|is|è"};
    QTest::newRow("de is a word") << QByteArray("of;de\n") << true << false << QStringList{}
                                  << QStringList{"01|of|de"};
    // With the option off, even a row of recognisable names is data and becomes the first entry.
    QTest::newRow("no header asked for") << twoRows << false << false << QStringList{}
                                         << QStringList{"01|english|mine", "01|dog|cane"};
    // When a header is forced, its unknown names say nothing about the columns, so their roles
    // come from position and content: the 4 in the third column is still read as the lesson.
    QTest::newRow("header asked for, names unknown")
        << QByteArray("a;b;c\ndog;cane;4\n") << true << true << QStringList{"a", "b", "c"}
        << QStringList{"04|dog|cane"};
}

void TstCoreImport::firstRowNamesItsColumns() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, headerRow);
    QFETCH(bool, headerAlways);
    QFETCH(QStringList, header);
    QFETCH(QStringList, entries);
    ImportPreview preview = previewOf(bytes);
    // The options are taken from the loaded preview and only the two header flags are replaced.
    // Starting from a fresh ImportOptions would throw away the separator that was detected.
    ImportOptions o = preview.options();
    o.headerRow = headerRow;
    o.headerAlways = headerAlways;
    preview.setOptions(o);
    QCOMPARE(preview.headerRowTaken(), header);
    QCOMPARE(preview.entries(), entriesOf(entries));
    QVERIFY(preview.refusals().isEmpty());
}

void TstCoreImport::blankRowsAreSkippedNotRefused() {
    // A spreadsheet keeps the lesson of a row whose texts were cleared, and quotes empty cells.
    const ImportPreview preview = previewOf("dog;cane;3\n;;4\n\"\";\"  \"\n;gatto;5\ncat;gatto\n");
    // «gatto» with no English is a refusal, because one of its texts is there, while a row with
    // both texts empty is merely blank.
    QCOMPARE(preview.entries(), entriesOf({"03|dog|cane", "01|cat|gatto"}));
    QCOMPARE(RefusalLines(preview.refusals()), QStringList{"riga 4: manca il testo inglese"});
    QCOMPARE(preview.blankCount(), 2);
    // Rows with no text at all, as a spreadsheet saves its empty rows, are counted too; an
    // empty line is no row.
    const ImportPreview empty = previewOf("dog;cane\n;;\n\n ; \r\ncat;gatto\n;;\n");
    QCOMPARE(empty.entries(), entriesOf({"01|dog|cane", "01|cat|gatto"}));
    QVERIFY(empty.refusals().isEmpty());
    QCOMPARE(empty.blankCount(), 3);
}

// Options can be changed as often as the user likes on one preview, with no second load. The steps
// build on each other: o keeps the earlier changes, so each setOptions call passes the full set of
// options, not just the new one.
void TstCoreImport::changingSeparatorOrEncodingReadsAgain() {
    ImportPreview preview = previewOf("dog;cane\ncity;citt\xE0\n");
    QCOMPARE(preview.entries().size(), 2);
    ImportOptions o = preview.options();
    o.separator = u',';
    preview.setOptions(o);
    // Split at commas, each line is a single cell, so both rows lose their translation and move
    // from the entries to the refusals.
    QCOMPARE(preview.entries().size(), 0);
    QCOMPARE(preview.refusals().size(), 2); // one column: no translation
    o.separator = u';';
    o.encoding = EngEncoding::Utf8;
    preview.setOptions(o);
    // Forcing UTF-8 on the byte E0 does not fail the import; the byte shows up as the replacement
    // character, so a wrong choice is visible in the preview.
    QCOMPARE(preview.entries().at(1).myLanguage, QStringLiteral("citt\uFFFD"));
    // Swapping the roles and choosing a lesson recompute the rows without reading again.
    o.englishColumn = 1;
    o.translationColumn = 0;
    o.defaultLesson = 9;
    preview.setOptions(o);
    QCOMPARE(preview.entries().at(0), (VocabularyEntry{"09", " ", "cane", "dog"}));
}

void TstCoreImport::readsKvtmlLessonsAndCriticalMarks() {
    ImportPreview preview = previewOf(kvtmlFixture(), ImportFormat::Kvtml);
    QCOMPARE(preview.entries(), entriesOf({"01|dog|cane", "03|to go (went, gone)|andare",
                                           "02|c|cat & kitten|gatto", "01|tree|albero"}));
    // Entries are named as the trainer shows them, not by the XML's lines; the empty rows of
    // its table are no refusals.
    QCOMPARE(RefusalLines(preview.refusals()),
             QStringList({"voce «lonely»: manca la traduzione",
                          "voce con id «6»: manca il testo inglese"}));
    QCOMPARE(preview.blankCount(), 2);
    QCOMPARE(preview.countryCode(), std::optional<int>(1));
    QCOMPARE(preview.encodingName(), QStringLiteral("UTF-8"));
    // Setting the vocabulary after loading is enough to find the duplicates. The existing «dog» is
    // in lesson 04 and the one in the file in 01, so the lesson plays no part in the match.
    preview.setExisting(entriesOf({"04|dog|cane"}));
    QCOMPARE(preview.duplicates().size(), 1);
    QCOMPARE(preview.duplicates().at(0).place(), QStringLiteral("voce «dog»"));

    // A file whose first language is the translation still puts English in its place.
    QByteArray swapped = kvtmlFixture();
    // The order of the two replacements matters, since replace changes every occurrence: done the
    // other way round, the second call would also turn the newly written English into Deutsch. The
    // searched strings must match the fixture byte for byte, because replace does nothing when it
    // finds no match.
    swapped.replace("<name>English</name><locale>en</locale>",
                    "<name>Deutsch</name><locale>de</locale>");
    swapped.replace("<name>Italiano</name><locale>it</locale>",
                    "<name>English</name><locale>en</locale>");
    preview = previewOf(swapped, ImportFormat::Kvtml);
    QCOMPARE(preview.entries().at(0), (VocabularyEntry{"01", " ", "cane", "dog"}));
    QCOMPARE(preview.countryCode(), std::optional<int>(3));

    // What looks like markup but is not (quotes in a comment of the document type, a ">" and
    // quotes in a text, a CDATA section) is no attribute and no long text.
    QByteArray odd = kvtmlFixture();
    // These replacements too must keep matching the fixture exactly; otherwise the odd markup
    // never gets into the document.
    odd.replace("PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\"",
                "[ <!-- it's \"ours\" --> ]");
    odd.replace("<text>dog</text>", "<text><![CDATA[dog]]></text>");
    odd.replace("<text>cane</text>", "<text>'cane' > \"gatto\"</text>");
    preview = previewOf(odd, ImportFormat::Kvtml);
    QCOMPARE(preview.entries().at(0), (VocabularyEntry{"01", " ", "dog", "'cane' > \"gatto\""}));
}

// Builds 22 entries and 22 lessons with one entry each. The lessons all have the same name, so
// their number can only come from their position: w0 goes to lesson 1, w19 to lesson 20, and w20
// and w21 are refused one by one while the rest of the file is kept.
void TstCoreImport::kvtmlWithMoreThanTwentyLessonsRefusesTheRest() {
    QByteArray xml = "<kvtml version=\"2.0\"><entries>";
    QByteArray lessons = "<lessons>";
    for (int i = 0; i < 22; ++i) {
        xml += "\n<entry id=\"" + QByteArray::number(i) + "\"><translation id=\"0\"><text>w" +
               QByteArray::number(i) + "</text></translation><translation id=\"1\"><text>p" +
               QByteArray::number(i) + "</text></translation></entry>";
        lessons +=
            "<container><name>L</name><entry id=\"" + QByteArray::number(i) + "\"/></container>";
    }
    xml += "</entries>" + lessons + "</lessons></kvtml>";
    const ImportPreview preview = previewOf(xml, ImportFormat::Kvtml);
    QCOMPARE(preview.entries().size(), 20);
    QCOMPARE(preview.entries().at(19).lesson, QStringLiteral("20"));
    QCOMPARE(RefusalLines(preview.refusals()),
             QStringList({"voce «w20»: il file ha più di 20 lezioni (questa è la 21ª)",
                          "voce «w21»: il file ha più di 20 lezioni (questa è la 22ª)"}));
    QCOMPARE(preview.refusals().at(0).kind, ImportRefusal::Kind::TooManyLessons);
}

// The error column holds a part of the message, not all of it. Most of the rows go just past a
// limit, so changing a limit in the reader means changing both the repeat count and the number in
// the text here.
void TstCoreImport::unreadableKvtmlSaysWhy_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("broken XML") << QByteArray("<kvtml version=\"2.0\"><entries><entry>\n</kvtml>")
                                << "errore XML alla riga 2";
    QTest::newRow("KVTML 1") << QByteArray("<kvtml><e><o>dog</o><t>cane</t></e></kvtml>")
                             << "è un KVTML della versione 1: si leggono solo i KVTML 2.";
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><html/>")
                               << "non è un documento KVTML.";
    QTest::newRow("lessons nested without end")
        << "<kvtml version=\"2.0\"><lessons>" + QByteArray("<container>").repeated(200000) +
               QByteArray("</container>").repeated(200000) + "</lessons></kvtml>"
        << "lezioni una dentro l'altra per più di 100 livelli.";
    // What one element may hold.
    QByteArray attributes;
    // The loop runs from 0 to 100 inclusive, which makes 101 attributes, one more than allowed.
    // Their names differ because XML forbids repeating an attribute in one element.
    for (int i = 0; i <= 100; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    const QByteArray entries = "<kvtml version=\"2.0\">\n<entries>";
    QTest::newRow("an element of many attributes")
        << entries + "<entry id=\"1\"" + attributes + "/></entries></kvtml>"
        << "l'elemento alla riga 2 ha più di 100 attributi: non è un elenco di vocaboli.";
    const QByteArray text = "<entry id=\"1\"><translation id=\"0\"><text>";
    const QByteArray textEnd = "</text></translation></entry></entries></kvtml>";
    QTest::newRow("a long text")
        << entries + text + QByteArray(100001, 'a') + textEnd
        << "un testo alla riga 2 è lungo più di 100000 caratteri: non è un elenco di vocaboli.";
    QTest::newRow("a long attribute value")
        << entries + "<entry id=\"" + QByteArray(100001, 'a') + "\"/></entries></kvtml>"
        << "un testo alla riga 2 è lungo più di 100000 caratteri";
    // No single piece is longer than two characters, but together they make 2 × 50001 = 100002.
    // The limit must therefore hold for the sum of the pieces around the child elements, not for
    // each piece.
    QTest::newRow("a long text in pieces")
        << entries + text + QByteArray("aa<b/>").repeated(50001) + textEnd
        << "errore XML alla riga 2: un testo è lungo più di 100000 caratteri.";
    QTest::newRow("elements nested without end")
        << entries + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) +
               "</entries></kvtml>"
        << "errore XML alla riga 2: elementi uno dentro l'altro per più di 200 livelli.";
    QTest::newRow("a text's children nested without end")
        << entries + text + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) +
               textEnd
        << "elementi uno dentro l'altro per più di 200 livelli.";
    // Three full vocabularies would be 3 × 32767 = 98301 entries, which is still under the limit
    // of 100000.
    QTest::newRow("more entries than three vocabularies hold")
        << entries + QByteArray("<entry/>").repeated(100001) + "</entries></kvtml>"
        << "il documento ha più di 100000 voci, un vocabolario ne tiene al massimo 32767.";
    QTest::newRow("lessons naming too many entries")
        << "<kvtml version=\"2.0\"><lessons><container>" + QByteArray("<entry/>").repeated(200001) +
               "</container></lessons></kvtml>"
        << "le lezioni e i contenitori nominano più di 200000 voci.";
    QTest::newRow("more than a hundred languages")
        << "<kvtml version=\"2.0\"><identifiers>" + QByteArray("<identifier/>").repeated(101) +
               "</identifiers></kvtml>"
        << "il documento dichiara più di 100 lingue.";
    QTest::newRow("an entry of more than a hundred translations")
        << entries + "<entry>" + QByteArray("<translation/>").repeated(101) +
               "</entry></entries></kvtml>"
        << "una voce ha più di 100 traduzioni.";
    // Qt's explanation, with one full stop after it
    QTest::newRow("entities that grow without end")
        << QByteArray("<!DOCTYPE kvtml [<!ENTITY a \"aaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                      "<kvtml version=\"2.0\"><entries><entry><translation><text>&d;</text>"
                      "</translation></entry></entries></kvtml>")
        << "limit.";
}

// Goes through a real file rather than previewOf, because the opening line of the message is part
// of what is checked, and because the load is expected to fail.
void TstCoreImport::unreadableKvtmlSaysWhy() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.kvtml"));
    QVERIFY(writeFile(path, bytes));
    ImportPreview preview;
    QString message;
    QVERIFY(!preview.loadFile(path, message));
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile importare il file\r\n")),
             qPrintable(message));
    // The second condition catches a message built by adding a full stop to an explanation that
    // already ends with one.
    QVERIFY2(message.contains(error) && !message.endsWith(QLatin1String("..")),
             qPrintable(message));
}

void TstCoreImport::duplicatesAreListedNotDoubled() {
    ImportPreview preview = previewOf("dog,cane\ncat,gatto\nDog,cagnolino\n");
    preview.setExisting(entriesOf({"05|dog|cane domestico", "06|sun|sole"}));
    // «dog» is held back even though its known translation differs, so only the English text
    // decides. The comparison is case-sensitive: «Dog» counts as a new word.
    QCOMPARE(preview.entries(), entriesOf({"01|cat|gatto", "01|Dog|cagnolino"}));
    QCOMPARE(preview.duplicates().size(), 1);
    QCOMPARE(preview.duplicates().at(0).line, 1);
    QCOMPARE(preview.duplicates().at(0).entry.english, QStringLiteral("dog"));
    QVERIFY(preview.refusals().isEmpty());

    ImportOptions o = preview.options();
    o.includeDuplicates = true;
    preview.setOptions(o);
    // With duplicates included, the row held back before returns and all three are imported.
    QCOMPARE(preview.entries().size(), 3);
    preview.setExisting({});
    QVERIFY(preview.duplicates().isEmpty());
}

void TstCoreImport::fullVocabularyTakesNoMore() {
    ImportPreview preview = previewOf("a,b\nc,d\ne,f\n");
    // The vocabulary is filled to one short of the maximum, so only the first row fits. Its filler
    // word is in none of the three rows, which keeps duplicates out of the result.
    preview.setExisting(Entries(kMaxEntries - 1, VocabularyEntry{"01", " ", "x", "y"}));
    QCOMPARE(preview.entries().size(), 1);
    QCOMPARE(RefusalLines(preview.refusals()),
             QStringList({"riga 2: il vocabolario non può tenere più di 32767 voci",
                          "riga 3: il vocabolario non può tenere più di 32767 voci"}));
}

// A file of many bad rows or many known words lists the first of them and counts the rest.
void TstCoreImport::longListsAreCutAndCounted() {
    // Odd lines lack a translation and even lines repeat a known word, so the refusals and the
    // duplicates each pass the listing limit by 4.
    QByteArray csv;
    for (int i = 0; i < kListedLines + 4; ++i)
        csv += "alone\ndog,cane\n";
    ImportPreview preview = previewOf(csv);
    preview.setExisting(entriesOf({"05|dog|cane"}));
    QCOMPARE(preview.refusals().size(), kListedLines);
    QCOMPARE(preview.refusalCount(), kListedLines + 4);
    QCOMPARE(preview.refusalCount(ImportRefusal::Kind::Empty), kListedLines + 4);
    QCOMPARE(preview.refusalCount(ImportRefusal::Kind::Brackets), 0);
    const QStringList lines = RefusalLines(preview.refusals(), preview.refusalCount());
    QCOMPARE(lines.size(), kListedLines + 1);
    QCOMPARE(lines.at(kListedLines - 1),
             QStringLiteral("riga %1: manca la traduzione").arg(2 * kListedLines - 1));
    QCOMPARE(lines.constLast(), QStringLiteral("… e altre 4 righe"));
    QCOMPARE(preview.duplicates().size(), kListedLines);
    QCOMPARE(preview.duplicateCount(), kListedLines + 4);
    QVERIFY(preview.entries().isEmpty());

    ImportOptions o = preview.options();
    o.includeDuplicates = true;
    preview.setOptions(o);
    // The cut applies only to what is listed. Every repeated row is imported, also those beyond
    // the listing limit, and repeats within the file itself are not merged.
    QCOMPARE(preview.entries().size(), kListedLines + 4);
    QCOMPARE(preview.sourceRowCount(), 2 * (kListedLines + 4));
}

// Each format gets a different country code, so a reader that returned a fixed one would fail.
// Both CSV variants use the same file name, which leaves the separator to be found from the
// content.
void TstCoreImport::exportThenImportGivesTheSameVocabulary_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("country");
    QTest::newRow("CSV") << ExportFormat::Csv << "v.csv" << 2;
    QTest::newRow("TSV") << ExportFormat::Tsv << "v.tsv" << 3;
    QTest::newRow("KVTML") << ExportFormat::Kvtml << "v.kvtml" << 4;
    QTest::newRow("CSV for an Italian spreadsheet") << ExportFormat::CsvSemicolon << "v.csv" << 1;
}

void TstCoreImport::exportThenImportGivesTheSameVocabulary() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, fileName);
    QFETCH(int, country);
    // Each entry strains something: separators, quotes, brackets and markup inside the texts,
    // letters outside ASCII, and lengths of exactly 50. The 26 emoji take 52 UTF-16 units, so the
    // limit has to count characters, not units. Lessons come out of order and with gaps, and the
    // comparison expects both order and numbers back.
    const Entries entries = entriesOf({
        "03|c|to go (went, gone)|andare",
        "20|house, home|casa; dimora",
        "07|\"quoted\" word|parola \"tra virgolette\"",
        "07|c|café|caffè € <b>&amp;</b>",
        "12|x [note]|y",
        "03|dog|cane",
        "01|c|" + QString(50, u'z') + "|" + QString(50, u'é'),
        // kept as it stands by the reader, since tidying would make it 71 characters long
        "02|w(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w)|lungo",
        // 26 characters, 52 UTF-16 units
        "04|" + QString::fromUtf8("\xF0\x9F\x90\xB6").repeated(26) + "|cani",
    });
    const QByteArray bytes = FormatExport(entries, country, format, QStringLiteral("prova"));
    const ImportPreview preview = previewOf(
        bytes, format == ExportFormat::Kvtml ? ImportFormat::Kvtml : ImportFormat::Delimited,
        fileName);
    QVERIFY(preview.refusals().isEmpty());
    QCOMPARE(preview.entries(), entries);
    QCOMPARE(preview.countryCode(), std::optional<int>(country));
}

void TstCoreImport::writesCsvWithHeaderAndQuotes() {
    const QByteArray csv = FormatExport(
        entriesOf({"03|c|say \"hi\"|dire, parlare", "11|città|city"}), 1, ExportFormat::Csv);
    // Cells are quoted only where they need it, and inner quotes are doubled. A blank flag is
    // written as an empty cell, which is why the second row ends with a separator. This variant
    // has no BOM.
    QCOMPARE(csv, QByteArray("Inglese,Italiano,Lezione,Critica\r\n"
                             "\"say \"\"hi\"\"\",\"dire, parlare\",03,c\r\n"
                             "citt\xC3\xA0,city,11,\r\n"));
    // What a spreadsheet in an Italian locale opens as columns, accented letters and all.
    const QByteArray semicolons = FormatExport(
        entriesOf({"03|c|say; hi|dire, parlare", "11|città|city"}), 1, ExportFormat::CsvSemicolon);
    // This variant starts with a BOM. A comma still gets its cell quoted although the semicolon
    // separates here.
    QCOMPARE(semicolons, QByteArray("\xEF\xBB\xBFInglese;Italiano;Lezione;Critica\r\n"
                                    "\"say; hi\";\"dire, parlare\";03;c\r\n"
                                    "citt\xC3\xA0;city;11;\r\n"));
}

void TstCoreImport::refusesWhatAFormatCannotHold_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("message");
    QTest::newRow("tab in TSV") << ExportFormat::Tsv << "a\tb"
                                << "contiene una tabulazione";
    QTest::newRow("control character in KVTML")
        << ExportFormat::Kvtml << QStringLiteral("a\x01") << "contiene un carattere di controllo";
    // A line such as «01 c» reads as an entry without texts, which no import takes back.
    QTest::newRow("empty text") << ExportFormat::Csv << QString() << "ha un testo vuoto";
}

void TstCoreImport::refusesWhatAFormatCannotHold() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, english);
    QFETCH(QString, message);
    // The first entry is fine in every format, so the message must skip it and name lesson 04,
    // that of the second.
    const Entries entries = {{"01", " ", "fine", "bene"}, {"04", " ", english, "x"}};
    // The same texts are acceptable as CSV, which shows that the obstacle lies in the format and
    // not in the entry. The empty text is left out of this check because CSV refuses it as well.
    if (!english.isEmpty())
        QVERIFY(FindUnexportable(entries, ExportFormat::Csv).isEmpty());
    QVERIFY(
        FindUnexportable(entries, format).startsWith(QStringLiteral("La voce della lezione 04")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out"));
    // The target exists beforehand, so the last comparison can prove that a refused export leaves
    // the old content in place: entries must be checked before the file is opened for writing.
    QVERIFY(writeFile(path, "old"));
    QString error;
    QVERIFY(!WriteExportFile(path, entries, 0, format, error));
    QVERIFY2(error.contains(message) &&
                 error.contains(QStringLiteral("Non è stato scritto nulla.")),
             qPrintable(error));
    QCOMPARE(readFile(path), QByteArray("old"));
}

// A row of millions of separators would hold a cell for each, many times the file's size.
void TstCoreImport::refusesRowsOfTooManyColumns() {
    const QByteArray commas(1500, ',');
    // Three shapes of too wide a row: text followed by commas, commas alone, and a quoted cell
    // with a comma in it. The second has no text, yet it must be refused for its width and not
    // counted as blank. The good row after them shows that reading resumes at the next line.
    const QByteArray csv = "Inglese,Italiano\ndog,cane\na,b" + commas + "\n" + commas + "\n\"x,\"" +
                           commas + "\ncat,gatto\n";
    const ImportPreview preview = previewOf(csv);
    QCOMPARE(preview.entries(), entriesOf({"01|dog|cane", "01|cat|gatto"}));
    const QString reason = QStringLiteral(": ha più di 1000 colonne: non è una riga di un elenco "
                                          "di vocaboli");
    QCOMPARE(RefusalLines(preview.refusals()),
             QStringList({"riga 3" + reason, "riga 4" + reason, "riga 5" + reason}));
    QCOMPARE(preview.refusalCount(ImportRefusal::Kind::TooWide), 3);
    // The refused rows must not widen the table either: their more than 1500 cells stay out of the
    // column count.
    QVERIFY(preview.columnCount() <= 1000);
}

void TstCoreImport::refusesWhatIsNoWordList_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("null characters") << "nulls.csv"
                                     << "non sembra un elenco di testo: contiene caratteri nulli.";
    QTest::newRow("pipe") << "pipe.csv"
                          << "non è un file ordinario, ma una pipe o un dispositivo.";
    QTest::newRow("link to a device") << "zero.csv"
                                      << "non è un file ordinario, ma una pipe o un dispositivo.";
}

void TstCoreImport::refusesWhatIsNoWordList() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The name picks which kind of file is created. For the nulls the length 13 is given
    // explicitly (9 characters of text and 4 bytes after it), since QByteArray would otherwise
    // stop at the first null.
    if (name == QLatin1String("nulls.csv"))
        QVERIFY(writeFile(path, QByteArray("dog,cane\n\0\0\0\x01", 13)));
    else if (name == QLatin1String("pipe.csv"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    ImportPreview preview;
    QString error;
    // The kind of file has to be checked before any reading: opening a pipe that nobody writes to
    // would normally wait, and /dev/zero has no end. The link shows that its target is what
    // counts.
    QVERIFY(!preview.loadFile(path, error));
    QCOMPARE(error, QStringLiteral("Impossibile importare il file\r\n") +
                        QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + reason);
}

void TstCoreImport::exportLeavesAReadOnlyFileAlone() {
    // Permission bits do not stop root, so the refusal expected below could not be relied on
    // there.
    if (::geteuid() == 0)
        QSKIP("root may write every file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.csv"));
    QVERIFY(writeFile(path, "old"));
    // Only the file is made read-only; its directory stays writable. Writing a new file and
    // renaming it over the old one would be permitted by the system, so the exporter has to look
    // at the permissions of the target itself.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QString error;
    QVERIFY(!WriteExportFile(path, entriesOf({"01|dog|cane"}), 1, ExportFormat::Csv, error));
    QVERIFY2(error.endsWith(QStringLiteral("il file è di sola lettura.")), qPrintable(error));
    QCOMPARE(readFile(path), QByteArray("old"));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstCoreImport)
#include "tst_core_import.moc"
