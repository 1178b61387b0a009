/*
 * Builds an Anki package in memory from vocabulary entries: a SQLite database, a JSON list of
 * media and the recordings, zipped together. FormatAnkiPackage first gives each lesson a deck and
 * finds the day due dates count from, because the collection row needs both. It then writes a
 * note, two cards and their reviews for each entry, gathering recordings on the way. The database
 * is serialized next and zipped with the rest, and the archive is read back into the caller's
 * array. Ids and times derive from the caller's `now` and the review times, not from the clock.
 */
#include "core/ankiexport.h"

#include "core/ankitext.h"
#include "core/filesystem.h"
#include "core/recordings.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <sqlite3.h>
#include <zip.h>

namespace {
constexpr qint64 kNoteType = 1342697561419; // fixed, so that a package exported again
                                            // updates the notes Anki already has
constexpr qint64 kMaxRecordingBytes = 64 << 20;

// The inserts below name no columns, so the order here must match their value lists. sfld is
// declared integer but receives text: SQLite keeps "cane" as text and turns "12" into a number, so
// numbers sort by value.
const char* const kSchema = R"(
CREATE TABLE col (id integer PRIMARY KEY, crt integer NOT NULL, mod integer NOT NULL,
  scm integer NOT NULL, ver integer NOT NULL, dty integer NOT NULL, usn integer NOT NULL,
  ls integer NOT NULL, conf text NOT NULL, models text NOT NULL, decks text NOT NULL,
  dconf text NOT NULL, tags text NOT NULL);
CREATE TABLE notes (id integer PRIMARY KEY, guid text NOT NULL, mid integer NOT NULL,
  mod integer NOT NULL, usn integer NOT NULL, tags text NOT NULL, flds text NOT NULL,
  sfld integer NOT NULL, csum integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE cards (id integer PRIMARY KEY, nid integer NOT NULL, did integer NOT NULL,
  ord integer NOT NULL, mod integer NOT NULL, usn integer NOT NULL, type integer NOT NULL,
  queue integer NOT NULL, due integer NOT NULL, ivl integer NOT NULL, factor integer NOT NULL,
  reps integer NOT NULL, lapses integer NOT NULL, left integer NOT NULL, odue integer NOT NULL,
  odid integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE revlog (id integer PRIMARY KEY, cid integer NOT NULL, usn integer NOT NULL,
  ease integer NOT NULL, ivl integer NOT NULL, lastIvl integer NOT NULL,
  factor integer NOT NULL, time integer NOT NULL, type integer NOT NULL);
CREATE TABLE graves (usn integer NOT NULL, oid integer NOT NULL, type integer NOT NULL);
CREATE INDEX ix_notes_usn ON notes (usn);
CREATE INDEX ix_cards_usn ON cards (usn);
CREATE INDEX ix_revlog_usn ON revlog (usn);
CREATE INDEX ix_cards_nid ON cards (nid);
CREATE INDEX ix_cards_sched ON cards (did, queue, due);
CREATE INDEX ix_revlog_cid ON revlog (cid);
CREATE INDEX ix_notes_csum ON notes (csum);
)";

// Anki's own checksum of a note's first field: the first 8 hex digits of its SHA-1.
qint64 checksum(const QString& text) {
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    // Each byte passes through quint8 because char may be signed, and a negative one would smear
    // its sign over the higher bits. Bytes 80 00 00 01 give 2147483649, a positive number in the
    // 64-bit result.
    return qint64(quint32(quint8(hash[0])) << 24 | quint32(quint8(hash[1])) << 16 |
                  quint32(quint8(hash[2])) << 8 | quint32(quint8(hash[3])));
}

// The same entry gets the same id in every export, as Anki's own ids look (base 91).
QString guidOf(const VocabularyEntry& e) {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                 "!#$%&()*+,-./:;<=>?@[]^_`{|}~";
    // The tab keeps the two texts apart, so "ab" with "c" and "a" with "bc" hash differently. Only
    // these texts count: moving an entry to another lesson keeps its id, correcting its spelling
    // changes it.
    const QByteArray hash = QCryptographicHash::hash(
        (e.english + QLatin1Char('\t') + e.myLanguage).toUtf8(), QCryptographicHash::Sha1);
    // The first 8 bytes of the hash, the first one highest, fill the 64 bits exactly.
    quint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = n << 8 | quint8(hash[i]);
    QString guid;
    // Digits come out lowest first, hence the prepend. 100 gives 100 % 91 = 9, "j", then 1, "b":
    // the result is "bj". A 64-bit number takes at most 10 digits.
    while (n > 0) {
        guid.prepend(QLatin1Char(digits[n % 91]));
        n /= 91;
    }
    return guid;
}

// Field and template numbers are a contract with the rows written later: field 0 is the text
// before the 0x1f separator in a note, and template 0 makes the card whose ord is 0. "req" says
// the same to Anki: card 0 needs field 0, card 1 needs field 1.
QJsonObject noteType(qint64 now, qint64 deck) {
    const auto field = [](const char* name, int ord) {
        return QJsonObject{{"name", name},    {"ord", ord}, {"sticky", false},      {"rtl", false},
                           {"font", "Arial"}, {"size", 20}, {"media", QJsonArray()}};
    };
    const auto card = [](const char* name, int ord, const char* q, const char* a) {
        return QJsonObject{{"name", name}, {"ord", ord},  {"qfmt", q},          {"afmt", a},
                           {"bqfmt", ""},  {"bafmt", ""}, {"did", QJsonValue()}};
    };
    return QJsonObject{
        {"id", kNoteType},
        {"name", "Quarvelo"},
        {"type", 0},
        {"mod", now},
        {"usn", 0},
        {"sortf", 0},
        {"did", deck},
        {"tmpls", QJsonArray{card("English → Italiano", 0, "{{English}}",
                                  "{{FrontSide}}<hr id=answer>{{Italiano}}"),
                             card("Italiano → English", 1, "{{Italiano}}",
                                  "{{FrontSide}}<hr id=answer>{{English}}")}},
        {"flds", QJsonArray{field("English", 0), field("Italiano", 1)}},
        {"css", ".card { font-family: arial; font-size: 20px; text-align: center; }"},
        {"latexPre", ""},
        {"latexPost", ""},
        {"req",
         QJsonArray{QJsonArray{0, "all", QJsonArray{0}}, QJsonArray{1, "all", QJsonArray{1}}}},
        {"tags", QJsonArray()},
        {"vers", QJsonArray()},
    };
}

// "conf" 1 points to the options made by deckConfig, so that id must stay 1 in both places. The id
// here must also equal the key under which the caller files the deck.
QJsonObject deck(qint64 id, const QString& name, qint64 now) {
    const QJsonArray today{0, 0};
    return QJsonObject{{"id", id},           {"mod", now},
                       {"name", name},       {"usn", 0},
                       {"lrnToday", today},  {"revToday", today},
                       {"newToday", today},  {"timeToday", today},
                       {"collapsed", false}, {"browserCollapsed", false},
                       {"desc", ""},         {"dyn", 0},
                       {"conf", 1},          {"extendNew", 0},
                       {"extendRev", 0}};
}

// initialFactor is in thousandths, 2500 meaning an ease of 2.5; the card and review inserts write
// the same 2500.
QJsonObject deckConfig(qint64 now) {
    return QJsonObject{
        {"id", 1},
        {"mod", now},
        {"name", "Default"},
        {"usn", 0},
        {"maxTaken", 60},
        {"autoplay", true},
        {"timer", 0},
        {"replayq", true},
        {"dyn", false},
        {"new", QJsonObject{{"delays", QJsonArray{1, 10}},
                            {"ints", QJsonArray{1, 4, 0}},
                            {"initialFactor", 2500},
                            {"order", 1},
                            {"perDay", 20},
                            {"bury", false}}},
        {"rev", QJsonObject{{"perDay", 200},
                            {"ease4", 1.3},
                            {"ivlFct", 1},
                            {"maxIvl", 36500},
                            {"bury", false},
                            {"hardFactor", 1.2}}},
        {"lapse", QJsonObject{{"delays", QJsonArray{10}},
                              {"mult", 0},
                              {"minInt", 1},
                              {"leechFails", 8},
                              {"leechAction", 1}}},
    };
}

QString json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Owns the connection. sqlite3_close refuses while a statement is still open, so each prepared
// statement must be finalized before this goes out of scope, on failures too.
class Db {
public:
    ~Db() { sqlite3_close(db); }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == 0; }
    // Gives null when the SQL cannot be prepared. Callers need not test for it: stepping a null
    // statement reports misuse, so run returns false, and finalizing null does nothing.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    }
    sqlite3* db = nullptr;
};

// Binds the values in order and runs the statement once.
bool run(sqlite3_stmt* s, std::initializer_list<QVariant> values) {
    // SQLite refuses new values on a statement that has been stepped until it is reset; this is
    // what lets one insert serve the whole loop.
    sqlite3_reset(s);
    int i = 1;
    for (const QVariant& v : values) {
        // Only a QString is bound as text; any other type goes in as a 64-bit integer, so a
        // fraction would be lost. Values match the question marks by position.
        if (v.typeId() == QMetaType::QString) {
            const QByteArray utf8 = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone before
            // the step below.
            sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(s, i, v.toLongLong());
        }
        ++i;
    }
    // An insert returns no rows, so SQLITE_DONE is its success; a repeated primary key, for one,
    // ends here as false.
    return sqlite3_step(s) == SQLITE_DONE;
}

bool addToZip(zip_t* zip, const char* name, const QByteArray& bytes, bool compress, qint64 mtime) {
    // The last 0 leaves the bytes with the caller, and libzip reads them only in zip_close: they
    // must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!src)
        return false;
    const zip_int64_t index = zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes over the source only when adding succeeds; after a failure it is still
        // ours to free.
        zip_source_free(src);
        return false;
    }
    zip_set_file_compression(zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(zip, zip_uint64_t(index), time_t(mtime), 0);
    return true;
}
} // namespace

bool FormatAnkiPackage(const AnkiExportInput& in, QByteArray& package, QString& error,
                       AnkiExportReport* report) {
    // Counted apart and copied to the caller's report only at the very end, so a failed export
    // leaves that report as it was.
    AnkiExportReport done;
    const qint64 now = in.now;
    const qint64 nowMs = now * 1000;
    const QString top = in.deckName.isEmpty() ? QStringLiteral("Quarvelo") : in.deckName;

    // One deck per lesson that has words.
    QMap<int, qint64> deckOfLesson;
    // The zeros are placeholders. Collecting the lessons first leaves them once each and in
    // ascending order, so the loop below meets the lowest lesson first.
    for (const VocabularyEntry& e : in.entries)
        deckOfLesson.insert(e.lessonNumber(), 0);
    // Deck 1 is present even without entries: the configuration below names it as the current and
    // active deck.
    QJsonObject decks{{"1", deck(1, QStringLiteral("Default"), now)}};
    qint64 firstDeck = 1;
    for (auto it = deckOfLesson.begin(); it != deckOfLesson.end(); ++it) {
        // With now = 1700000000, lesson 3 gets deck 1700000000003.
        const qint64 id = nowMs + it.key();
        it.value() = id;
        // 1 stands for "none chosen yet", so the note type ends up with the lowest lesson's deck,
        // or with the default deck when there are no entries.
        if (firstDeck == 1)
            firstDeck = id;
        // "::" is Anki's separator for nested decks, so the lessons appear under the top one.
        // Padding to two digits keeps "Lezione 02" before "Lezione 10" when sorted by name.
        decks.insert(
            QString::number(id),
            deck(id,
                 QStringLiteral("%1::Lezione %2").arg(top).arg(it.key(), 2, 10, QLatin1Char('0')),
                 now));
    }
    // The day Anki counts its due dates from: the first day any word was reviewed.
    qint64 firstDay = in.memory ? in.memory->dayOf(now) : now / 86400;
    // Looks at each word of the memory, even one that is not among the entries. Only reviews[0] is
    // read, which relies on a word's reviews being in time order. Without reviews the day stays
    // today's.
    if (in.memory)
        for (int w = 0; w < in.memory->size(); ++w)
            if (!in.memory->word(w).isNew())
                firstDay = std::min(firstDay, in.memory->dayOf(in.memory->word(w).reviews[0].when));
    const qint64 crt = firstDay * 86400;

    Db db;
    if (sqlite3_open(":memory:", &db.db) != SQLITE_OK || !db.exec(kSchema) || !db.exec("BEGIN")) {
        error = QStringLiteral("il pacchetto non si può comporre.");
        return false;
    }
    // New cards take the positions 1 to the number of entries, so nextPos is the first free one: 4
    // after three entries.
    const QJsonObject conf{{"nextPos", int(in.entries.size()) + 1},
                           {"estTimes", true},
                           {"activeDecks", QJsonArray{1}},
                           {"sortType", "noteFld"},
                           {"timeLim", 0},
                           {"sortBackwards", false},
                           {"addToCur", true},
                           {"curDeck", 1},
                           {"newSpread", 0},
                           {"dueCounts", true},
                           {"curModel", QString::number(kNoteType)},
                           {"collapseTime", 1200}};
    sqlite3_stmt* col = db.prepare("INSERT INTO col VALUES (1,?,?,?,11,0,0,0,?,?,?,?,'{}')");
    bool ok = run(col, {crt, nowMs, nowMs, json(conf),
                        json({{QString::number(kNoteType), noteType(now, firstDeck)}}), json(decks),
                        json({{"1", deckConfig(now)}})});
    sqlite3_finalize(col);

    sqlite3_stmt* note = db.prepare("INSERT INTO notes VALUES (?,?,?,?,0,?,?,?,?,0,'')");
    sqlite3_stmt* card =
        db.prepare("INSERT INTO cards VALUES (?,?,?,?,?,0,?,?,?,?,2500,?,?,0,0,0,0,'')");
    sqlite3_stmt* revlog = db.prepare("INSERT INTO revlog VALUES (?,?,0,?,?,?,2500,?,?)");
    QStringList media;
    QVector<QByteArray> mediaBytes;
    QSet<qint64> usedIds;
    // A failure anywhere in the loop clears ok and falls through to the finalizing below, never
    // straight out of the function.
    for (int i = 0; ok && i < in.entries.size(); ++i) {
        const VocabularyEntry& e = in.entries[i];
        // Ids are consecutive from nowMs, so notes cannot collide within a package.
        const qint64 nid = nowMs + i;
        QString english = AnkiFieldHtml(e.english);
        const QString recording = Recordings::Find(in.vocabularyPath, e.english);
        if (!recording.isEmpty()) {
            QByteArray bytes;
            QString reason;
            // A recording that was found but cannot be read, or exceeds the limit, stops the
            // export instead of leaving its word silent.
            if (!ReadWholeFile(recording, kMaxRecordingBytes, bytes, reason)) {
                error =
                    QStringLiteral("la registrazione %1 non si legge: %2").arg(recording, reason);
                ok = false;
                break;
            }
            const QString name = QFileInfo(recording).fileName();
            // The field names the real file, while the archive stores it under a number; the media
            // list written later joins the two.
            english += QStringLiteral("[sound:%1]").arg(name);
            media << name;
            mediaBytes << bytes;
            ++done.recordings;
        }
        // The sort field and checksum take the plain English text, without the HTML or the sound
        // tag. The blanks around the tag are part of Anki's format, which searches for tags with a
        // blank on each side.
        ok = run(note, {nid, guidOf(e), kNoteType, now,
                        e.isCritical() ? QStringLiteral(" critica ") : QString(),
                        english + QChar(0x1f) + AnkiFieldHtml(e.myLanguage), e.english,
                        checksum(e.english)});
        // The memory's reviews, each on the card of its direction.
        const int w = in.memory ? in.memory->indexOf(e) : -1;
        // Stays null without a memory or when the memory does not know the entry; reviews is then
        // empty, and the lines that read record are not reached.
        const WordRecord* record = w >= 0 ? &in.memory->word(w) : nullptr;
        for (int ord = 0; ok && ord < 2; ++ord) {
            // Doubling leaves room for both directions: note 10 has cards 20 and 21, note 11 has
            // 22 and 23.
            const qint64 cid = nid * 2 + ord;
            // Kind 1 goes to card 1 and any other kind to card 0, so each review lands on exactly
            // one card.
            QVector<Review> reviews;
            if (record)
                for (const Review& r : record->reviews)
                    if ((r.kind == 1) == (ord == 1))
                        reviews << r;
            int lapses = 0;
            qint64 lastDay = 0;
            for (int k = 0; ok && k < reviews.size(); ++k) {
                const Review& r = reviews[k];
                const int ease = int(record->gradeOf(r)); // as the memory grades it
                const qint64 day = in.memory->dayOf(r.when);
                // Days since the previous answer in the same direction: answers on days 10, 10 and
                // 14 give 0, 0 and 4.
                const int lastIvl = k == 0 ? 0 : int(day - lastDay);
                // A wrong first answer is not a lapse, since nothing had been learnt yet: grades
                // 1, 3, 1 count one.
                if (k > 0 && ease == 1)
                    ++lapses;
                // Ids are times in milliseconds and must differ: answers of one second follow
                // each other a millisecond apart.
                qint64 id = r.when * 1000;
                // The set spans the cards of the whole package, because the id is the table's
                // primary key. Two answers at second 1700000000 become 1700000000000 and
                // 1700000000001.
                while (usedIds.contains(id))
                    ++id;
                usedIds.insert(id);
                ok = run(revlog,
                         {id, cid, ease, 1, lastIvl, qint64(r.seconds) * 1000, k == 0 ? 0 : 1});
                lastDay = day;
                ++done.reviews;
            }
            const bool reviewed = !reviews.isEmpty();
            // The schedule belongs to the word, so both cards share it once each has reviews; a
            // direction never tested stays new and gets a position instead. With firstDay 19000,
            // lastDay 19008 and dueDay 19012, due is 12 and ivl 4. The limits keep due from going
            // negative and the interval at one day or more.
            const qint64 due = reviewed ? std::max<qint64>(record->dueDay - firstDay, 0) : i + 1;
            const qint64 ivl = reviewed ? std::max<qint64>(record->dueDay - record->lastDay, 1) : 0;
            // Type and queue go together: 2 is a review card, whose due is a day, and 0 a new
            // card, whose due is a position.
            ok = ok && run(card, {cid, nid, deckOfLesson.value(e.lessonNumber()), ord, now,
                                  reviewed ? 2 : 0, reviewed ? 2 : 0, due, ivl,
                                  qint64(reviews.size()), lapses});
        }
        ++done.notes;
    }
    sqlite3_finalize(note);
    sqlite3_finalize(card);
    sqlite3_finalize(revlog);
    if (!ok) {
        // A recording's own reason, set in the loop, is kept; only a failed statement gets the
        // general one.
        if (error.isEmpty())
            error = QStringLiteral("il pacchetto non si può comporre.");
        return false;
    }
    db.exec("COMMIT");
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db.db, "main", &size, 0);
    if (!bytes) {
        error = QStringLiteral("il pacchetto non si può comporre.");
        return false;
    }
    // Copies the bytes, so SQLite's buffer can be freed at once; the copy has to last until the
    // archive is closed.
    const QByteArray database(reinterpret_cast<const char*>(bytes), qsizetype(size));
    sqlite3_free(bytes);

    // Maps each number to its file name, as in {"0":"cane.mp3"}. The numbers are positions in
    // media, which mediaBytes follows in step. Without recordings the list is an empty object and
    // is still written.
    QJsonObject mediaMap;
    for (int i = 0; i < media.size(); ++i)
        mediaMap.insert(QString::number(i), media[i]);
    const QByteArray mediaList = QJsonDocument(mediaMap).toJson(QJsonDocument::Compact);

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    zip_t* zip = out ? zip_open_from_source(out, ZIP_TRUNCATE, &zerr) : nullptr;
    zip_error_fini(&zerr);
    if (!zip) {
        // A failed open leaves the source with us.
        if (out)
            zip_source_free(out);
        error = QStringLiteral("il pacchetto non si può comporre.");
        return false;
    }
    // Closing or discarding the archive gives up one reference to out; this extra one keeps the
    // finished bytes readable afterwards and is returned by zip_source_free.
    zip_source_keep(out);
    ok = addToZip(zip, "collection.anki2", database, true, now) &&
         addToZip(zip, "media", mediaList, true, now);
    QVector<QByteArray> names;
    for (int i = 0; ok && i < media.size(); ++i) {
        names << QByteArray::number(i);
        // Recordings are stored uncompressed, unlike the database and the media list.
        ok = addToZip(zip, names.last().constData(), mediaBytes[i], false, now);
    }
    // The archive is really composed here: zip_close reads the buffers added above, compresses and
    // writes them into out, so errors may first show at this point.
    if (!ok || zip_close(zip) != 0) {
        if (!ok)
            zip_discard(zip);
        zip_source_free(out);
        error = QStringLiteral("il pacchetto non si può comporre.");
        return false;
    }
    package.clear();
    if (zip_source_open(out) == 0) {
        char chunk[65536];
        zip_int64_t got;
        while ((got = zip_source_read(out, chunk, sizeof chunk)) > 0)
            package.append(chunk, qsizetype(got));
        zip_source_close(out);
    }
    zip_source_free(out);
    // Also catches an output that could not be opened for reading, since package was emptied just
    // before.
    if (package.isEmpty()) {
        error = QStringLiteral("il pacchetto non si può comporre.");
        return false;
    }
    if (report)
        *report = done;
    return true;
}
