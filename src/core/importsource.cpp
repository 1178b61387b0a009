#include "core/importsource.h"

#include "core/vocabularyentry.h"

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>
#include <algorithm>

// ---- CSV and TSV ----

namespace {
// The most columns a record is read with: a word list needs four, a spreadsheet a few more;
// a line of millions of separators would otherwise hold a cell, many times the file's size,
// for each.
constexpr qsizetype kMostColumns = 1000;

// Calls take(line, cells) for each record of text, at most `limit` records (0: no limit).
// The cells are views into the text, or into a buffer of the record's own for a quoted field
// with a doubled quote: no record costs an allocation of its own. A record of more than
// kMostColumns cells is given its first ones, and, to a `take` that asks for it, true as a
// third argument. Records of blank fields are skipped; those of more than one (";;", as a
// spreadsheet saves its empty rows) are counted in `blankRows` when given.
template <typename Take>
void forEachRecord(QStringView text, QChar separator, qsizetype limit, Take take,
                   int* blankRows = nullptr) {
    const QChar* data = text.data();
    const qsizetype n = text.size();
    const char16_t sep = separator.unicode();
    qsizetype i = 0;
    int line = 1;
    qsizetype taken = 0;
    // A byte-order mark that survived decoding is not part of the first field.
    if (n > 0 && data[0] == QChar(0xFEFF))
        i = 1;

    // A field is a stretch of the text while it is one; once a doubled quote or the text after
    // a closing quote breaks it, it is copied to the end of `unquoted` and grows there.
    struct Field {
        qsizetype begin = 0;
        qsizetype size = 0;
        bool copied = false;
    };
    QString unquoted;
    std::vector<Field> fields;
    std::vector<QStringView> cells;
    const auto append = [&](Field& f, qsizetype from, qsizetype count) {
        if (count == 0)
            return;
        if (!f.copied) {
            if (f.size == 0 || f.begin + f.size == from) {
                f.begin = f.size == 0 ? from : f.begin;
                f.size += count;
                return;
            }
            const qsizetype at = unquoted.size();
            unquoted.append(data + f.begin, f.size);
            f = {at, f.size, true};
        }
        unquoted.append(data + from, count);
        f.size += count;
    };

    while (i < n && (limit == 0 || taken < limit)) {
        const int firstLine = line;
        fields.clear();
        // Emptied only when used: even an empty string's resize costs a call into its storage,
        // once per record.
        if (!unquoted.isEmpty())
            unquoted.resize(0);
        bool quotedAny = false;
        bool endOfRecord = false;
        bool tooWide = false;
        while (!endOfRecord) {
            Field field;
            if (i < n && data[i] == u'"') {
                quotedAny = true;
                ++i;
                // Inside quotes: separators and line ends are text, "" is one quote.
                while (i < n) {
                    const qsizetype start = i;
                    while (i < n && data[i] != u'"') {
                        if (data[i] == u'\n' ||
                            (data[i] == u'\r' && !(i + 1 < n && data[i + 1] == u'\n')))
                            ++line;
                        ++i;
                    }
                    append(field, start, i - start);
                    if (i + 1 < n && data[i + 1] == u'"') {
                        append(field, i, 1);
                        i += 2;
                        continue;
                    }
                    ++i; // the closing quote
                    break;
                }
            }
            // Unquoted text, or what follows a closing quote up to the separator, is kept as
            // it stands: a stray quote in the middle of a field is an ordinary character.
            const qsizetype start = i;
            while (i < n && data[i] != sep && data[i] != u'\n' && data[i] != u'\r')
                ++i;
            append(field, start, i - start);
            if (qsizetype(fields.size()) < kMostColumns)
                fields.push_back(field);
            else
                tooWide = true;
            if (i >= n) {
                endOfRecord = true;
            } else if (data[i] == sep) {
                ++i;
            } else {
                if (data[i] == u'\r' && i + 1 < n && data[i + 1] == u'\n')
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        cells.clear();
        bool blank = true;
        for (const Field& f : fields) {
            cells.push_back(f.copied ? QStringView(unquoted).sliced(f.begin, f.size)
                                     : QStringView(data + f.begin, f.size));
            for (qsizetype k = 0; blank && k < cells.back().size(); ++k)
                blank = cells.back()[k].isSpace();
        }
        if (!quotedAny && blank && !tooWide) {
            if (blankRows && fields.size() > 1)
                ++*blankRows;
            continue;
        }
        ++taken;
        if constexpr (std::is_invocable_v<Take, int, const std::vector<QStringView>&, bool>)
            take(firstLine, cells, tooWide);
        else
            take(firstLine, cells);
    }
}

QString tooWideRefusal() {
    return QStringLiteral("ha più di %1 colonne: non è una riga di un elenco di vocaboli")
        .arg(kMostColumns);
}

// The cells of a sample row, trimmed as every use of them trims them, and cut: the start of a
// cell tells a name, a lesson or a mark, and a cell may be as long as the file.
QStringList sampleCells(const std::vector<QStringView>& cells) {
    constexpr qsizetype kSampleCell = 256;
    QStringList list;
    list.reserve(qsizetype(cells.size()));
    for (const QStringView cell : cells)
        list << cell.trimmed().first(std::min(cell.trimmed().size(), kSampleCell)).toString();
    return list;
}

const QHash<QString, int>& headerRoles() {
    // Role numbers: 0 English, 1 translation, 2 lesson, 3 critical.
    static const QHash<QString, int> roles = {
        {QStringLiteral("inglese"), 0},     {QStringLiteral("english"), 0},
        {QStringLiteral("en"), 0},          {QStringLiteral("eng"), 0},
        {QStringLiteral("word"), 0},        {QStringLiteral("parola"), 0},
        {QStringLiteral("vocabolo"), 0},    {QStringLiteral("term"), 0},
        {QStringLiteral("mia lingua"), 1},  {QStringLiteral("traduzione"), 1},
        {QStringLiteral("translation"), 1}, {QStringLiteral("significato"), 1},
        {QStringLiteral("italiano"), 1},    {QStringLiteral("italian"), 1},
        {QStringLiteral("it"), 1},          {QStringLiteral("francese"), 1},
        {QStringLiteral("french"), 1},      {QStringLiteral("fr"), 1},
        {QStringLiteral("tedesco"), 1},     {QStringLiteral("german"), 1},
        {QStringLiteral("de"), 1},          {QStringLiteral("spagnolo"), 1},
        {QStringLiteral("spanish"), 1},     {QStringLiteral("es"), 1},
        {QStringLiteral("lezione"), 2},     {QStringLiteral("lesson"), 2},
        {QStringLiteral("lez"), 2},         {QStringLiteral("l"), 2},
        {QStringLiteral("critica"), 3},     {QStringLiteral("critico"), 3},
        {QStringLiteral("critical"), 3},    {QStringLiteral("c"), 3},
        {QStringLiteral("meaning"), 1},
    };
    return roles;
}

// The country a column name or a locale stands for: 1 Italian, 2 French, 3 German, 4 Spanish.
std::optional<int> countryOfName(const QString& name) {
    static const QHash<QString, int> countries = {
        {QStringLiteral("italiano"), 1}, {QStringLiteral("italian"), 1}, {QStringLiteral("it"), 1},
        {QStringLiteral("francese"), 2}, {QStringLiteral("french"), 2},  {QStringLiteral("fr"), 2},
        {QStringLiteral("tedesco"), 3},  {QStringLiteral("german"), 3},  {QStringLiteral("de"), 3},
        {QStringLiteral("spagnolo"), 4}, {QStringLiteral("spanish"), 4}, {QStringLiteral("es"), 4},
    };
    QString key = name.trimmed().toLower();
    // A locale such as "it_IT" or "de-CH" names its language first.
    if (key.size() > 2 && (key.at(2) == u'_' || key.at(2) == u'-'))
        key.truncate(2);
    const auto it = countries.constFind(key);
    if (it == countries.cend())
        return std::nullopt;
    return *it;
}
} // namespace

int ImportSource::columnCount() const {
    qsizetype n = std::max<qsizetype>(header.size(), m_widest);
    for (const ImportSourceRow& row : rows)
        n = std::max(n, row.cells.size());
    return int(n);
}

int ImportSource::rowCount() const {
    return m_delimited ? m_records : int(rows.size());
}

void ImportSource::forEachRow(const std::function<void(const ImportRowView&)>& take) const {
    if (m_delimited) {
        bool header = m_headerTaken;
        const QString tooWide = tooWideRefusal();
        forEachRecord(m_text, m_separator, 0,
                      [&](int line, const std::vector<QStringView>& cells, bool wide) {
                          if (header) {
                              header = false;
                              return;
                          }
                          take({line, cells.data(), qsizetype(cells.size()),
                                wide ? QStringView(tooWide) : QStringView(), nullptr, wide});
                      });
        return;
    }
    std::vector<QStringView> cells;
    for (const ImportSourceRow& row : rows) {
        cells.assign(row.cells.cbegin(), row.cells.cend());
        take({row.line, cells.data(), qsizetype(cells.size()), row.refusal, &row.name, false,
              row.notAWord});
    }
}

QChar DetectSeparator(QStringView text, QChar fallback) {
    constexpr qsizetype kSampleRecords = 50;
    QChar best = fallback;
    int bestScore = 0;
    for (const QChar candidate : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        QMap<qsizetype, int> counts; // fields per record -> records
        forEachRecord(
            text, candidate, kSampleRecords,
            [&](int, const std::vector<QStringView>& cells) { ++counts[qsizetype(cells.size())]; });
        int score = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.key() > 1 && it.value() > score)
                score = it.value();
        }
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

namespace {
// A name of the English or the translation column that shows by itself that the row names
// columns. Two-letter language codes do not: "it" is an English word and "de" a Spanish one,
// so a list may well begin with them; beside another name they still count.
bool namesItsColumnAlone(const QString& key, int role) {
    return role <= 1 && (key.size() > 2 || key == QLatin1String("en"));
}

// The first column that no name claimed, for the one of English and translation left unnamed.
int firstUnclaimed(const int (&roles)[4], qsizetype columns) {
    for (int column = 0; column < columns; ++column) {
        if (std::find(std::begin(roles), std::end(roles), column) == std::end(roles))
            return column;
    }
    return -1;
}
} // namespace

bool TakeHeaderRow(ImportSource& source, bool always) {
    if (source.rows.isEmpty())
        return false;
    const QStringList& names = source.rows.constFirst().cells;
    int roles[4] = {-1, -1, -1, -1};
    bool named = false;
    for (int column = 0; column < names.size(); ++column) {
        const QString key = names.at(column).trimmed().toLower();
        const auto it = headerRoles().constFind(key);
        if (it == headerRoles().cend() || roles[*it] >= 0)
            continue;
        roles[*it] = column;
        named = named || namesItsColumnAlone(key, *it);
    }
    if (!always && !named && (roles[0] < 0 || roles[1] < 0))
        return false;
    // "english;mine": the column without a known name is the other text.
    if ((roles[0] < 0) != (roles[1] < 0))
        roles[roles[0] < 0 ? 0 : 1] = firstUnclaimed(roles, names.size());
    source.header = names;
    source.rows.removeFirst();
    source.englishColumn = roles[0];
    source.translationColumn = roles[1];
    source.lessonColumn = roles[2];
    source.criticalColumn = roles[3];
    if (roles[1] >= 0)
        source.countryCode = countryOfName(names.value(roles[1]));
    return true;
}

ImportSource ReadDelimited(QString text, QChar separator, bool headerRow, bool headerAlways) {
    ImportSource source;
    source.m_delimited = true;
    source.m_text = std::move(text);
    source.m_separator = separator;
    // One pass for the count and the widest record; the first records are kept whole, one
    // more than the sample in case the first is the header row.
    forEachRecord(
        source.m_text, separator, 0,
        [&](int line, const std::vector<QStringView>& cells) {
            ++source.m_records;
            source.m_widest = std::max(source.m_widest, int(cells.size()));
            if (source.rows.size() <= kSampleRows)
                source.rows.append({line, sampleCells(cells), {}, {}});
        },
        &source.m_blankRows);
    if ((headerRow || headerAlways) && TakeHeaderRow(source, headerAlways)) {
        source.m_headerTaken = true;
        --source.m_records;
    }
    if (source.rows.size() > kSampleRows)
        source.rows.removeLast();
    return source;
}

// ---- KVTML 2 ----

namespace {
constexpr int kDeepestLesson = 100;

// What one element of a KVTML document may hold. A word list needs a few attributes per
// element, short texts and a few levels; beyond these a document is no word list, and the XML
// reader would spend time growing with the square of the attributes, or memory many times the
// file's size, to read it.
constexpr int kMostAttributes = 100;
constexpr qsizetype kLongestText = 100000; // characters of one text, attribute value or comment
constexpr int kDeepestElement = 200;       // levels below the element being skipped
// Three times what a vocabulary holds, so that a list with many rows it refuses still fills
// one; and the languages of a document, or the translations of one entry.
constexpr int kMostEntries = 100000;
constexpr int kMostLanguages = 100;

// Looks over the markup of the document, without reading it as XML, for an element with too
// many attributes or a text too long. Only the characters that make the markup are looked at:
// they are the same bytes in UTF-8 and, between their zero bytes, in UTF-16.
class KvtmlBounds {
public:
    explicit KvtmlBounds(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    // False, with the reason, when the document passes a bound.
    bool check(QString& error);

private:
    // Where `end` next occurs from i on (m_size when nowhere), counting the lines passed and
    // the characters between.
    qsizetype find(qsizetype i, QByteArrayView end, qsizetype& characters);
    bool textFits(qsizetype characters, QString& error) const;
    bool startTag(qsizetype& i, QString& error);

    const char* m_data;
    qsizetype m_size;
    qsizetype m_line = 1;
};

qsizetype KvtmlBounds::find(qsizetype i, QByteArrayView end, qsizetype& characters) {
    characters = 0;
    for (; i < m_size; ++i) {
        const char c = m_data[i];
        if (c == end[0] && QByteArrayView(m_data + i, m_size - i).startsWith(end))
            return i;
        if (c == '\n')
            ++m_line;
        // UTF-8 continuation bytes and the zero bytes of UTF-16 are no characters of their own.
        if ((c & 0xC0) != 0x80 && c != 0)
            ++characters;
    }
    return m_size;
}

bool KvtmlBounds::textFits(qsizetype characters, QString& error) const {
    if (characters <= kLongestText)
        return true;
    error = QStringLiteral("un testo alla riga %1 è lungo più di %2 caratteri: non è un elenco "
                           "di vocaboli.")
                .arg(QString::number(m_line), QString::number(kLongestText));
    return false;
}

// From just after the "<" of a start tag to just after its ">".
bool KvtmlBounds::startTag(qsizetype& i, QString& error) {
    int attributes = 0;
    const qsizetype line = m_line;
    for (; i < m_size; ++i) {
        const char c = m_data[i];
        if (c == '>') {
            ++i;
            return true;
        }
        if (c == '\n')
            ++m_line;
        // A comment inside a declaration (the list of a document type) is no markup to count.
        if (c == '<' && QByteArrayView(m_data + i, m_size - i).startsWith("<!--")) {
            qsizetype characters = 0;
            i = find(i + 4, "-->", characters) + 2;
            continue;
        }
        if (c == '=' && ++attributes > kMostAttributes) {
            error = QStringLiteral("l'elemento alla riga %1 ha più di %2 attributi: non è un "
                                   "elenco di vocaboli.")
                        .arg(QString::number(line), QString::number(kMostAttributes));
            return false;
        }
        if (c == '"' || c == '\'') {
            qsizetype characters = 0;
            i = find(i + 1, QByteArrayView(&c, 1), characters);
            if (!textFits(characters, error))
                return false;
        }
    }
    return true;
}

bool KvtmlBounds::check(QString& error) {
    qsizetype i = 0;
    qsizetype characters = 0;
    // Each markup construct and what ends it: the text inside counts as one text.
    static const std::pair<QByteArrayView, QByteArrayView> kEnclosed[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    while (i < m_size) {
        i = find(i, "<", characters); // the text up to the next markup
        if (!textFits(characters, error))
            return false;
        if (i >= m_size)
            break;
        const QByteArrayView rest(m_data + i, m_size - i);
        bool enclosed = false;
        for (const auto& [open, close] : kEnclosed) {
            if (rest.startsWith(open)) {
                i = find(i + open.size(), close, characters) + close.size();
                if (!textFits(characters, error))
                    return false;
                enclosed = true;
                break;
            }
        }
        if (enclosed)
            continue;
        ++i;
        // End tags and declarations hold no attributes; their quoted parts are checked as
        // those of a start tag are.
        if (!startTag(i, error))
            return false;
    }
    return true;
}

struct KvtmlEntry {
    int line = 0;
    QMap<QString, QString> texts; // translation id -> text
};

class KvtmlReader {
public:
    // Through a device the XML reader decodes the document a piece at a time; given the bytes
    // themselves it would decode them all at once, twice their size.
    explicit KvtmlReader(const QByteArray& bytes) : m_bytes(bytes) {
        m_device.setBuffer(&m_bytes);
        m_device.open(QIODevice::ReadOnly);
        m_xml.setDevice(&m_device);
    }

    bool read(ImportSource& source, QString& error);

private:
    void readIdentifiers();
    void readEntries();
    void readLessons();
    void readLesson(int depth);
    void readLeitnerBoxes();
    QString childText(); // the text of the current element, its children skipped
    // Skips the current element, refusing one nested deeper than a word list can be.
    void skip();
    // Counts one more of something a document may hold `most` of; past that the reading
    // stops with `reason` (which takes the number as %1).
    bool counted(int& count, int most, const QString& reason);
    QString xmlError() const;

    QByteArray m_bytes;
    QBuffer m_device;
    QXmlStreamReader m_xml;
    QStringList m_identifiers; // translation ids in document order
    QStringList m_names;
    QStringList m_locales;
    QStringList m_entryOrder;
    QHash<QString, KvtmlEntry> m_entries;
    QHash<QString, int> m_lessonOf; // entry id -> lesson number, the first lesson holding it
    QHash<QString, bool> m_critical;
    int m_lessonCount = 0;
    int m_entryCount = 0;     // entries of the entries section
    int m_referenceCount = 0; // entries named by the lessons and the leitner boxes
};

QString KvtmlReader::xmlError() const {
    QString reason = m_xml.errorString();
    // Qt's own explanations end with a full stop already.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return QStringLiteral("errore XML alla riga %1: %2.")
        .arg(QString::number(m_xml.lineNumber()), reason);
}

QString KvtmlReader::childText() {
    QString text;
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > kDeepestElement)
                m_xml.raiseError(QStringLiteral("elementi uno dentro l'altro per più di %1 livelli")
                                     .arg(kDeepestElement));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (depth == 1) {
                text += m_xml.text();
                if (text.size() > kLongestText)
                    m_xml.raiseError(
                        QStringLiteral("un testo è lungo più di %1 caratteri").arg(kLongestText));
            }
            break;
        default:
            break;
        }
    }
    return text;
}

bool KvtmlReader::counted(int& count, int most, const QString& reason) {
    if (++count <= most)
        return true;
    m_xml.raiseError(reason.arg(most));
    return false;
}

void KvtmlReader::skip() {
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kDeepestElement)
            m_xml.raiseError(QStringLiteral("elementi uno dentro l'altro per più di %1 livelli")
                                 .arg(kDeepestElement));
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

void KvtmlReader::readIdentifiers() {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("identifier")) {
            skip();
            continue;
        }
        int languages = int(m_identifiers.size());
        if (!counted(languages, kMostLanguages,
                     QStringLiteral("il documento dichiara più di %1 lingue")))
            return;
        m_identifiers << m_xml.attributes().value(QLatin1String("id")).toString();
        QString name;
        QString locale;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("name"))
                name = childText();
            else if (m_xml.name() == QLatin1String("locale"))
                locale = childText();
            else
                skip();
        }
        m_names << name.trimmed();
        m_locales << locale.trimmed();
    }
}

void KvtmlReader::readEntries() {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("entry")) {
            skip();
            continue;
        }
        if (!counted(m_entryCount, kMostEntries,
                     QStringLiteral("il documento ha più di %1 voci, un vocabolario ne tiene al "
                                    "massimo ") +
                         QString::number(kMaxEntries)))
            return;
        const QString id = m_xml.attributes().value(QLatin1String("id")).toString();
        KvtmlEntry entry;
        entry.line = int(m_xml.lineNumber());
        int translations = 0;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("translation")) {
                skip();
                continue;
            }
            if (!counted(translations, kMostLanguages,
                         QStringLiteral("una voce ha più di %1 traduzioni")))
                return;
            const QString tid = m_xml.attributes().value(QLatin1String("id")).toString();
            QString text;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == QLatin1String("text"))
                    text = childText();
                else
                    skip();
            }
            if (!entry.texts.contains(tid))
                entry.texts.insert(tid, text);
        }
        if (!m_entries.contains(id)) {
            m_entryOrder << id;
            m_entries.insert(id, entry);
        }
    }
}

// Each lesson, nested ones included, takes the next number in document order.
void KvtmlReader::readLessons() {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("container"))
            readLesson(1);
        else
            skip();
    }
}

void KvtmlReader::readLesson(int depth) {
    // Each nested lesson is read by a call of its own: a document nested without end must not
    // exhaust the stack.
    if (depth > kDeepestLesson) {
        m_xml.raiseError(
            QStringLiteral("lezioni una dentro l'altra per più di %1 livelli").arg(kDeepestLesson));
        return;
    }
    const int number = ++m_lessonCount;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("entry")) {
            if (!counted(m_referenceCount, 2 * kMostEntries,
                         QStringLiteral("le lezioni e i contenitori nominano più di %1 voci")))
                return;
            const QString id = m_xml.attributes().value(QLatin1String("id")).toString();
            if (!m_lessonOf.contains(id))
                m_lessonOf.insert(id, number);
            skip();
        } else if (m_xml.name() == QLatin1String("container")) {
            readLesson(depth + 1);
        } else {
            skip();
        }
    }
}

void KvtmlReader::readLeitnerBoxes() {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("container")) {
            skip();
            continue;
        }
        bool critical = false;
        QStringList ids;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("name")) {
                critical = childText().trimmed() == kKvtmlCriticalBox;
            } else if (m_xml.name() == QLatin1String("entry")) {
                if (!counted(m_referenceCount, 2 * kMostEntries,
                             QStringLiteral("le lezioni e i contenitori nominano più di %1 voci")))
                    return;
                ids << m_xml.attributes().value(QLatin1String("id")).toString();
                skip();
            } else {
                skip();
            }
        }
        if (critical) {
            for (const QString& id : ids)
                m_critical.insert(id, true);
        }
    }
}

// A trainer shows an entry by its texts, not by where it sits in the XML: the English text
// names it, or its id when that text is missing or would not fit on one line.
QString entryName(const QString& id, const QString& english) {
    const QString text = english.trimmed();
    if (!text.isEmpty() && !text.contains(u'\n') && !text.contains(u'\r'))
        return QStringLiteral("voce «%1»").arg(text);
    return QStringLiteral("voce con id «%1»").arg(id);
}

bool KvtmlReader::read(ImportSource& source, QString& error) {
    if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("kvtml")) {
        error = m_xml.hasError() ? xmlError() : QStringLiteral("non è un documento KVTML.");
        return false;
    }
    const QString version = m_xml.attributes().value(QLatin1String("version")).toString();
    if (!version.startsWith(QLatin1Char('2'))) {
        error = QStringLiteral("è un KVTML della versione %1: si leggono solo i KVTML 2.")
                    .arg(version.isEmpty() ? QStringLiteral("1") : version);
        return false;
    }
    while (m_xml.readNextStartElement()) {
        const QStringView name = m_xml.name();
        if (name == QLatin1String("identifiers"))
            readIdentifiers();
        else if (name == QLatin1String("entries"))
            readEntries();
        else if (name == QLatin1String("lessons"))
            readLessons();
        else if (name == QLatin1String("leitnerboxes"))
            readLeitnerBoxes();
        else
            skip();
    }
    if (m_xml.hasError()) {
        error = xmlError();
        return false;
    }

    // The first two languages the document declares; ids 0 and 1 when it declares none.
    QStringList ids = m_identifiers.mid(0, 2);
    for (const char* fallback : {"0", "1"}) {
        if (ids.size() < 2 && !ids.contains(QLatin1String(fallback)))
            ids << QString::fromLatin1(fallback);
    }
    const auto nameOf = [&](int i) {
        if (i < m_names.size() && !m_names.at(i).isEmpty())
            return m_names.at(i);
        return QStringLiteral("Traduzione %1").arg(i + 1);
    };
    source = ImportSource{};
    source.header = {nameOf(0), nameOf(1), QStringLiteral("Lezione"), QStringLiteral("Critica")};
    source.englishColumn = 0;
    source.translationColumn = 1;
    source.lessonColumn = 2;
    source.criticalColumn = 3;
    const QString locale0 = m_locales.value(0).toLower();
    const QString locale1 = m_locales.value(1).toLower();
    if (locale1.startsWith(QLatin1String("en")) && !locale0.startsWith(QLatin1String("en")))
        std::swap(source.englishColumn, source.translationColumn);
    const int mine = source.translationColumn;
    source.countryCode = countryOfName(mine == 0 ? locale0 : locale1);
    if (!source.countryCode)
        source.countryCode = countryOfName(nameOf(mine));

    source.rows.reserve(m_entryOrder.size());
    for (const QString& id : std::as_const(m_entryOrder)) {
        const KvtmlEntry& entry = m_entries[id];
        ImportSourceRow row;
        row.line = entry.line;
        row.name = entryName(id, entry.texts.value(ids.at(source.englishColumn)));
        const int lesson = m_lessonOf.value(id, 0);
        row.cells = {entry.texts.value(ids.at(0)), entry.texts.value(ids.at(1)),
                     lesson > 0 ? QString::number(lesson) : QString(),
                     m_critical.value(id) ? QStringLiteral("c") : QString()};
        if (lesson > 20)
            row.refusal =
                QStringLiteral("il file ha più di 20 lezioni (questa è la %1ª)").arg(lesson);
        source.rows.append(std::move(row));
    }
    return true;
}
} // namespace

bool ReadKvtml(const QByteArray& bytes, ImportSource& source, QString& error) {
    if (!KvtmlBounds(bytes).check(error))
        return false;
    KvtmlReader reader(bytes);
    return reader.read(source, error);
}
