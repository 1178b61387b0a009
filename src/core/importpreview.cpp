#include "core/importpreview.h"

#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/textrules.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
// A word list is a few megabytes at most; this keeps a wrong choice of file from filling the
// memory.
constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;
constexpr int kSampleRows = 50;

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; });
}

bool looksLikeXml(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    view = view.trimmed();
    return view.startsWith("<?xml") || view.startsWith("<kvtml");
}

// A cell as a message or a column name shows it: a list can hold a cell of megabytes, which no
// line of a terminal or a box should repeat whole.
QString shownCell(const QString& text) {
    constexpr qsizetype kShown = 40;
    if (CharacterCount(text) <= kShown)
        return text;
    return text.left(AdvanceCharacters(text, 0, kShown)) + QStringLiteral("…");
}

QString cell(const ImportSourceRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells.at(column) : QString();
}

// The lesson 1 to 20 a cell names, 0 for none.
int lessonOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 20 ? n : 0;
}

bool isCriticalMark(const QString& text) {
    static const QSet<QString> marks = {
        QStringLiteral("c"),  QStringLiteral("x"),    QStringLiteral("*"),    QStringLiteral("1"),
        QStringLiteral("sì"), QStringLiteral("si"),   QStringLiteral("s"),    QStringLiteral("yes"),
        QStringLiteral("y"),  QStringLiteral("vero"), QStringLiteral("true"),
    };
    return marks.contains(text.trimmed().toLower());
}
} // namespace

QString RowPlace(int line, const QString& name) {
    return name.isEmpty() ? QStringLiteral("riga %1").arg(line) : name;
}

QString ImportRefusal::kindName(Kind kind) {
    switch (kind) {
    case Kind::TooLong:
        return QStringLiteral("testo più lungo di %1 caratteri").arg(kEngTextWidth);
    case Kind::Empty:
        return QStringLiteral("testo mancante");
    case Kind::Brackets:
        return QStringLiteral("parentesi usate male");
    case Kind::Lesson:
        return QStringLiteral("lezione fuori da 1-20");
    case Kind::LineBreak:
        return QStringLiteral("testo che va a capo");
    case Kind::TooManyLessons:
        return QStringLiteral("più di 20 lezioni nel file");
    case Kind::Full:
        return QStringLiteral("vocabolario pieno");
    }
    return {};
}

bool ImportPreview::loadFile(const QString& path, QString& error) {
    const QFileInfo info(path);
    QByteArray bytes;
    QString reason;
    if (ReadWholeFile(path, kMaxImportBytes, bytes, reason)) {
        const QString suffix = info.suffix().toLower();
        const ImportFormat format = suffix == QLatin1String("kvtml") || looksLikeXml(bytes)
                                        ? ImportFormat::Kvtml
                                        : ImportFormat::Delimited;
        if (loadBytes(bytes, format, reason, info.fileName()))
            return true;
    }
    error = QStringLiteral("Impossibile importare il file\r\n%1\r\n%2")
                .arg(QDir::toNativeSeparators(path), reason);
    return false;
}

bool ImportPreview::loadBytes(const QByteArray& bytes, ImportFormat format, QString& error,
                              const QString& fileName) {
    m_format = format;
    m_bytes = bytes;
    if (format == ImportFormat::Delimited) {
        // A spreadsheet's "Unicode text" is UTF-16 with a byte-order mark; read as single bytes
        // it would give texts full of null characters.
        const bool little = bytes.startsWith("\xFF\xFE");
        if (little || bytes.startsWith("\xFE\xFF")) {
            QStringDecoder utf16(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
            m_bytes = QString(utf16(QByteArrayView(bytes).sliced(2))).toUtf8();
        }
        if (m_bytes.contains('\0')) {
            error = QStringLiteral("non sembra un elenco di testo: contiene caratteri nulli.");
            return false;
        }
    }
    if (format == ImportFormat::Kvtml) {
        ImportSource source;
        if (!ReadKvtml(bytes, source, error))
            return false;
        m_source = std::move(source);
        m_options.encoding = EngEncoding::Utf8;
        m_options.headerRow = false;
        m_options.englishColumn = m_source.englishColumn;
        m_options.translationColumn = m_source.translationColumn;
        m_options.lessonColumn = m_source.lessonColumn;
        m_options.criticalColumn = m_source.criticalColumn;
        compute();
        return true;
    }
    // Windows-1252 when the bytes are not UTF-8, as a spreadsheet in an Italian locale saves
    // them; plain ASCII reads the same either way and is shown as UTF-8.
    m_options.encoding = DetectEncoding(m_bytes) == EngEncoding::Utf8 || isAscii(m_bytes)
                             ? EngEncoding::Utf8
                             : EngEncoding::Windows1252;
    const bool tabFile = fileName.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive) ||
                         fileName.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive);
    const QString text = DecodeEng(m_bytes, m_options.encoding);
    m_options.separator = DetectSeparator(text, tabFile ? QChar(u'\t') : QChar(u','));
    m_options.headerRow = true;
    readSource();
    return true;
}

void ImportPreview::readSource() {
    QByteArrayView bytes(m_bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const QString text = DecodeEng(bytes.toByteArray(), m_options.encoding);
    m_source =
        ReadDelimited(text, m_options.separator, m_options.headerRow, m_options.headerAlways);
    guessRoles();
    compute();
}

void ImportPreview::guessRoles() {
    ImportOptions& o = m_options;
    if (m_source.englishColumn >= 0) {
        o.englishColumn = m_source.englishColumn;
        o.translationColumn = m_source.translationColumn;
        o.lessonColumn = m_source.lessonColumn;
        o.criticalColumn = m_source.criticalColumn;
        return;
    }
    // Without names, a column that holds only lesson numbers or only marks gives itself away.
    const int columns = columnCount();
    const auto every = [&](int column, auto test) {
        bool any = false;
        const qsizetype n = std::min<qsizetype>(m_source.rows.size(), kSampleRows);
        for (qsizetype i = 0; i < n; ++i) {
            const QString c = cell(m_source.rows.at(i), column).trimmed();
            if (c.isEmpty())
                continue;
            if (!test(c))
                return false;
            any = true;
        }
        return any;
    };
    const auto lessonLike = [&](int column) {
        return column < columns && every(column, [](const QString& c) { return lessonOf(c) > 0; });
    };
    const auto markLike = [&](int column) {
        return column < columns &&
               every(column, [](const QString& c) { return c.size() == 1 && isCriticalMark(c); });
    };
    if (columns >= 3 && lessonLike(0)) {
        o.lessonColumn = 0;
        const bool markSecond = markLike(1) && columns >= 4;
        o.criticalColumn = markSecond ? 1 : (markLike(3) ? 3 : -1);
        o.englishColumn = markSecond ? 2 : 1;
        o.translationColumn = o.englishColumn + 1;
    } else {
        o.englishColumn = 0;
        o.translationColumn = 1;
        o.lessonColumn = lessonLike(2) ? 2 : (lessonLike(3) ? 3 : -1);
        o.criticalColumn = -1;
        for (int column : {3, 2}) {
            if (column != o.lessonColumn && markLike(column)) {
                o.criticalColumn = column;
                break;
            }
        }
    }
}

void ImportPreview::setExisting(const QVector<VocabularyEntry>& entries) {
    m_existingEnglish.clear();
    m_existingEnglish.reserve(entries.size());
    for (const VocabularyEntry& e : entries)
        m_existingEnglish.insert(e.english);
    m_existingCount = int(entries.size());
    compute();
}

void ImportPreview::setOptions(const ImportOptions& options) {
    const bool reread =
        m_format == ImportFormat::Delimited &&
        (options.separator != m_options.separator || options.encoding != m_options.encoding ||
         options.headerRow != m_options.headerRow ||
         options.headerAlways != m_options.headerAlways);
    m_options = options;
    m_options.defaultLesson = std::clamp(m_options.defaultLesson, 1, 20);
    if (reread)
        readSource();
    else
        compute();
}

void ImportPreview::compute() {
    m_rows.clear();
    m_refusals.clear();
    m_duplicates.clear();
    m_blankCount = 0;
    m_rows.reserve(m_source.rows.size());
    const ImportOptions& o = m_options;
    const QString defaultLesson =
        QStringLiteral("%1").arg(o.defaultLesson, 2, 10, QLatin1Char('0'));
    const QString critical = QStringLiteral("c");
    const QString blank = QStringLiteral(" ");
    QString lessons[21];
    for (int i = 1; i <= 20; ++i)
        lessons[i] = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));

    for (const ImportSourceRow& row : std::as_const(m_source.rows)) {
        const auto refuse = [&](ImportRefusal::Kind kind, const QString& reason) {
            m_refusals.append({kind, row.line, reason, row.name});
        };
        QString english = cell(row, o.englishColumn).trimmed();
        QString mine = cell(row, o.translationColumn).trimmed();
        if (english.isEmpty() && mine.isEmpty()) {
            ++m_blankCount;
            continue;
        }
        if (!row.refusal.isEmpty()) {
            refuse(ImportRefusal::Kind::TooManyLessons, row.refusal);
            continue;
        }
        if (english.isEmpty() || mine.isEmpty()) {
            refuse(ImportRefusal::Kind::Empty, english.isEmpty()
                                                   ? QStringLiteral("manca il testo inglese")
                                                   : QStringLiteral("manca la traduzione"));
            continue;
        }
        if (HasLineBreak(english) || HasLineBreak(mine)) {
            refuse(ImportRefusal::Kind::LineBreak, QStringLiteral("un testo va a capo"));
            continue;
        }
        // As the .eng reader does: a text that tidying would make too long for its column is
        // kept as it stands, so that whatever a vocabulary holds comes back from an export.
        for (QString* text : {&english, &mine}) {
            const QString tidied = NormaliseText(*text);
            if (CharacterCount(tidied) <= kEngTextWidth || CharacterCount(*text) > kEngTextWidth)
                *text = tidied;
        }
        if (CheckBrackets(english, mine) >= 1) {
            refuse(ImportRefusal::Kind::Brackets,
                   QStringLiteral("usa male le parentesi o le virgole"));
            continue;
        }
        // Columns count characters, as the writer does: one beyond the 16-bit range is one.
        const qsizetype englishLength = CharacterCount(english);
        const qsizetype mineLength = CharacterCount(mine);
        if (englishLength > kEngTextWidth || mineLength > kEngTextWidth) {
            const bool inEnglish = englishLength > kEngTextWidth;
            refuse(ImportRefusal::Kind::TooLong,
                   QStringLiteral("%1 ha %2 caratteri, più di %3")
                       .arg(inEnglish ? QStringLiteral("il testo inglese")
                                      : QStringLiteral("la traduzione"))
                       .arg(inEnglish ? englishLength : mineLength)
                       .arg(kEngTextWidth));
            continue;
        }
        const QString lessonText = cell(row, o.lessonColumn).trimmed();
        QString lesson = defaultLesson;
        if (!lessonText.isEmpty()) {
            const int n = lessonOf(lessonText);
            if (n == 0) {
                refuse(ImportRefusal::Kind::Lesson,
                       QStringLiteral("la lezione «%1» non è un numero da 1 a 20")
                           .arg(shownCell(lessonText)));
                continue;
            }
            lesson = lessons[n];
        }
        const QString& flag = isCriticalMark(cell(row, o.criticalColumn)) ? critical : blank;
        ImportRow taken{row.line, VocabularyEntry{lesson, flag, english, mine}, row.name};
        if (m_existingEnglish.contains(english)) {
            m_duplicates.append(taken);
            if (!o.includeDuplicates)
                continue;
        }
        if (m_existingCount + m_rows.size() >= kMaxEntries) {
            refuse(ImportRefusal::Kind::Full,
                   QStringLiteral("il vocabolario non può tenere più di %1 voci").arg(kMaxEntries));
            continue;
        }
        m_rows.append(std::move(taken));
    }
}

QVector<VocabularyEntry> ImportPreview::entries() const {
    QVector<VocabularyEntry> entries;
    entries.reserve(m_rows.size());
    for (const ImportRow& row : m_rows)
        entries.append(row.entry);
    return entries;
}

QStringList ImportPreview::headerRowTaken() const {
    return m_format == ImportFormat::Delimited ? m_source.header : QStringList();
}

QStringList ImportPreview::columnNames() const {
    QStringList names;
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        QString name = shownCell(m_source.header.value(c).trimmed());
        if (name.isEmpty() && !m_source.rows.isEmpty())
            name = QStringLiteral("«%1»").arg(
                shownCell(cell(m_source.rows.constFirst(), c).trimmed()));
        names << QStringLiteral("Colonna %1: %2").arg(c + 1).arg(name);
    }
    return names;
}

QString ImportPreview::separatorName(QChar separator) {
    if (separator == u'\t')
        return QStringLiteral("tabulazione");
    if (separator == u';')
        return QStringLiteral("punto e virgola (;)");
    if (separator == u',')
        return QStringLiteral("virgola (,)");
    return QStringLiteral("«%1»").arg(separator);
}

QString ImportPreview::encodingName(EngEncoding encoding) {
    return encoding == EngEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
}

QString ImportPreview::separatorName() const {
    return m_format == ImportFormat::Kvtml ? QStringLiteral("nessuno (KVTML)")
                                           : separatorName(m_options.separator);
}

QString ImportPreview::encodingName() const {
    return encodingName(m_options.encoding);
}

QStringList RefusalLines(const QVector<ImportRefusal>& refusals) {
    QStringList lines;
    lines.reserve(refusals.size());
    for (const ImportRefusal& r : refusals)
        lines << r.text();
    return lines;
}
