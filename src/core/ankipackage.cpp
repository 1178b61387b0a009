/*
 * Reads an Anki package, a zip with a SQLite collection and media files, into note types, decks,
 * notes and reviews. Read and ReadBytes open the zip and set the unpacking budget; readArchive
 * then picks and unpacks the collection, builds the media list and loads the tables, types and
 * decks before the notes that refer to them by index. Media files stay in the zip until readMedia
 * asks for them, so m_archive keeps it open, and later reads draw on the same budget as the load.
 * A failed load leaves the package empty and a reason in error.
 */
#include "core/ankipackage.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

// ---- protobuf ----

bool ProtobufReader::varint(quint64& value) {
    // Seven bits come from each byte, lowest group first, and a clear top bit ends the number: AC
    // 02 is 0x2C + (2 << 7) = 300. Ten bytes are the most that 64 bits need; a tenth byte that
    // still announces another marks the reader as failed.
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_pos >= m_bytes.size()) {
            m_failed = true;
            return false;
        }
        const quint8 b = quint8(m_bytes[m_pos++]);
        value |= quint64(b & 0x7f) << shift;
        if ((b & 0x80) == 0)
            return true;
    }
    m_failed = true;
    return false;
}

// Reads the key before a value: 0x0A gives field 1, wire type 2. False means the end of the data
// or a failure, and failed() tells which. After true the value has to be consumed with varint,
// bytes or skip, or its bytes would be read as the next key.
bool ProtobufReader::next(quint32& field, int& wireType) {
    if (m_failed || m_pos >= m_bytes.size())
        return false;
    quint64 key = 0;
    if (!varint(key))
        return false;
    field = quint32(key >> 3);
    wireType = int(key & 7);
    if (field == 0 || key >> 32 != 0) {
        m_failed = true;
        return false;
    }
    return true;
}

bool ProtobufReader::bytes(QByteArrayView& value) {
    quint64 length = 0;
    if (!varint(length))
        return false;
    // Compared unsigned and before the cast, so a huge length cannot turn negative. The value
    // handed out is a view, not a copy: the buffer behind it must outlive it.
    if (length > quint64(m_bytes.size() - m_pos)) {
        m_failed = true;
        return false;
    }
    value = m_bytes.sliced(m_pos, qsizetype(length));
    m_pos += qsizetype(length);
    return true;
}

bool ProtobufReader::skip(int wireType) {
    quint64 ignored = 0;
    QByteArrayView view;
    qsizetype width = 0;
    switch (wireType) {
    case 0:
        return varint(ignored);
    case 2:
        return bytes(view);
    case 1:
        width = 8;
        break;
    case 5:
        width = 4;
        break;
    default: // groups are long gone from the format
        m_failed = true;
        return false;
    }
    // Wire types 1 and 5 have a fixed width; a value cut short fails the reader instead of moving
    // it past the end.
    if (m_bytes.size() - m_pos < width) {
        m_failed = true;
        return false;
    }
    m_pos += width;
    return true;
}

// ---- the zip ----

struct AnkiPackage::Archive {
    zip_t* zip = nullptr;
    // libzip reads straight from this buffer without owning it, so it has to live as long as zip
    // does. The destructor's body runs before the members are destroyed, which gives that order.
    QByteArray buffer; // the package's bytes, when it was read from them
    // Zero until Read or ReadBytes sets it. Zip reads and zstd output both draw on it and nothing
    // is given back: a 2 MB entry that unpacks to 5 MB costs 7 MB.
    qint64 budget = 0; // what may still be unpacked

    ~Archive() {
        if (zip)
            zip_discard(zip);
    }

    bool has(const char* name) const { return zip_name_locate(zip, name, 0) >= 0; }

    // One entry's bytes, within what is left of the budget.
    bool read(const QString& name, QByteArray& out, QString& error) {
        const QByteArray n = name.toUtf8();
        const zip_int64_t index = zip_name_locate(zip, n.constData(), 0);
        if (index < 0) {
            error = QStringLiteral("nel pacchetto manca «%1».").arg(name);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = QStringLiteral("il pacchetto è danneggiato («%1» non si legge).").arg(name);
            return false;
        }
        // Refused on the declared size first, which also keeps the reserve below within the
        // budget.
        if (st.size > quint64(budget))
            return tooBig(error);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!file) {
            error = QStringLiteral("il pacchetto è danneggiato («%1» non si apre).").arg(name);
            return false;
        }
        out.clear();
        out.reserve(qsizetype(st.size));
        char chunk[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
            if (got < 0) {
                error = QStringLiteral("il pacchetto è danneggiato («%1» non si legge).").arg(name);
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // The size the directory gives may lie: what comes out is what counts.
            if (got > budget) {
                ok = tooBig(error);
                break;
            }
            budget -= got;
            out.append(chunk, qsizetype(got));
        }
        zip_fclose(file);
        if (!ok)
            out.clear();
        return ok;
    }

    bool tooBig(QString& error) const {
        error = QStringLiteral("il pacchetto si espande troppo (più di %1 volte la sua dimensione "
                               "o più di 1 GB): non è importato.")
                    .arg(AnkiPackage::kUnpackRatio);
        return false;
    }

    // zstd's frames unpacked, within the budget.
    bool unzstd(const QByteArray& in, QByteArray& out, QString& error) {
        ZSTD_DStream* stream = ZSTD_createDStream();
        if (!stream) {
            error = QStringLiteral("memoria insufficiente.");
            return false;
        }
        // A window of more than 128 MB would be memory the reader never needs.
        ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, 27);
        out.clear();
        // The size the frame declares, when it fits: one allocation instead of a growing copy.
        const unsigned long long declared = ZSTD_getFrameContentSize(in.constData(), in.size());
        if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared != ZSTD_CONTENTSIZE_ERROR &&
            declared <= quint64(budget))
            out.reserve(qsizetype(declared));
        ZSTD_inBuffer input{in.constData(), size_t(in.size()), 0};
        QByteArray chunk(qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized);
        // Starts at 1 so that empty input reaches the flushing loop, gives no output there and is
        // refused as truncated.
        size_t last = 1; // what the frame still holds: 0 at its end
        // One call of the decoder, its output kept within the budget. Flushing, a call that
        // gives nothing more means the data ends before its frame does.
        const auto step = [&](bool flushing) {
            ZSTD_outBuffer output{chunk.data(), size_t(chunk.size()), 0};
            last = ZSTD_decompressStream(stream, &output, &input);
            if (ZSTD_isError(last) || (flushing && output.pos == 0)) {
                error =
                    flushing
                        ? QStringLiteral("il pacchetto è danneggiato (dati compressi troncati).")
                        : QStringLiteral(
                              "il pacchetto è danneggiato (dati compressi illeggibili).");
                return false;
            }
            if (qint64(output.pos) > budget)
                return tooBig(error);
            budget -= qint64(output.pos);
            out.append(chunk.constData(), qsizetype(output.pos));
            return true;
        };
        bool ok = true;
        // The input may hold several frames in a row: last falls to 0 between them, and decoding
        // goes on while input is left.
        while (ok && input.pos < input.size)
            ok = step(false);
        // The input can be used up while the decoder still holds output that did not fit in one
        // chunk, so it is drained until the frame reports its end.
        while (ok && last != 0)
            ok = step(true);
        ZSTD_freeDStream(stream);
        if (!ok)
            out.clear();
        return ok;
    }
};

namespace {
bool isZstd(const QByteArray& bytes) {
    // The four bytes that open a zstd frame. For the collection and the media list they decide on
    // unpacking, not the version in meta.
    return bytes.startsWith("\x28\xB5\x2F\xFD");
}

// Media names become no path here, but a name that would be one elsewhere marks a package
// made to harm, and the whole package is refused.
bool safeMediaName(const QString& name) {
    // Two dots are refused at the start of a name but not inside it: "..a.mp3" fails, "a..b.mp3"
    // passes. An empty name, as from a list entry without one, fails too.
    return !name.isEmpty() && name.size() <= 255 && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.startsWith(QLatin1String("..")) && !name.contains(QLatin1String("../"));
}

// Compares byte by byte after tolower; when one text begins the other, the shorter comes first, so
// "Deck" precedes "decks". SQLite passes lengths and no closing zero. The cast to unsigned char
// keeps bytes above 127 within the range tolower accepts.
int caseless(void*, int n1, const void* a, int n2, const void* b) {
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<const unsigned char*>(a)[i]);
        const int y = std::tolower(static_cast<const unsigned char*>(b)[i]);
        if (x != y)
            return x - y;
    }
    return n1 - n2;
}

// An in-memory SQLite connection over the collection's bytes. open has to succeed before the first
// query. The helpers that step a statement also finalize it; prepare leaves that to its caller.
class Database {
public:
    ~Database() { sqlite3_close(m_db); }

    bool open(QByteArray& bytes, QString& error) {
        // The header is compared over 16 bytes, its closing zero included. SQLite has no page
        // under 512 bytes, and the size check also keeps bytes 18 and 19 in range.
        if (bytes.size() < 512 || !bytes.startsWith(QByteArrayView("SQLite format 3\0", 16))) {
            error = QStringLiteral("la raccolta del pacchetto non è un database SQLite.");
            return false;
        }
        // A database left in write-ahead mode is read as an ordinary one: the log is not in
        // the package anyway.
        if (bytes[18] == 2 || bytes[19] == 2)
            bytes[18] = bytes[19] = 1;
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return damaged(error);
        // The schema comes from the package, so its triggers and views are switched off; a view in
        // place of a table makes the query fail.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        // A longer value stops the query with SQLITE_TOOBIG, which tooBig() reports. The limit is
        // above that of one field because a notes row holds its fields joined in one value.
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, int(AnkiPackage::kMaxFieldBytes * 8));
        // The newest schema sorts names with a collation of Anki's own.
        sqlite3_create_collation(m_db, "unicase", SQLITE_UTF8, nullptr, caseless);
        // SQLite works on these bytes in place and does not free them, so the caller's array must
        // outlive this object and stay unchanged meanwhile.
        if (sqlite3_deserialize(m_db, "main", reinterpret_cast<unsigned char*>(bytes.data()),
                                bytes.size(), bytes.size(),
                                SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
            return damaged(error);
        // A database is checked whole before anything of it is taken.
        QString result;
        if (!first("PRAGMA quick_check(1)", result) || result != QLatin1String("ok"))
            return damaged(error);
        return true;
    }

    bool damaged(QString& error) const {
        error = QStringLiteral("la raccolta del pacchetto è un database danneggiato.");
        return false;
    }

    bool hasTable(const char* name) {
        sqlite3_stmt* s = prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
        if (!s)
            return false;
        sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return found;
    }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            return nullptr;
        return s;
    }

    bool first(const char* sql, QString& value) {
        sqlite3_stmt* s = prepare(sql);
        if (!s)
            return false;
        const bool ok = sqlite3_step(s) == SQLITE_ROW;
        if (ok)
            value = text(s, 0);
        sqlite3_finalize(s);
        return ok;
    }

    // Runs sql and hands each row to take; false when the query cannot run to its end.
    template <typename Take> bool each(const char* sql, Take take) {
        sqlite3_stmt* s = prepare(sql);
        if (!s)
            return false;
        int rc;
        bool ok = true;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!take(s)) {
                ok = false;
                break;
            }
        }
        sqlite3_finalize(s);
        // The last row is followed by SQLITE_DONE. An error code in rc makes the result false,
        // though the rows before it were already handed to take.
        return ok && (rc == SQLITE_DONE || rc == SQLITE_ROW);
    }

    static QString text(sqlite3_stmt* s, int column) {
        // The text call goes first: it may convert the value to UTF-8, and sqlite3_column_bytes
        // then gives the converted length. A NULL column becomes an empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, column)) : QString();
    }
    static QByteArray blob(sqlite3_stmt* s, int column) {
        const void* p = sqlite3_column_blob(s, column);
        return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, column))
                 : QByteArray();
    }

    // A value past the length limit: a field no word list has.
    bool tooBig() const { return sqlite3_errcode(m_db) == SQLITE_TOOBIG; }

private:
    sqlite3* m_db = nullptr;
};

QString tooManyFields() {
    return QStringLiteral("una nota del pacchetto ha più di %1 campi: non è importato.")
        .arg(AnkiPackage::kMaxFields);
}

QString fieldTooLong() {
    return QStringLiteral("un campo del pacchetto è più lungo di %1 MB: non è importato.")
        .arg(AnkiPackage::kMaxFieldBytes >> 20);
}

// Schema 11 keeps note types and decks as JSON texts in a row of col. Text that is not a JSON
// object gives no types or decks rather than an error; notes then get type -1 or deck -1.
bool readLegacyTypes(Database& db, AnkiPackage& p, QHash<qint64, int>& deckIndex, QString& error) {
    QString models, decks;
    sqlite3_stmt* s = db.prepare("SELECT models, decks FROM col LIMIT 1");
    if (!s || sqlite3_step(s) != SQLITE_ROW) {
        sqlite3_finalize(s);
        error = QStringLiteral("non è una raccolta Anki (manca la tabella col).");
        return false;
    }
    models = Database::text(s, 0);
    decks = Database::text(s, 1);
    sqlite3_finalize(s);
    const QJsonObject m = QJsonDocument::fromJson(models.toUtf8()).object();
    for (auto it = m.begin(); it != m.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        AnkiNoteType t;
        // The object's key serves when it has no numeric id. The number passes through a double,
        // which is exact up to 2^53.
        t.id = qint64(o.value(QLatin1String("id")).toDouble(it.key().toDouble()));
        t.name = o.value(QLatin1String("name")).toString();
        t.cloze = o.value(QLatin1String("type")).toInt() == 1;
        const QJsonArray flds = o.value(QLatin1String("flds")).toArray();
        if (flds.size() > AnkiPackage::kMaxFields) {
            error = tooManyFields();
            return false;
        }
        // A note's values are matched to fields by position, so the names are put in ord order:
        // Back with 1 and Front with 0 become Front, Back. A field without ord takes its place in
        // the array, and ties keep their order.
        QVector<std::pair<int, QString>> ordered;
        for (const QJsonValue& f : flds)
            ordered.append({f.toObject().value(QLatin1String("ord")).toInt(int(ordered.size())),
                            f.toObject().value(QLatin1String("name")).toString()});
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& f : ordered)
            t.fields << f.second;
        p.types.append(t);
    }
    const QJsonObject d = QJsonDocument::fromJson(decks.toUtf8()).object();
    for (auto it = d.begin(); it != d.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        deckIndex.insert(qint64(o.value(QLatin1String("id")).toDouble(it.key().toDouble())),
                         int(p.decks.size()));
        p.decks << o.value(QLatin1String("name")).toString();
    }
    return true;
}

// Schema 18 has separate tables for types, fields and decks. The callbacks append to p and keep
// maps from id to index, since other tables refer to types and decks by id. A query that fails
// stops the ones after it.
bool readTypes18(Database& db, AnkiPackage& p, QHash<qint64, int>& deckIndex, QString& error) {
    QHash<qint64, int> typeIndex;
    bool ok = db.each("SELECT id, name, config FROM notetypes ORDER BY id", [&](sqlite3_stmt* s) {
        AnkiNoteType t;
        t.id = sqlite3_column_int64(s, 0);
        t.name = Database::text(s, 1);
        const QByteArray config = Database::blob(s, 2);
        ProtobufReader r(config);
        quint32 field;
        int wire;
        // Field 1 with the value 1 marks a cloze type. A config that does not parse is no error:
        // the type keeps what was read so far.
        while (r.next(field, wire)) {
            quint64 v = 0;
            if (field == 1 && wire == 0 && r.varint(v))
                t.cloze = v == 1;
            else if (!r.skip(wire))
                break;
        }
        typeIndex.insert(t.id, int(p.types.size()));
        p.types.append(t);
        return true;
    });
    ok = ok &&
         db.each("SELECT ntid, ord, name FROM fields ORDER BY ntid, ord", [&](sqlite3_stmt* s) {
             const int t = typeIndex.value(sqlite3_column_int64(s, 0), -1);
             if (t < 0)
                 return true;
             if (p.types[t].fields.size() >= AnkiPackage::kMaxFields) {
                 error = tooManyFields();
                 return false;
             }
             // Rows come in ord order, so appending puts each name at its position.
             p.types[t].fields << Database::text(s, 2);
             return true;
         });
    ok = ok && db.each("SELECT id, name FROM decks ORDER BY id", [&](sqlite3_stmt* s) {
        deckIndex.insert(sqlite3_column_int64(s, 0), int(p.decks.size()));
        // The levels of a deck's name are kept apart by a unit separator in this schema.
        p.decks << Database::text(s, 1).replace(QChar(0x1f), QLatin1String("::"));
        return true;
    });
    if (!ok && error.isEmpty())
        error = QStringLiteral("non è una raccolta Anki leggibile (tipi di nota o mazzi).");
    return ok;
}

// Goes from notes to cards to reviews: a review names its card and a card its note, so each step
// needs the map built by the one before. Types and decks must be in p already. Cards and reviews
// that lead to no known note are skipped.
bool readNotes(Database& db, AnkiPackage& p, const QHash<qint64, int>& deckIndex, QString& error) {
    QHash<qint64, int> typeIndex;
    for (int i = 0; i < p.types.size(); ++i)
        typeIndex.insert(p.types[i].id, i);
    QHash<qint64, int> noteIndex;
    bool ok = db.each("SELECT id, mid, flds, tags FROM notes ORDER BY id", [&](sqlite3_stmt* s) {
        AnkiNote n;
        n.id = sqlite3_column_int64(s, 0);
        n.type = typeIndex.value(sqlite3_column_int64(s, 1), -1);
        const auto* data = static_cast<const char*>(sqlite3_column_blob(s, 2));
        const int size = sqlite3_column_bytes(s, 2);
        // Fields are joined by 0x1F, with one separator fewer than fields, so the count starts at
        // 1. For dog, 0x1F, cane the separator is at 3: the first field has 3 bytes, start becomes
        // 4 and the last has 8 - 4 = 4.
        int fields = 1;
        qsizetype start = 0;
        for (int i = 0; i < size; ++i) {
            if (data[i] != '\x1f')
                continue;
            if (++fields > AnkiPackage::kMaxFields) {
                error = tooManyFields();
                return false;
            }
            if (i - start > AnkiPackage::kMaxFieldBytes) {
                error = fieldTooLong();
                return false;
            }
            start = i + 1;
        }
        // The last field has no separator after it, so the loop has not measured it.
        if (size - start > AnkiPackage::kMaxFieldBytes) {
            error = fieldTooLong();
            return false;
        }
        // Kept joined and undecoded; fieldsOf splits a note when asked.
        n.fields = QByteArray(data, size);
        const QString tags = Database::text(s, 3);
        if (tags.size() <= 10000)
            n.tags = tags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        noteIndex.insert(n.id, int(p.notes.size()));
        p.notes.append(std::move(n));
        return true;
    });
    if (!ok) {
        // tooBig() reads the connection's last error, so it has to be asked before another query
        // runs.
        if (error.isEmpty())
            error = db.tooBig() ? fieldTooLong()
                                : QStringLiteral("non è una raccolta Anki leggibile (note).");
        return false;
    }
    // Each note's deck is the deck of its first card; each card leads its reviews to a note.
    QHash<qint64, std::pair<int, int>> cards; // card id -> note index, template
    // INT_MAX lets the first card seen set the deck, and a lower ord replaces it later. The query
    // gives no order, so cards read as 1 and then 0 still end with the deck of card 0.
    QVector<int> firstOrd(p.notes.size(), INT_MAX);
    ok = db.each("SELECT id, nid, did, ord FROM cards", [&](sqlite3_stmt* s) {
        const int note = noteIndex.value(sqlite3_column_int64(s, 1), -1);
        if (note < 0)
            return true;
        const int ord = sqlite3_column_int(s, 3);
        cards.insert(sqlite3_column_int64(s, 0), {note, ord});
        if (ord < firstOrd[note]) {
            firstOrd[note] = ord;
            p.notes[note].deck = deckIndex.value(sqlite3_column_int64(s, 2), -1);
        }
        return true;
    });
    ok = ok &&
         db.each("SELECT id, cid, ease, time, type FROM revlog ORDER BY id", [&](sqlite3_stmt* s) {
             const auto card = cards.constFind(sqlite3_column_int64(s, 1));
             const int ease = sqlite3_column_int(s, 2);
             // A reschedule by hand has no ease: it was no answer.
             if (card == cards.cend() || ease < 1 || ease > 4)
                 return true;
             AnkiReview r;
             // The revlog id is the time of the answer in milliseconds, so ordering by id puts a
             // note's reviews in time order even when its cards alternate.
             r.whenMs = sqlite3_column_int64(s, 0);
             r.ease = ease;
             r.timeMs = std::max(0, sqlite3_column_int(s, 3));
             r.type = sqlite3_column_int(s, 4);
             r.cardOrd = card->second;
             p.reviews[p.notes[card->first].id].append(r);
             ++p.reviewCount;
             return true;
         });
    if (!ok)
        error = QStringLiteral("non è una raccolta Anki leggibile (carte o ripassi).");
    return ok;
}
} // namespace

// Gives one field more than there are separators, the same count readNotes checks: an empty note
// has one empty field, and a trailing separator adds an empty last one.
QStringList AnkiPackage::fieldsOf(const AnkiNote& note) const {
    QStringList fields;
    const QByteArrayView all(note.fields);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = all.indexOf('\x1f', start);
        fields << QString::fromUtf8(all.sliced(start, (end < 0 ? all.size() : end) - start));
        if (end < 0)
            return fields;
        start = end + 1;
    }
}

bool AnkiPackage::Read(const QString& path, AnkiPackage& package, QString& error) {
    package = AnkiPackage{};
    auto archive = std::make_shared<Archive>();
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the zip's directory with the entries' own headers and
    // refuse a mismatch.
    archive->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive->zip) {
        error = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
                    ? QStringLiteral("non è un pacchetto Anki: non è un archivio zip leggibile.")
                    : QStringLiteral("il file non si apre.");
        return false;
    }
    // Set before readArchive, as a budget of 0 would refuse the first read. The added 1 << 20
    // bytes leave room for small packages: 1000 bytes get 1000 * kUnpackRatio + 1048576, unless
    // kMaxUnpacked is lower.
    archive->budget = std::min(kMaxUnpacked, QFileInfo(path).size() * kUnpackRatio + (1 << 20));
    package.m_archive = archive;
    if (!package.readArchive(error)) {
        package = AnkiPackage{};
        return false;
    }
    return true;
}

bool AnkiPackage::ReadBytes(const QByteArray& bytes, AnkiPackage& package, QString& error) {
    package = AnkiPackage{};
    auto archive = std::make_shared<Archive>();
    // This copy shares the data and keeps it alive after the caller's array is gone; libzip gets a
    // bare pointer to it.
    archive->buffer = bytes;
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(archive->buffer.constData(),
                                                    zip_uint64_t(archive->buffer.size()), 0, &zerr);
    if (source)
        archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive->zip) {
        // zip_open_from_source takes the source over on success alone, so after a failure it is
        // freed here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&zerr);
        error = QStringLiteral("non è un pacchetto Anki: non è un archivio zip leggibile.");
        return false;
    }
    zip_error_fini(&zerr);
    archive->budget = std::min(kMaxUnpacked, qint64(bytes.size()) * kUnpackRatio + (1 << 20));
    package.m_archive = archive;
    if (!package.readArchive(error)) {
        package = AnkiPackage{};
        return false;
    }
    return true;
}

// m_archive and its budget must be set beforehand. On false the members may be part filled, which
// is why Read and ReadBytes then reset the package.
bool AnkiPackage::readArchive(QString& error) {
    Archive& a = *m_archive;
    // A newer package keeps a short note for old versions in collection.anki2 beside the real
    // collection: the newest file present is the one read.
    for (const char* name : {"collection.anki21b", "collection.anki21", "collection.anki2"}) {
        if (a.has(name)) {
            collectionName = QString::fromLatin1(name);
            break;
        }
    }
    if (collectionName.isEmpty()) {
        error = QStringLiteral("non è un pacchetto Anki: non contiene una raccolta "
                               "(collection.anki2, .anki21 o .anki21b).");
        return false;
    }
    if (a.has("meta")) {
        QByteArray meta;
        if (!a.read(QStringLiteral("meta"), meta, error))
            return false;
        ProtobufReader r(meta);
        quint32 field;
        int wire;
        // Stays 1 when meta has no field 1. A failed read inside the loop shows up in r.failed()
        // after it.
        quint64 version = 1;
        while (r.next(field, wire)) {
            if (field == 1 && wire == 0)
                r.varint(version);
            else
                r.skip(wire);
        }
        if (r.failed() || version == 0 || version > 3) {
            error = QStringLiteral("il pacchetto è di una versione di Anki che questo programma "
                                   "non conosce.");
            return false;
        }
    }

    QByteArray db;
    if (!a.read(collectionName, db, error))
        return false;
    if (isZstd(db)) {
        QByteArray unpacked;
        if (!a.unzstd(db, unpacked, error))
            return false;
        db = std::move(unpacked);
    }
    databaseBytes = db.size();

    if (a.has("media")) {
        QByteArray list;
        if (!a.read(QStringLiteral("media"), list, error))
            return false;
        QVector<std::pair<QString, QString>> entries; // name, zip entry
        // The media list has two forms. A compressed one is protobuf and means the files may be
        // compressed as well, which m_mediaCompressed tells readMedia; the other is a JSON object.
        if (isZstd(list)) {
            m_mediaCompressed = true;
            QByteArray unpacked;
            if (!a.unzstd(list, unpacked, error))
                return false;
            ProtobufReader r(unpacked);
            bool bad = false;
            quint32 field;
            int wire;
            while (r.next(field, wire)) {
                QByteArrayView entry;
                if (field != 1 || wire != 2) {
                    r.skip(wire);
                    continue;
                }
                if (!r.bytes(entry))
                    break;
                ProtobufReader e(entry);
                QString name;
                // Without field 255 the zip entry is named by its place in the list, counted from
                // 0: the third is "2".
                QString zipName = QString::number(entries.size());
                while (e.next(field, wire)) {
                    QByteArrayView v;
                    quint64 n = 0;
                    if (field == 1 && wire == 2 && e.bytes(v))
                        name = QString::fromUtf8(v);
                    else if (field == 255 && wire == 0 && e.varint(n))
                        zipName = QString::number(n);
                    else
                        e.skip(wire);
                }
                // The inner reader fails on its own, without touching r, so its failure is carried
                // out of the loop in bad.
                if (e.failed()) {
                    bad = true;
                    break;
                }
                entries.append({name, zipName});
            }
            if (r.failed() || bad) {
                error = QStringLiteral("il pacchetto è danneggiato (elenco dei suoni e delle "
                                       "immagini illeggibile).");
                return false;
            }
        } else {
            QJsonParseError parse;
            const QJsonDocument doc = QJsonDocument::fromJson(list, &parse);
            if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
                error = QStringLiteral("il pacchetto è danneggiato (elenco dei suoni e delle "
                                       "immagini illeggibile).");
                return false;
            }
            const QJsonObject o = doc.object();
            // Here the key is the zip entry and the value the media name: {"0": "dog.mp3"} puts
            // dog.mp3 in entry 0.
            for (auto it = o.begin(); it != o.end(); ++it)
                entries.append({it.value().toString(), it.key()});
        }
        for (const auto& [name, zipName] : entries) {
            if (!safeMediaName(name)) {
                error = QStringLiteral("il pacchetto nomina un file «%1» fuori dalla sua "
                                       "cartella: non è importato.")
                            .arg(name.left(80));
                return false;
            }
            m_media.insert(name, zipName);
            mediaNames << name;
        }
    }

    // Declared after db and so destroyed before it: SQLite uses db's bytes until the connection
    // closes.
    Database database;
    if (!database.open(db, error))
        return false;
    if (!database.hasTable("notes") || !database.hasTable("col")) {
        error = QStringLiteral("non è una raccolta Anki (mancano le note).");
        return false;
    }
    QHash<qint64, int> deckIndex;
    // The tables tell the schema, whatever the collection's file name: with notetypes it is read
    // as 18, without it as 11.
    const bool split = database.hasTable("notetypes");
    schema = split ? 18 : 11;
    if (!(split ? readTypes18(database, *this, deckIndex, error)
                : readLegacyTypes(database, *this, deckIndex, error)))
        return false;
    return readNotes(database, *this, deckIndex, error);
}

// Const, yet it uses up the shared budget, and reading the same file twice costs twice. bytes
// counts only after true: when unpacking fails it still holds the compressed data.
bool AnkiPackage::readMedia(const QString& name, QByteArray& bytes, QString& error) const {
    const auto it = m_media.constFind(name);
    if (it == m_media.cend() || !m_archive) {
        error = QStringLiteral("nel pacchetto manca il file «%1».").arg(name);
        return false;
    }
    if (!m_archive->read(*it, bytes, error))
        return false;
    // Both tests are needed: with a JSON list a file is handed over as it is, and with a
    // compressed list a file stored plain still passes.
    if (m_mediaCompressed && isZstd(bytes)) {
        QByteArray unpacked;
        if (!m_archive->unzstd(bytes, unpacked, error))
            return false;
        bytes = std::move(unpacked);
    }
    return true;
}
