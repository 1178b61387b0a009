/*
 * Builds small Anki packages in memory and checks what is read from them, what is refused and what
 * comes back after an export. AnkiPackage unpacks the bytes into types, notes, decks, reviews and
 * media; ImportPreview picks the fields and turns notes into entries; CollectAnkiExtras then
 * gathers the reviews and sounds of those entries, ready to be recorded or saved. The test class
 * has no fields, so each test loads its own package. Most tests work on the bytes alone, while
 * those on refusals also go through a file on disk.
 */
#include "core/ankiexport.h"
#include "core/ankiimport.h"
#include "core/ankipackage.h"
#include "core/ankitext.h"
#include "core/importpreview.h"
#include "core/recordings.h"
#include "core/reviewgrade.h"
#include "support/ankifixture.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace anki_fixture;

namespace {
// Each note points at its type by one of these ids, so they only have to differ from each other.
const qint64 kBasic = 1001, kCloze = 1002, kReversed = 1003;

// A small deck as students share them: a Basic type with the English on the front, a type
// whose fields are named otherwise and hold the English second, a cloze note, HTML in the
// fields, a sound, two decks and a few answers.
Collection sample() {
    Collection c;
    // The true marks the cloze type. The type "Vocabolo" has three fields with the English second,
    // so neither its place nor the number of fields gives it away.
    c.types = {
        {kBasic, QStringLiteral("Basic"), {QStringLiteral("Front"), QStringLiteral("Back")}},
        {kCloze, QStringLiteral("Cloze"), {QStringLiteral("Text"), QStringLiteral("Extra")}, true},
        {kReversed,
         QStringLiteral("Vocabolo"),
         {QStringLiteral("Parola"), QStringLiteral("Word"), QStringLiteral("Note")}}};
    // Anki parts nested decks with "::". No note is in "Default", and it must therefore not become
    // a lesson.
    c.decks = {{1, QStringLiteral("Default")},
               {20, QStringLiteral("Inglese::Animali")},
               {30, QStringLiteral("Inglese::Casa")}};
    // A note is its id, its type, its fields, its deck and perhaps its tags. The spaces around
    // "critica" must not reach the tag that is read.
    c.notes = {
        {100, kBasic, {QStringLiteral("<b>dog</b>[sound:dog.mp3]"), QStringLiteral("cane")}, 20},
        {101,
         kBasic,
         {QStringLiteral("cat&nbsp;<div>(pet)</div>"), QStringLiteral("gatto<br>")},
         20},
        {102, kCloze, {QStringLiteral("{{c1::house}}"), QString()}, 30},
        {103,
         kReversed,
         {QStringLiteral("tavolo"), QStringLiteral("table"), QStringLiteral("x")},
         30,
         QStringLiteral(" critica ")},
    };
    // An answer is its time in milliseconds, the note, the ease from 1 to 4, the milliseconds
    // taken and perhaps the card. The times are a day apart, 86400000 ms. Three answers belong to
    // "dog", one to "cat" and one, on the second card, to "table".
    c.answers = {{1600000000000, 100, 1, 12000},
                 {1600086400000, 100, 3, 6000},
                 {1600172800000, 100, 4, 2000},
                 {1600259200000, 101, 2, 7000},
                 {1600345600000, 103, 3, 5000, 1}};
    return c;
}

// A database that is not a collection: another program's, under the package's names.
QByteArray otherDatabase() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // A sound SQLite file with no table of notes, so the refusal must come from what it holds and
    // not from its format.
    exec(db, "CREATE TABLE people (name text); INSERT INTO people VALUES ('Ada');");
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    // The buffer belongs to SQLite and is released just below, so the bytes are copied into the
    // QByteArray first.
    const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return out;
}

// Only ever compared byte for byte, so it does not have to be playable.
const QByteArray kDogSound = QByteArrayLiteral("ID3 not really an mp3");
} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name without it, which
// then runs once for each row.
class AnkiTest : public QObject {
    Q_OBJECT

private slots:
    void fieldText_data();
    void fieldText();
    void soundNames();
    void readsEveryVersion_data();
    void readsEveryVersion();
    void prefersTheNewestCollection();
    void previewGuessesFieldsAndTakesDecksAsLessons();
    void guessesTheFields_data();
    void guessesTheFields();
    void fieldsChosenByNameOrNumber_data();
    void fieldsChosenByNameOrNumber();
    void manyDecksGoIntoOneLesson();
    void reviewsKeepTheirGrade_data();
    void reviewsKeepTheirGrade();
    void refusesBadPackages_data();
    void refusesBadPackages();
    void readsAnkisOwnPackages_data();
    void readsAnkisOwnPackages();
    void recordingNamesAreSafe_data();
    void recordingNamesAreSafe();
    void exportImportRoundTrip();
};

void AnkiTest::fieldText_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addRow("plain") << "dog"
                           << "dog";
    QTest::addRow("nested tags") << "<div><b>big <i>dog</i></b></div>"
                                 << "big dog";
    // Line breaks and blocks leave a space, or "run" and "(ran" would be joined. Inline tags, as
    // in the row above, leave nothing.
    QTest::addRow("line breaks are spaces") << "to run<br>(ran, run)<div>x</div>"
                                            << "to run (ran, run) x";
    // Named, decimal and hexadecimal forms are all decoded, and a non-breaking space becomes a
    // plain one. The "3" in escaped angle brackets has to come out with them, not be taken for a
    // tag and dropped.
    QTest::addRow("entities") << "caf&eacute; &amp; t&egrave;&nbsp;&lt;3&gt; &#233;&#x4E2D;"
                              << "café & tè <3> é中";
    QTest::addRow("unknown entity kept") << "a &bogus; b"
                                         << "a &bogus; b";
    QTest::addRow("sound and image left out") << "dog [sound:dog.mp3]<img src=\"dog.jpg\">"
                                              << "dog";
    // The content of style and script goes with the tags, and nothing takes its place: "x" and "w"
    // end up side by side.
    QTest::addRow("style, script, comment") << "<style>b{}</style>x<script>y()</script><!-- z -->w"
                                            << "xw";
    QTest::addRow("white space runs") << "  a \n\t b  "
                                      << "a b";
    QTest::addRow("a lone <") << "a < b"
                              << "a < b";
    // Zero, half of a surrogate pair and a number past U+10FFFF stand for no character, so the
    // text stays as it was written.
    QTest::addRow("bad numeric") << "&#0;&#xD800;&#99999999;"
                                 << "&#0;&#xD800;&#99999999;";
    // Marks that never end are text, however many and wherever a later one ends.
    QTest::addRow("lone marks") << "1 < 2 < 3 & 4 [sound:x [sound:y"
                                << "1 < 2 < 3 & 4 [sound:x [sound:y";
    // Names of ten and of eleven letters, neither of them known. Both are kept, and the real
    // entity after them is still decoded.
    QTest::addRow("an entity as long as any") << "&abcdefghij; &abcdefghijk; &amp;"
                                              << "&abcdefghij; &abcdefghijk; &";
}

void AnkiTest::fieldText() {
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(AnkiFieldText(html), text);
}

void AnkiTest::soundNames() {
    // Names come in the order they appear. Spaces are kept, entities are decoded and an empty name
    // is left out.
    QCOMPARE(AnkiSoundNames(u"[sound:a b.mp3]x[sound:R&amp;B.ogg][sound:]"),
             (QStringList{"a b.mp3", "R&B.ogg"}));
    // The extension decides, in capitals or not.
    QVERIFY(IsPlayableRecording("X.MP3") && IsPlayableRecording("x.ogg") &&
            IsPlayableRecording("x.wav") && !IsPlayableRecording("x.jpg"));
}

void AnkiTest::readsEveryVersion_data() {
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("schema");
    QTest::addColumn<QString>("collection");
    const QVector<std::pair<QString, QByteArray>> media{{"dog.mp3", kDogSound}};
    // The two older names hold the same schema, 11; the newest package has schema 18 and is
    // compressed with zstd.
    QTest::addRow("anki2") << legacyPackage(sample(), "collection.anki2", media) << 11
                           << "collection.anki2";
    QTest::addRow("anki21") << legacyPackage(sample(), "collection.anki21", media) << 11
                            << "collection.anki21";
    QTest::addRow("anki21b") << latestPackage(sample(), media) << 18 << "collection.anki21b";
}

void AnkiTest::readsEveryVersion() {
    QFETCH(QByteArray, package);
    QFETCH(int, schema);
    QFETCH(QString, collection);
    AnkiPackage p;
    QString error;
    QVERIFY2(AnkiPackage::ReadBytes(package, p, error), qPrintable(error));
    QCOMPARE(p.schema, schema);
    QCOMPARE(p.collectionName, collection);
    QCOMPARE(p.types.size(), 3);
    QCOMPARE(p.types[0].fields, (QStringList{"Front", "Back"}));
    QVERIFY(p.types[1].cloze && !p.types[0].cloze);
    QCOMPARE(p.types[2].fields.size(), 3);
    QCOMPARE(p.notes.size(), 4);
    // The package hands over the fields as stored, tags and sound marks included. Cleaning them is
    // left to the preview.
    QCOMPARE(p.fieldsOf(p.notes[0]), (QStringList{"<b>dog</b>[sound:dog.mp3]", "cane"}));
    // The empty second field must still be there, or the numbers of the fields would no longer
    // match those of the type.
    QCOMPARE(p.fieldsOf(p.notes[2]), (QStringList{"{{c1::house}}", ""}));
    // A note has the id of its deck; the name is looked up in the package's table of decks.
    QCOMPARE(p.decks.value(p.notes[3].deck), QStringLiteral("Inglese::Casa"));
    QCOMPARE(p.notes[3].tags, QStringList{"critica"});
    QCOMPARE(p.reviewCount, 5);
    const QVector<AnkiReview> dog = p.reviews.value(100);
    // Reviews are grouped by note: three of the five are for note 100, oldest first.
    QCOMPARE(dog.size(), 3);
    QCOMPARE(dog[0].whenMs, 1600000000000);
    QCOMPARE(dog[0].ease, 1);
    QCOMPARE(dog[2].timeMs, 2000);
    // Cards are counted from 0, so 1 is the second card of the note.
    QCOMPARE(p.reviews.value(103).at(0).cardOrd, 1);
    QCOMPARE(p.mediaNames, QStringList{"dog.mp3"});
    QByteArray sound;
    QVERIFY2(p.readMedia("dog.mp3", sound, error), qPrintable(error));
    QCOMPARE(sound, kDogSound);
    // A name the package does not list is a failure, not an empty sound.
    QVERIFY(!p.readMedia("cat.mp3", sound, error));
}

void AnkiTest::prefersTheNewestCollection() {
    // The stub beside the real collection holds one note; the real one four.
    AnkiPackage p;
    QString error;
    QVERIFY2(AnkiPackage::ReadBytes(latestPackage(sample()), p, error), qPrintable(error));
    // Reading the stub by mistake would give 1 here.
    QCOMPARE(p.notes.size(), 4);
    // Without the stub, and without meta or a media list, it is read all the same.
    const QByteArray bare = zipOf({{"collection.anki21b", zstd(database(sample(), 18))}});
    QVERIFY2(AnkiPackage::ReadBytes(bare, p, error), qPrintable(error));
    QCOMPARE(p.schema, 18);
}

void AnkiTest::previewGuessesFieldsAndTakesDecksAsLessons() {
    ImportPreview preview;
    QString error;
    QVERIFY2(preview.loadBytes(latestPackage(sample(), {{"dog.mp3", kDogSound}}),
                               ImportFormat::Anki, error),
             qPrintable(error));
    // Basic: the front; "Vocabolo": the field named Word, whatever its place.
    QCOMPARE(preview.ankiFields().at(0), (AnkiFieldChoice{0, 1}));
    // The choices follow the order of the types. The cloze type is at index 1, so "Vocabolo" is at
    // 2.
    QCOMPARE(preview.ankiFields().at(2).english, 1);
    QCOMPARE(preview.ankiDecks(), (QStringList{"Inglese::Animali", "Inglese::Casa"}));
    // The first deck becomes lesson 01 and the second 02, and the tag "critica" becomes the mark
    // "c". The cloze note gives no entry, and the HTML and sound mark are gone from the words.
    QCOMPARE(preview.entries(), (QVector<VocabularyEntry>{{"01", " ", "dog", "cane"},
                                                          {"01", " ", "cat (pet)", "gatto"},
                                                          {"02", "c", "table", "tavolo"}}));
    QCOMPARE(preview.refusalCount(ImportRefusal::Kind::NotAWord), 1);
    // Notes are counted from 1 in the order of the package, so the cloze note, third in the list,
    // is number 3.
    QCOMPARE(preview.refusals().at(0).text(),
             QStringLiteral("nota 3 «{{c1::house}}»: è una nota con lacune (cloze), non una "
                            "coppia di parole"));
    QCOMPARE(preview.separatorName(), QStringLiteral("nessuno (pacchetto Anki)"));

    AnkiImportExtras extras;
    QVERIFY2(CollectAnkiExtras(preview, extras, error), qPrintable(error));
    // The extras line up with the entries: 0 is "dog", 1 "cat" and 2 "table". All five answers
    // belong to these three, and only "dog" has a sound.
    QCOMPARE(extras.reviewCount, 5);
    QCOMPARE(extras.recordingCount, 1);
    QCOMPARE(extras.words.at(0).soundBytes, kDogSound);
    // The card that asks the "Word" field of "Vocabolo" is its second: a test from English.
    QCOMPARE(extras.words.at(2).reviews.at(0).kind, 0);
    // For "dog" the English is the first field, so it is the first card, ordinal 0, that asks from
    // English. The same kind therefore comes from different ordinals, depending on where the
    // English is.
    QCOMPARE(extras.words.at(0).reviews.at(0).kind, 0);

    // With a vocabulary already holding "dog", it counts as a duplicate.
    preview.setExisting({{"01", " ", "dog", "cane"}});
    QCOMPARE(preview.duplicateCount(), 1);
    // Of the three rows, the one for "dog" goes and two remain to be imported.
    QCOMPARE(preview.rows().size(), 2);
}

// Each row leaves one clue to decide: the name of a field, the alphabet of its text, the accents
// or, failing these, its place.
void AnkiTest::guessesTheFields_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("english");
    QTest::addColumn<int>("translation");
    QTest::addRow("by name") << QStringList{"Italiano", "English"} << QStringList{"cane", "dog"}
                             << 1 << 0;
    // Neither name says which field is English; the Latin letters of "dog" do.
    QTest::addRow("by its letters")
        << QStringList{"Kanji", "Meaning"} << QStringList{"犬", "dog"} << 1 << 0;
    QTest::addRow("Cyrillic first")
        << QStringList{"A", "B"} << QStringList{"собака", "<b>dog</b>"} << 1 << 0;
    QTest::addRow("plain letters both: the front")
        << QStringList{"Front", "Back"} << QStringList{"dog", "cane"} << 0 << 1;
    // "Notes" comes first but is empty, so the translation is the next field that has text.
    QTest::addRow("named English, translation the first with text")
        << QStringList{"Notes", "Russian", "Word"} << QStringList{"", "собака", "dog"} << 2 << 1;
    QTest::addRow("accents mark the other language")
        << QStringList{"X", "Y"} << QStringList{"perché città", "why town"} << 1 << 0;
}

void AnkiTest::guessesTheFields() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(int, english);
    QFETCH(int, translation);
    Collection c;
    c.types = {{1, "T", names}};
    // One note of one type, so the text of this note is all the guess can go on besides the names.
    c.notes = {{1, 1, texts}};
    ImportPreview preview;
    QString error;
    QVERIFY(preview.loadBytes(legacyPackage(c, "collection.anki2"), ImportFormat::Anki, error));
    QCOMPARE(preview.ankiFields().at(0), (AnkiFieldChoice{english, translation}));
}

void AnkiTest::fieldsChosenByNameOrNumber_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("firstEnglish"); // of the first note, or the error's start
    // The English is named first and the translation second, in any mix of capitals. Swapping the
    // two fields makes "cane" the English of the first note.
    QTest::addRow("by name") << "back,front"
                             << "cane";
    // Fields are numbered from 1, so "2,1" asks for the same swap.
    QTest::addRow("by number") << "2,1"
                               << "cane";
    QTest::addRow("one part") << "Front"
                              << "--fields vuole due campi";
    QTest::addRow("no such field") << "Inglese,Italiano"
                                   << "--fields Inglese,Italiano: nessun";
    QTest::addRow("the same twice") << "1,1"
                                    << "--fields: l'inglese e la traduzione";
}

void AnkiTest::fieldsChosenByNameOrNumber() {
    QFETCH(QString, names);
    QFETCH(QString, firstEnglish);
    ImportPreview preview;
    QString error;
    QVERIFY(
        preview.loadBytes(legacyPackage(sample(), "collection.anki2"), ImportFormat::Anki, error));
    // One column serves both outcomes. A row that should fail but succeeds is caught as well,
    // because its error text cannot equal the English of the first note.
    if (ChooseAnkiFields(preview, names, error)) {
        QCOMPARE(preview.rows().at(0).entry.english, firstEnglish);
    } else {
        QVERIFY2(error.startsWith(firstEnglish), qPrintable(error));
        // A refused choice leaves the guess made when the package was loaded.
        QCOMPARE(preview.rows().at(0).entry.english, QStringLiteral("dog"));
    }
}

void AnkiTest::manyDecksGoIntoOneLesson() {
    Collection c;
    c.types = {{kBasic, "Basic", {"Front", "Back"}}};
    // Twenty-one decks with one note each, one more than the twenty lessons there can be.
    for (int i = 1; i <= 21; ++i) {
        c.decks.append({100 + i, QStringLiteral("Mazzo %1").arg(i)});
        c.notes.append({i, kBasic, {QStringLiteral("word%1").arg(i), "parola"}, 100 + i});
    }
    ImportPreview preview;
    QString error;
    QVERIFY(preview.loadBytes(legacyPackage(c, "collection.anki2"), ImportFormat::Anki, error));
    QVERIFY(!preview.ankiDecksAsLessons());
    // Giving up the decks as lessons must not lose any word.
    QCOMPARE(preview.rows().size(), 21);
    for (const ImportRow& r : preview.rows())
        QCOMPARE(r.entry.lesson, QStringLiteral("01"));
    QCOMPARE(preview.ankiDeckNote(),
             QStringLiteral("il pacchetto ha 21 mazzi, più di 20 "
                            "lezioni: tutte le voci vanno nella lezione 1"));
}

// An imported time is moved only as far as its grade needs. A hard answer of 2 s becomes 10, a
// good one of 1 s becomes 4 and an easy one of 8 s becomes 3, while times that already suit the
// grade stay as they are.
void AnkiTest::reviewsKeepTheirGrade_data() {
    QTest::addColumn<int>("ease");
    QTest::addColumn<int>("timeMs");
    QTest::addColumn<int>("seconds");
    QTest::addRow("again") << 1 << 15000 << 15;
    QTest::addRow("hard, slow") << 2 << 30000 << 30;
    QTest::addRow("hard, quick") << 2 << 2000 << 10;
    QTest::addRow("good, quick") << 3 << 1000 << 4;
    QTest::addRow("good") << 3 << 6000 << 6;
    QTest::addRow("easy, slow") << 4 << 8000 << 3;
    QTest::addRow("easy") << 4 << 2500 << 2;
}

void AnkiTest::reviewsKeepTheirGrade() {
    QFETCH(int, ease);
    QFETCH(int, timeMs);
    QFETCH(int, seconds);
    const Review r = ReviewFromAnki({1600000000123, ease, 1, timeMs, 0}, true);
    // The values of the grades must stay 1 to 4, in Anki's own order from again to easy.
    QCOMPARE(int(r.grade()), ease);
    QCOMPARE(r.seconds, seconds);
    // Milliseconds become whole seconds: 1600000000123 is 1600000000.
    QCOMPARE(r.when, 1600000000);
    QCOMPARE(GradeName(r.grade()),
             (QStringList{"ancora", "difficile", "bene", "facile"}.at(ease - 1)));
}

void AnkiTest::refusesBadPackages_data() {
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("reason");
    const Collection c = sample();
    QTest::addRow("not a zip") << QByteArray("hello;ciao\n") << "non è un pacchetto Anki: non è";
    QTest::addRow("another program's zip")
        << zipOf({{"content.xml", "<x/>"}, {"mimetype", "application/foo"}})
        << "non è un pacchetto Anki: non contiene";
    QTest::addRow("not SQLite") << zipOf({{"collection.anki2", QByteArray(4096, 'x')}})
                                << "la raccolta del pacchetto non è un database SQLite";
    // The first 4096 bytes, with SQLite's header, are left whole. The file still looks like a
    // database, and the damage shows only when its content is read.
    QByteArray damaged = database(c, 11);
    for (qsizetype i = 4096; i < damaged.size(); i += 97)
        damaged[i] = char(0x5a);
    QTest::addRow("damaged db") << zipOf({{"collection.anki2", damaged}})
                                << "la raccolta del pacchetto è un database danneggiato";
    // The first 300 bytes only: the stream begins well and breaks off.
    QTest::addRow("truncated zstd")
        << zipOf({{"collection.anki21b", zstd(database(c, 18)).left(300)}})
        << "il pacchetto è danneggiato";
    QTest::addRow("SQLite of another program") << zipOf({{"collection.anki2", otherDatabase()}})
                                               << "non è una raccolta Anki (mancano le note)";
    // Climbing out, a subfolder, an absolute path, the parent folder itself and a backslash. One
    // such name is enough to refuse the whole package.
    for (const char* name : {"../evil.mp3", "sub/dog.mp3", "/etc/passwd", "..", "a\\b.mp3"})
        QTest::addRow("media named %s", name)
            << legacyPackage(c, "collection.anki2", {{QString::fromLatin1(name), "x"}})
            << "il pacchetto nomina un file";
    // The newest packages list their media in another format, so the same rule is tested there on
    // its own.
    QTest::addRow("media named .. in a new package")
        << latestPackage(c, {{"../x.mp3", "x"}}) << "il pacchetto nomina un file";
    // 40 MB of zeros deflate to a few tens of kilobytes.
    QByteArray bomb = database(c, 11);
    // Added after a complete database, so what is refused is the size it unpacks to and not its
    // content.
    bomb.append(QByteArray(40 << 20, '\0'));
    QTest::addRow("zip bomb") << zipOf({{"collection.anki2", bomb}})
                              << "il pacchetto si espande troppo";
    // The same bytes through zstd, which has to be limited separately from the zip's own
    // compression.
    QTest::addRow("zstd bomb") << zipOf({{"collection.anki21b", zstd(bomb)}})
                               << "il pacchetto si espande troppo";
    Collection wide = c;
    // Ten times the limit of 1000 fields.
    wide.notes[0].fields = QStringList(10000, QStringLiteral("x"));
    QTest::addRow("10,000 fields")
        << legacyPackage(wide, "collection.anki2") << "una nota del pacchetto ha più di 1000 campi";
    Collection longField = c;
    // Letters that do not repeat, or the package would be refused as a bomb first.
    QString noise(int(AnkiPackage::kMaxFieldBytes) + 1, u'a');
    // A fixed seed gives the same letters on every run. The product wraps at 32 bits, which is
    // well defined for an unsigned type; the first step gives 1103527590, and modulo 26 that is
    // 22, the letter "w".
    quint32 seed = 1;
    for (QChar& ch : noise)
        ch = QChar(u'a' + (seed = seed * 1103515245 + 12345) % 26);
    longField.notes[0].fields[1] = noise;
    QTest::addRow("a field too long") << legacyPackage(longField, "collection.anki2")
                                      << "un campo del pacchetto è più lungo di 4 MB";
    // Past what SQLite is let to hand over at all: refused for the same reason.
    noise = noise.repeated(9);
    Collection hugeField = c;
    hugeField.notes[0].fields[1] = noise;
    QTest::addRow("a field of 36 MB") << legacyPackage(hugeField, "collection.anki2")
                                      << "un campo del pacchetto è più lungo di 4 MB";
    // The collection itself is good; the number in meta is what gets the package refused.
    QTest::addRow("unknown version")
        << zipOf({{"collection.anki21b", zstd(database(c, 18))}, {"meta", pbVarint(1, 7)}})
        << "il pacchetto è di una versione";
    // Here too the collection is good, and the list of media alone is broken.
    QTest::addRow("bad media list")
        << zipOf({{"collection.anki2", database(c, 11)}, {"media", "{not json"}})
        << "il pacchetto è danneggiato (elenco";
}

void AnkiTest::refusesBadPackages() {
    QFETCH(QByteArray, package);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.apkg");
    // Goes through a file on disk, alone in its folder, so that anything unpacked beside it would
    // be noticed.
    QVERIFY(writeFile(path, package));
    ImportPreview preview;
    QString error;
    QVERIFY(!preview.loadFile(path, error));
    QVERIFY2(error.startsWith(QStringLiteral("Impossibile importare il file\r\n")),
             qPrintable(error));
    // The message is in lines parted by CR LF. Section 2 skips the first two, and the reason
    // starts the third.
    QVERIFY2(error.section(QStringLiteral("\r\n"), 2).startsWith(reason), qPrintable(error));
    // Nothing was written beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"bad.apkg"});
}

void AnkiTest::readsAnkisOwnPackages_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("sound");
    QTest::addRow("update1") << "update1.apkg" << QStringList{"hello", "world"} << "";
    QTest::addRow("update2") << "update2.apkg" << QStringList{"goodbye", "world"} << "";
    QTest::addRow("diffmodels2") << "diffmodels2-1.apkg" << QStringList{"front", "back"} << "";
    QTest::addRow("diffmodeltemplates")
        << "diffmodeltemplates-1.apkg" << QStringList{"question?", "answer!"} << "";
    QTest::addRow("media") << "media.apkg" << QStringList{"[sound:foo.wav]", ""} << "foo.wav";
}

void AnkiTest::readsAnkisOwnPackages() {
    QFETCH(QString, file);
    QFETCH(QStringList, fields);
    QFETCH(QString, sound);
    // Anki's own packages, read where they are and never copied into the project.
    QString path;
    // The second place is tried only if the file is not in the first; path keeps the last one
    // tried.
    for (const char* up : {"/../", "/../../"}) // a clone, or a worktree in a folder of them
        if (path.isEmpty() || !QFileInfo::exists(path))
            path = QStringLiteral(QUARVELO_SOURCE_DIR) + QLatin1String(up) +
                   QStringLiteral("shared/fixtures/anki/") + file;
    // Skipped and not failed: a checkout without these packages can still pass the rest.
    if (!QFileInfo::exists(path))
        QSKIP("Anki's sample packages are not beside the repository");
    AnkiPackage p;
    QString error;
    QVERIFY2(AnkiPackage::Read(path, p, error), qPrintable(error));
    QCOMPARE(p.notes.size(), 1);
    QCOMPARE(p.fieldsOf(p.notes[0]), fields);
    ImportPreview preview;
    QVERIFY2(preview.loadFile(path, error), qPrintable(error));
    // A row with a sound expects no entry at all; the others expect one, in lesson 01 and without
    // a mark.
    if (sound.isEmpty()) {
        QCOMPARE(preview.entries(), (QVector<VocabularyEntry>{{"01", " ", fields[0], fields[1]}}));
    } else {
        // A card that only plays a sound gives no words; its sound is in the package.
        QCOMPARE(preview.entries().size(), 0);
        // With the sound mark taken out both fields are empty, so the note counts as blank, not as
        // refused.
        QCOMPARE(preview.blankCount(), 1);
        QCOMPARE(AnkiSoundNames(p.fieldsOf(p.notes[0]).at(0)), QStringList{sound});
        QByteArray bytes;
        QVERIFY2(p.readMedia(sound, bytes, error), qPrintable(error));
        QCOMPARE(bytes, QByteArray("abc\n"));
    }
}

void AnkiTest::recordingNamesAreSafe_data() {
    QTest::addColumn<QString>("english");
    // How the file name begins. A text that can be used as it is gives the whole name; one that
    // had to be changed is followed by a dash and something more.
    QTest::addColumn<QString>("name");
    QTest::addRow("plain") << "dog"
                           << "dog.mp3";
    QTest::addRow("spaces and signs") << "to run (ran, run)"
                                      << "to run (ran, run).mp3";
    QTest::addRow("accents") << "café"
                             << "café.mp3";
    // The slash would otherwise make a folder of "and".
    QTest::addRow("slash") << "and/or"
                           << "and_or-";
    // Both dots and the slash are replaced, giving three underscores.
    QTest::addRow("dots") << "../x"
                          << "___x-";
    QTest::addRow("question") << "why?"
                              << "why_-";
}

void AnkiTest::recordingNamesAreSafe() {
    QFETCH(QString, english);
    QFETCH(QString, name);
    // The extension is given in capitals and must come out in small letters.
    const QString made = Recordings::FileName(english, "MP3");
    QVERIFY2(made.startsWith(name), qPrintable(made));
    // No slash and no dot at the start, so the name stays in its folder and is not a hidden file.
    QVERIFY(made.endsWith(".mp3") && !made.contains('/') && !made.startsWith('.'));
    // Two texts made the same are told apart.
    QVERIFY(Recordings::FileName("a/b", "mp3") != Recordings::FileName("a_b", "mp3"));
}

void AnkiTest::exportImportRoundTrip() {
    QTemporaryDir dir;
    const QString vocabulary = dir.filePath("lista.eng");
    // Chosen for what could be lost on the way: a mark, characters that HTML escapes, an accent,
    // and lessons with gaps between them up to 20.
    const QVector<VocabularyEntry> entries{{"01", " ", "dog", "cane"},
                                           {"01", "c", "R&B <music>", "R&B (musica)"},
                                           {"04", " ", "to run (ran, run)", "correre"},
                                           {"20", " ", "café", "caffè"}};
    WordMemory memory;
    const qint64 t = 1700000000;
    // The first three values are the time in seconds, the direction (0 from English, 1 to English)
    // and the seconds taken. Two of the four entries get no review.
    memory.record(entries[0], Review{t, 0, 2, 10, 0, false});             // easy
    memory.record(entries[0], Review{t + 86400, 1, 6, 10, 0, false});     // good, to English
    memory.record(entries[0], Review{t + 86400 * 5, 0, 5, 10, 1, false}); // hard
    memory.record(entries[2], Review{t + 86400 * 2, 0, 10, 10, 0, true}); // again
    QString error;
    const QByteArray dogSound = QByteArrayLiteral("RIFF fake wave");
    // Recordings are found from the path of the vocabulary. The .eng file itself is never written
    // in this test; only its name is used.
    QVERIFY2(Recordings::Save(vocabulary, "dog", "wav", dogSound, error), qPrintable(error));

    // The input holds a pointer to the memory, which must outlive the call. The time of export is
    // fixed here and used again at the end, where the two packages have to be equal.
    AnkiExportInput input{entries, &memory, vocabulary, "lista", t + 86400 * 10};
    QByteArray package;
    AnkiExportReport report;
    QVERIFY2(FormatAnkiPackage(input, package, error, &report), qPrintable(error));
    QCOMPARE(report.notes, 4);
    QCOMPARE(report.reviews, 4);
    QCOMPARE(report.recordings, 1);

    ImportPreview preview;
    QVERIFY2(preview.loadBytes(package, ImportFormat::Anki, error), qPrintable(error));
    // The exported names say which field is English, so the import does not have to judge by the
    // text.
    QCOMPARE(preview.ankiPackage()->types.at(0).fields, (QStringList{"English", "Italiano"}));
    QCOMPARE(preview.ankiDecks(),
             (QStringList{"lista::Lezione 01", "lista::Lezione 04", "lista::Lezione 20"}));
    // Lessons 04 and 20 come back as themselves. Numbering the decks by their place, as with the
    // sample above, would have given 02 and 03.
    QCOMPARE(preview.entries(), entries);
    AnkiImportExtras extras;
    QVERIFY2(CollectAnkiExtras(preview, extras, error), qPrintable(error));
    QCOMPARE(extras.recordingCount, 1);
    QCOMPARE(extras.words.at(0).soundBytes, dogSound);

    // The reviews come back with their times, grades and directions, and the clean answers
    // with their seconds.
    const QString copy = dir.filePath("copia.eng");
    WordMemory back;
    RecordAnkiReviews(extras, back);
    // Words without reviews are not added to the memory.
    QCOMPARE(back.size(), 2);
    // A reference into the memory: nothing may be recorded in it while this is in use.
    const WordRecord& dog = back.word(back.indexOf(entries[0]));
    QCOMPARE(dog.reviews.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Review& was = memory.word(memory.indexOf(entries[0])).reviews[i];
        QCOMPARE(dog.reviews[i].when, was.when);
        QCOMPARE(dog.reviews[i].grade(), was.grade());
        QCOMPARE(dog.reviews[i].kind, was.kind);
    }
    // The third review is left out here: it was hard at 5 s, and a time too short for its grade
    // may be raised on import.
    QCOMPARE(dog.reviews[0].seconds, 2);
    QCOMPARE(dog.reviews[1].seconds, 6);
    QCOMPARE(back.word(back.indexOf(entries[2])).reviews.at(0).grade(), ReviewGrade::Again);
    // Saved for another vocabulary name, so finding it below cannot be a matter of finding the
    // original recording.
    QVERIFY2(SaveAnkiRecordings(extras, copy, error), qPrintable(error));
    QCOMPARE(readFile(Recordings::Find(copy, "dog")), dogSound);
    QCOMPARE(QFileInfo(Recordings::Find(copy, "dog")).fileName(), QStringLiteral("dog.wav"));

    // What came back exports to the very same package.
    AnkiExportInput again{preview.entries(), &back, copy, "lista", input.now};
    QByteArray second;
    QVERIFY2(FormatAnkiPackage(again, second, error), qPrintable(error));
    QCOMPARE(second.size(), package.size());
    // Compared with QVERIFY, so that a failure does not print binary data. The size, checked
    // first, gives a readable hint.
    QVERIFY(second == package);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(AnkiTest)
#include "tst_core_anki.moc"
