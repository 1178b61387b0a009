/*
 * Turns a delimited word list, a KVTML document or an Anki package into vocabulary entries, with
 * the refusals, duplicates and counts of a preview. Each format is first brought to rows in
 * m_source; compute() then judges them by the column roles and choices in m_options and rebuilds
 * the results from nothing. New options or another existing vocabulary run compute() again, and a
 * delimited list is parsed afresh from m_bytes when its separator, encoding or header choice
 * changes. A package stays loaded in m_anki, so another choice of fields can rebuild its rows.
 */
#include "core/importpreview.h"

#include "core/ankitext.h"
#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/textrules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
// A word list is a few megabytes at most; this keeps a wrong choice of file from filling the
// memory.
constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; });
}

bool looksLikeXml(const QByteArray& bytes) {
    // The byte-order mark goes before the trimming, which removes white space alone: left in
    // front, the mark would hide the "<?xml" behind it.
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    view = view.trimmed();
    return view.startsWith("<?xml") || view.startsWith("<kvtml");
}

// A cell as a message or a column name shows it: a list can hold a cell of megabytes, which no
// line of a terminal or a box should repeat whole.
QString shownCell(QStringView text) {
    // The limit counts characters while first() wants 16-bit units, so AdvanceCharacters finds
    // where to cut.
    constexpr qsizetype kShown = 40;
    if (CharacterCount(text) <= kShown)
        return text.toString();
    return text.first(AdvanceCharacters(text, 0, kShown)).toString() + QStringLiteral("…");
}

QString cell(const ImportSourceRow& row, int column) {
    // Empty for a column of -1, which stands for a role no column has, and for a row shorter than
    // the others.
    return column >= 0 && column < row.cells.size() ? row.cells.at(column) : QString();
}

// The lesson 1 to 20 a cell names, 0 for none.
int lessonOf(QStringView text) {
    text = text.trimmed();
    // Reading a number copies the text: a cell as long as the file would cost its size again.
    if (text.size() > 11)
        return 0;
    bool ok = false;
    // Eleven characters are enough for the longest int, -2147483648. "03" reads as 3, while "0",
    // "21" and "3a" all give 0.
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= 20 ? n : 0;
}

bool isCriticalMark(QStringView text) {
    static const QString marks[] = {
        QStringLiteral("c"),  QStringLiteral("x"),    QStringLiteral("*"),    QStringLiteral("1"),
        QStringLiteral("sì"), QStringLiteral("si"),   QStringLiteral("s"),    QStringLiteral("yes"),
        QStringLiteral("y"),  QStringLiteral("vero"), QStringLiteral("true"),
    };
    // The longest marks have four characters, so a longer cell is turned away before the
    // comparisons, and a blank cell is no mark.
    const QStringView t = text.trimmed();
    return !t.isEmpty() && t.size() <= 4 &&
           std::any_of(std::begin(marks), std::end(marks),
                       [&](const QString& m) { return t.compare(m, Qt::CaseInsensitive) == 0; });
}

// Enough of the start of a file to guess its separator from the first records.
constexpr qsizetype kSeparatorSampleBytes = 1 << 20;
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
    case Kind::TooWide:
        return QStringLiteral("riga di troppe colonne");
    case Kind::Full:
        return QStringLiteral("vocabolario pieno");
    case Kind::NotAWord:
        return QStringLiteral("nota senza coppia di parole");
    }
    return {};
}

namespace {
// A package of Anki is a zip: its name says so, or its first bytes do.
bool isAnkiPackage(const QFileInfo& info) {
    // The suffix settles it without opening the file. Failing that, a zip under another name
    // counts too, and a file that can't be opened is left to ReadWholeFile, which gives the
    // reason.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("apkg") || suffix == QLatin1String("colpkg"))
        return true;
    QFile file(info.filePath());
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayView("PK\x03\x04");
}
} // namespace

// Something that is not a regular file skips the package test and gets its reason from
// ReadWholeFile. Whichever reader fails leaves its cause in reason, and the message at the end
// puts it under the path.
bool ImportPreview::loadFile(const QString& path, QString& error) {
    const QFileInfo info(path);
    QByteArray bytes;
    QString reason;
    if (info.isFile() && isAnkiPackage(info)) {
        // Read into a package of its own, so that a failed read leaves the one in m_anki as it
        // was.
        auto package = std::make_shared<AnkiPackage>();
        if (AnkiPackage::Read(path, *package, reason)) {
            m_format = ImportFormat::Anki;
            m_bytes.clear();
            m_anki = std::move(package);
            readAnki();
            return true;
        }
    } else if (ReadWholeFile(path, kMaxImportBytes, bytes, reason)) {
        const QString suffix = info.suffix().toLower();
        // The look at the bytes catches a KVTML document saved under another suffix; what is left
        // is taken as delimited text.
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

// Each way that succeeds ends in compute(): directly for KVTML, through readAnki for a package and
// through readSource for a delimited list. The bytes stay in m_bytes because setOptions may have
// to decode a list again with another encoding or separator.
bool ImportPreview::loadBytes(const QByteArray& bytes, ImportFormat format, QString& error,
                              const QString& fileName) {
    m_format = format;
    if (format == ImportFormat::Anki) {
        auto package = std::make_shared<AnkiPackage>();
        if (!AnkiPackage::ReadBytes(bytes, *package, error))
            return false;
        m_anki = std::move(package);
        readAnki();
        return true;
    }
    // setOptions parses a delimited list again only while m_anki is null, so a package loaded
    // before has to go.
    m_anki.reset();
    m_bytes = bytes;
    if (format == ImportFormat::Delimited) {
        // A spreadsheet's "Unicode text" is UTF-16 with a byte-order mark; read as single bytes
        // it would give texts full of null characters.
        const bool little = bytes.startsWith("\xFF\xFE");
        if (little || bytes.startsWith("\xFE\xFF")) {
            QStringDecoder utf16(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
            // Kept as UTF-8 without the two bytes of the mark, so that the search for null
            // characters, the encoding check and readSource need to know nothing of UTF-16.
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
        // The reader of KVTML says which column is which, so the roles are copied from the source
        // and guessRoles is not asked.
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
    // The file name only settles the second argument of DetectSeparator: a tab for .tsv and .tab
    // in capitals or not, a comma for other names and when no name is given.
    const bool tabFile = fileName.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive) ||
                         fileName.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive);
    // The cut at 1 MiB can split a character or a record, which does no harm here: the text serves
    // for the guess alone, and readSource decodes all the bytes.
    const QString start =
        DecodeEng(QByteArrayView(m_bytes).first(std::min(m_bytes.size(), kSeparatorSampleBytes)),
                  m_options.encoding);
    m_options.separator = DetectSeparator(start, tabFile ? QChar(u'\t') : QChar(u','));
    m_options.headerRow = true;
    readSource();
    return true;
}

// Parses m_bytes by the separator, encoding and header choices in m_options, which must be set
// before the call. The roles are guessed anew at the end, since another separator can give other
// columns, so column choices made earlier do not outlast it.
void ImportPreview::readSource() {
    // Left in, the mark would become part of the first cell, and so of the first column's name.
    QByteArrayView bytes(m_bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    m_source = ImportSource{}; // the text read before goes first: two would not fit as well
    m_source = ReadDelimited(DecodeEng(bytes, m_options.encoding), m_options.separator,
                             m_options.headerRow, m_options.headerAlways);
    guessRoles();
    compute();
}

// Roles the reader found by itself win. Otherwise two layouts are tried: lesson first, or the two
// texts first with lesson and mark after them. All four roles are written in either case, with -1
// for a lesson or mark column that was not found.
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
    // True when every filled cell among the first kSampleRows rows passes the test and at least
    // one cell is filled. Without the second condition a column of blanks would pass as lessons
    // and as marks.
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
    // Marks of one character only: "si" or "yes" in a column may be words of the list.
    const auto markLike = [&](int column) {
        return column < columns &&
               every(column, [](const QString& c) { return c.size() == 1 && isCriticalMark(c); });
    };
    // "03;c;cat;gatto" gives lesson 0, critical 1, English 2 and translation 3. "03;cat;gatto;x"
    // has no mark in column 1, so English is 1, translation 2 and critical 3. With two columns the
    // numbers must be one of the texts, hence the minimum of three.
    if (columns >= 3 && lessonLike(0)) {
        o.lessonColumn = 0;
        const bool markSecond = markLike(1) && columns >= 4;
        o.criticalColumn = markSecond ? 1 : (markLike(3) ? 3 : -1);
        o.englishColumn = markSecond ? 2 : 1;
        o.translationColumn = o.englishColumn + 1;
    } else {
        o.englishColumn = 0;
        o.translationColumn = 1;
        // The lesson is chosen before the mark because "1" can be either: a column of ones is
        // taken for lessons. "cat;gatto;3;x" gives lesson 2 and critical 3.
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
    QSet<QString> english;
    english.reserve(entries.size());
    for (const VocabularyEntry& e : entries)
        english.insert(e.english);
    // The same vocabulary again (as for a new one, empty): a pass over a long file spared.
    if (english == m_existingEnglish && int(entries.size()) == m_existingCount)
        return;
    // The set serves the search for duplicates and the count serves the room left. Both are
    // compared above, since entries that share an English text make the count larger than the set.
    m_existingEnglish = std::move(english);
    m_existingCount = int(entries.size());
    compute();
}

void ImportPreview::setOptions(const ImportOptions& options) {
    // Worked out before m_options is overwritten, as it compares old with new. Parsing again also
    // guesses the roles again, so columns passed along with a new separator, encoding or header
    // choice are replaced; with those unchanged, the passed columns are used.
    const bool reread =
        m_format == ImportFormat::Delimited && m_anki == nullptr &&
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

namespace {
// A cell's text as the rules leave it: a view of the cell while nothing changes it, the tidied
// copy otherwise. Only rows that are kept are copied out of the file's text.
struct CellText {
    // Looks into the row's own text or into tidied, so it must not outlive either of them.
    QStringView view;
    QString tidied;
    // What the scan found before any tidying; compute uses it to spare cells without brackets the
    // full check.
    BracketScan brackets;

    void tidy() {
        brackets = ScanBrackets(view);
        // As the .eng reader does: a text that tidying would make too long for its column is
        // kept as it stands, so that whatever a vocabulary holds comes back from an export.
        if (!brackets.tidies)
            return;
        // The cell's own characters, not a copy of them, for the rules to read.
        QString t = NormaliseText(QString::fromRawData(view.data(), view.size()));
        // The tidied text is taken when it fits, or when the cell was too long already and has
        // nothing to lose. A text that fits as it stands but would outgrow the column stays
        // untouched.
        if (CharacterCount(t) <= kEngTextWidth || CharacterCount(view) > kEngTextWidth) {
            tidied = std::move(t);
            view = tidied;
        }
    }
};
} // namespace

// Judges the rows of m_source one by one, in their order. A row that fails gets one refusal, for
// the first rule it breaks, so the order of the checks decides which reason the user reads. The
// results of the last pass are emptied first, which lets this run after every change of options or
// of the existing vocabulary.
void ImportPreview::compute() {
    m_rows.clear();
    m_refusals.clear();
    m_refusalCount = 0;
    m_kindCounts.fill(0);
    m_duplicates.clear();
    m_duplicateCount = 0;
    // Starts from the blank rows the source has counted itself; rows whose two texts are both
    // blank are added below.
    m_blankCount = m_source.blankRowCount();
    // How many entries the vocabulary can still take, kept at 0 when it is full or beyond, so that
    // neither reserve() nor the check at the end sees a negative number.
    const int room = std::max(0, kMaxEntries - m_existingCount);
    m_rows.reserve(std::min(m_source.rowCount(), room));
    const ImportOptions& o = m_options;
    const QString defaultLesson =
        QStringLiteral("%1").arg(o.defaultLesson, 2, 10, QLatin1Char('0'));
    const QString critical = QStringLiteral("c");
    const QString blank = QStringLiteral(" ");
    // Written out once, so that a row's lesson is a pointer to one of these and costs no new text:
    // "3" in a cell becomes "03". Place 0 stays unused because lessonOf gives 0 for no lesson.
    QString lessons[21];
    for (int i = 1; i <= 20; ++i)
        lessons[i] = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));

    m_source.forEachRow([&](const ImportRowView& row) {
        // The reason is written out only for the rows that are listed.
        const auto refuse = [&](ImportRefusal::Kind kind, const auto& reason) {
            // The totals count every refusal, while the list stops at kListedLines; RefusalLines
            // tells how many were left out from the difference.
            ++m_refusalCount;
            ++m_kindCounts[int(kind)];
            if (m_refusals.size() < kListedLines)
                m_refusals.append({kind, row.line, reason(), row.name ? *row.name : QString()});
        };
        // A row cut at its columns is refused even when the cells kept are blank.
        if (row.tooWide) {
            refuse(ImportRefusal::Kind::TooWide, [&] { return row.refusal.toString(); });
            return;
        }
        CellText english{row.cell(o.englishColumn).trimmed(), {}, {}};
        CellText mine{row.cell(o.translationColumn).trimmed(), {}, {}};
        // Only the two texts make a row blank: one that holds just a lesson or a mark is counted
        // here and not refused.
        if (english.view.isEmpty() && mine.view.isEmpty()) {
            ++m_blankCount;
            return;
        }
        if (!row.refusal.isEmpty()) {
            refuse(row.notAWord ? ImportRefusal::Kind::NotAWord
                                : ImportRefusal::Kind::TooManyLessons,
                   [&] { return row.refusal.toString(); });
            return;
        }
        // One of the two is filled at this point, since rows with neither have left above, so the
        // message can name the side that lacks its text.
        if (english.view.isEmpty() || mine.view.isEmpty()) {
            refuse(ImportRefusal::Kind::Empty, [&] {
                return english.view.isEmpty() ? QStringLiteral("manca il testo inglese")
                                              : QStringLiteral("manca la traduzione");
            });
            return;
        }
        // The cells are trimmed already, so a break at either end does no harm: "cat\n" passes,
        // and a break between two words is refused.
        if (HasLineBreak(english.view) || HasLineBreak(mine.view)) {
            refuse(ImportRefusal::Kind::LineBreak,
                   [] { return QStringLiteral("un testo va a capo"); });
            return;
        }
        // Columns count characters, as the writer does: one beyond the 16-bit range is one.
        const auto tooLong = [&](qsizetype englishLength, qsizetype mineLength) {
            // Reports the refusal itself and returns true, so the caller has only to leave the
            // row. When both texts are too long the message speaks of the English one.
            if (englishLength <= kEngTextWidth && mineLength <= kEngTextWidth)
                return false;
            refuse(ImportRefusal::Kind::TooLong, [&] {
                const bool inEnglish = englishLength > kEngTextWidth;
                return QStringLiteral("%1 ha %2 caratteri, più di %3")
                    .arg(inEnglish ? QStringLiteral("il testo inglese")
                                   : QStringLiteral("la traduzione"))
                    .arg(inEnglish ? englishLength : mineLength)
                    .arg(kEngTextWidth);
            });
            return true;
        };
        // A cell of thousands of characters is no word, whatever tidying would leave of it, and
        // tidying it would copy it again and again.
        constexpr qsizetype kLongestCell = 10000;
        // The sizes are compared first because they are known at once, while counting characters
        // has to walk through the text.
        if ((english.view.size() > kLongestCell || mine.view.size() > kLongestCell) &&
            tooLong(CharacterCount(english.view), CharacterCount(mine.view)))
            return;
        english.tidy();
        mine.tidy();
        // Checked on the tidied texts and on the two together, so it has to follow both calls of
        // tidy().
        if ((english.brackets.any || mine.brackets.any) &&
            CheckBrackets(english.view, mine.view) >= 1) {
            refuse(ImportRefusal::Kind::Brackets,
                   [] { return QStringLiteral("usa male le parentesi o le virgole"); });
            return;
        }
        // Measured after tidying, which may have brought a cell within the width: this is the
        // length that would be stored.
        if (tooLong(CharacterCount(english.view), CharacterCount(mine.view)))
            return;
        const QStringView lessonText = row.cell(o.lessonColumn).trimmed();
        // A blank lesson cell means the default lesson, whereas one that is filled but names no
        // lesson from 1 to 20 refuses the row.
        const QString* lesson = &defaultLesson;
        if (!lessonText.isEmpty()) {
            const int n = lessonOf(lessonText);
            if (n == 0) {
                refuse(ImportRefusal::Kind::Lesson, [&] {
                    return QStringLiteral("la lezione «%1» non è un numero da 1 a 20")
                        .arg(shownCell(lessonText));
                });
                return;
            }
            lesson = &lessons[n];
        }
        // A cell that is no known mark is not an error; the entry gets a single space, as for a
        // word without a mark.
        const QString& flag = isCriticalMark(row.cell(o.criticalColumn)) ? critical : blank;
        // Copies the texts out of the source, so it is called only for a row that is listed or
        // kept.
        const auto taken = [&] {
            return ImportRow{
                row.line,
                VocabularyEntry{*lesson, flag, english.view.toString(), mine.view.toString()},
                row.name ? *row.name : QString()};
        };
        // Compared after tidying, with capitals counting as different, and against the existing
        // vocabulary alone: nothing is added to the set here, so two rows of the list with the
        // same English text don't count as duplicates of each other. The raw string spares a copy
        // for each lookup.
        if (!m_existingEnglish.isEmpty() && m_existingEnglish.contains(QString::fromRawData(
                                                english.view.data(), english.view.size()))) {
            ++m_duplicateCount;
            if (m_duplicates.size() < kListedLines)
                m_duplicates.append(taken());
            if (!o.includeDuplicates)
                return;
        }
        // Comes last, so that only rows fit to be kept are refused for lack of room: with
        // duplicates left out, one of them is reported as a duplicate even when the vocabulary is
        // full.
        if (m_rows.size() >= room) {
            refuse(ImportRefusal::Kind::Full, [] {
                return QStringLiteral("il vocabolario non può tenere più di %1 voci")
                    .arg(kMaxEntries);
            });
            return;
        }
        m_rows.append(taken());
    });
}

// Copies the kept entries in the order of the list, without their line numbers and names.
QVector<VocabularyEntry> ImportPreview::entries() const {
    QVector<VocabularyEntry> entries;
    entries.reserve(m_rows.size());
    for (const ImportRow& row : m_rows)
        entries.append(row.entry);
    return entries;
}

// ---- Anki packages ----

namespace {
// The whole name or its first word must match: "English word" says "english", but "Item" does not
// say "it". The words are given in small letters, as the name is lowered before comparing.
bool nameSays(const QString& name, std::initializer_list<const char*> words) {
    const QString n = name.trimmed().toLower();
    for (const char* w : words)
        if (n == QLatin1String(w) || n.startsWith(QLatin1String(w) + QLatin1Char(' ')))
            return true;
    return false;
}

// How much of a text is written in the letters English uses: Latin letters without accents.
double englishLetters(const QString& text) {
    // "caffè" gives 4 of 5, or 0.8. Digits and signs are not counted, and a text without letters
    // gives -1, which guessAnkiFields leaves out of its averages.
    int letters = 0, plain = 0;
    for (const QChar c : text) {
        if (!c.isLetter())
            continue;
        ++letters;
        if (c.unicode() < 0x80)
            ++plain;
    }
    return letters == 0 ? -1 : double(plain) / letters;
}
} // namespace

// Chooses for each note type the field with the English text and the one with the translation: by
// name first, then by the letters the fields hold. One choice is added per type, in the order of
// p.types, because setAnkiFields looks them up by the note's type number.
void ImportPreview::guessAnkiFields() {
    const AnkiPackage& p = *m_anki;
    m_ankiFields.clear();
    for (int t = 0; t < p.types.size(); ++t) {
        const QStringList& names = p.types[t].fields;
        const int n = int(names.size());
        // What the first notes of the type hold: how much of each field is in plain Latin
        // letters, and which fields have text at all.
        QVector<double> latin(n, 0);
        // The number of sampled notes where the field has letters; it divides the sum in latin, so
        // notes with an empty field don't lower its average.
        QVector<int> filled(n, 0);
        int seen = 0;
        for (const AnkiNote& note : p.notes) {
            if (note.type != t)
                continue;
            const QStringList fields = p.fieldsOf(note);
            for (int f = 0; f < n && f < fields.size(); ++f) {
                const double share = englishLetters(AnkiFieldText(fields[f]));
                if (share >= 0) {
                    latin[f] += share;
                    ++filled[f];
                }
            }
            // Counts notes of this type only, so a type whose notes come late in the package still
            // gets its full sample.
            if (++seen == kSampleRows)
                break;
        }
        // The average share of plain letters, or -1 for no field or one without letters, which
        // places it below any field that has some.
        const auto score = [&](int f) { return f >= 0 && filled[f] ? latin[f] / filled[f] : -1; };

        int english = -1, translation = -1;
        for (int f = 0; f < n; ++f) {
            // The first name that matches is kept for each role, and a field taken as English is
            // not tried as the translation.
            if (english < 0 && nameSays(names[f], {"english", "inglese", "en", "eng", "word",
                                                   "vocabulary", "term"}))
                english = f;
            else if (translation < 0 &&
                     nameSays(names[f], {"italiano", "italian", "it", "ita", "traduzione",
                                         "translation", "meaning", "significato", "definition"}))
                translation = f;
        }
        // Without a name that says so, the field of Latin letters is the English one; the first
        // of equals, since the front of the card is where the word usually is.
        if (english < 0) {
            double best = -1;
            for (int f = 0; f < n; ++f) {
                // A later field must be better by more than 0.05: after one at 0.97, another at
                // 1.00 doesn't replace it. Starting from -1 also shuts out fields without letters.
                if (f != translation && score(f) > best + 0.05) {
                    best = score(f);
                    english = f;
                }
            }
        }
        // Letters that clearly are not English's outweigh a name ("Meaning" beside "Kanji").
        if (score(english) < 0.5) {
            for (int f = 0; f < n; ++f) {
                if (f != english && score(f) >= 0.9) {
                    if (translation == f || translation < 0)
                        translation = english;
                    english = f;
                    break;
                }
            }
        }
        // The first other field with letters in it; the loop ends as soon as one is found.
        for (int f = 0; translation < 0 && f < n; ++f)
            if (f != english && filled[f] > 0)
                translation = f;
        // For types whose sampled notes have too little text to tell. The two choices always end
        // up different, even for a type with one field, where the index 1 simply reads as an empty
        // text in setAnkiFields.
        if (english < 0)
            english = translation == 0 ? 1 : 0;
        if (translation < 0 || translation == english)
            translation = english == 0 ? 1 : 0;
        m_ankiFields.append({english, translation});
    }
}

// Needs m_anki in place. All options go back to their defaults, then the fields are guessed and
// handed to setAnkiFields, which builds the rows and runs compute().
void ImportPreview::readAnki() {
    m_options = ImportOptions{};
    m_options.encoding = EngEncoding::Utf8;
    m_options.headerRow = false;
    guessAnkiFields();
    m_source = ImportSource{};
    setAnkiFields(m_ankiFields);
}

// Builds one row for every note from the chosen fields, then judges them through compute(). The
// lessons are worked out again from the decks, and the column roles are set to the fixed layout of
// these rows, whereas the default lesson and the choice about duplicates stay as they are.
void ImportPreview::setAnkiFields(const QVector<AnkiFieldChoice>& fields) {
    if (!m_anki)
        return;
    const AnkiPackage& p = *m_anki;
    m_ankiFields = fields;
    // One choice for every type, so that the lookup by note type stays within the list when fewer
    // were passed.
    m_ankiFields.resize(p.types.size());
    // The decks of the notes that can give words, each a lesson in the order of its name.
    QVector<bool> used(p.decks.size(), false);
    // A deck that holds nothing but cloze notes or notes of an unknown type gives no words, so it
    // must not use up a lesson.
    for (const AnkiNote& note : p.notes)
        if (note.deck >= 0 && note.type >= 0 && !p.types[note.type].cloze)
            used[note.deck] = true;
    QVector<int> order;
    for (int d = 0; d < p.decks.size(); ++d)
        if (used[d])
            order << d;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return p.decks[a].compare(p.decks[b], Qt::CaseInsensitive) < 0;
    });
    m_ankiDecks.clear();
    // By deck index, with 0 for a deck that gets no lesson. Used decks "Animali" and "Cibo" become
    // lessons 1 and 2.
    QVector<int> lessonOfDeck(p.decks.size(), 0);
    for (int i = 0; i < order.size(); ++i) {
        m_ankiDecks << p.decks[order[i]];
        lessonOfDeck[order[i]] = i + 1;
    }
    // Decks that are numbered lessons already ("…::Lezione 03", as the export names them) keep
    // their numbers.
    static const QRegularExpression numbered(
        QStringLiteral("(?:^|::)\\s*(?:lezione|lesson)\\s*(\\d{1,2})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QVector<int> numbers;
    // All or nothing: "Lezione 03" and "Lezione 07" keep 3 and 7, but one deck without a number,
    // out of 1 to 20 or with a number already met clears the list, and all keep their place in the
    // order. Mixing the two ways could give two decks the same lesson.
    for (const int d : order) {
        const QRegularExpressionMatch m = numbered.match(p.decks[d]);
        const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (n < 1 || n > 20 || numbers.contains(n)) {
            numbers.clear();
            break;
        }
        numbers << n;
    }
    // numbers runs parallel to order, and is empty when the decks' own numbers were given up.
    for (int i = 0; i < numbers.size(); ++i)
        lessonOfDeck[order[i]] = numbers[i];
    const bool lessons = ankiDecksAsLessons();

    QVector<ImportSourceRow> rows;
    rows.reserve(p.notes.size());
    for (int i = 0; i < p.notes.size(); ++i) {
        const AnkiNote& note = p.notes[i];
        ImportSourceRow row;
        // The note's position counted from 1. ankiNoteOf goes back from it to the note, so each
        // note has to give a row, even one that will be refused.
        row.line = i + 1;
        if (note.type < 0) {
            row.cells = QStringList{QString(), QString()};
            row.refusal = QStringLiteral("la nota è di un tipo che il pacchetto non descrive");
            row.notAWord = true;
        } else {
            const QStringList f = p.fieldsOf(note);
            const AnkiFieldChoice c = m_ankiFields[note.type];
            row.cells = QStringList{
                AnkiFieldText(f.value(c.english)), AnkiFieldText(f.value(c.translation)),
                lessons && note.deck >= 0 && lessonOfDeck[note.deck] > 0
                    ? QString::number(lessonOfDeck[note.deck])
                    : QString(),
                // The critical mark travels as a tag.
                note.tags.contains(QLatin1String("critica"), Qt::CaseInsensitive)
                    ? QStringLiteral("c")
                    : QString()};
            // The cells stay filled, so that the name below can quote the note; the refusal text
            // makes compute turn the row away.
            if (p.types[note.type].cloze) {
                row.refusal = QStringLiteral("è una nota con lacune (cloze), non una coppia di "
                                             "parole");
                row.notAWord = true;
            }
        }
        // The note is quoted by its English text, or by the translation when that is empty. The
        // text goes in with the last arg(), so a "%1" written in a note is not taken for a place
        // to fill.
        row.name = QStringLiteral("nota %1 «%2»")
                       .arg(i + 1)
                       .arg(shownCell(row.cells.value(0).isEmpty() ? row.cells.value(1)
                                                                   : row.cells.value(0)));
        rows.append(std::move(row));
    }
    m_source.rows = std::move(rows);
    // The order has to agree with the cells put together above and with the column numbers set
    // below.
    m_source.header = QStringList{QStringLiteral("inglese"), QStringLiteral("traduzione"),
                                  QStringLiteral("mazzo"), QStringLiteral("critica")};
    m_options.englishColumn = 0;
    m_options.translationColumn = 1;
    // When the decks are not used as lessons, the cells in column 2 are empty as well, and the
    // entries go to the default lesson.
    m_options.lessonColumn = lessons ? 2 : -1;
    m_options.criticalColumn = 3;
    compute();
}

const AnkiNote* ImportPreview::ankiNoteOf(const ImportRow& row) const {
    if (!m_anki || row.line < 1 || row.line > m_anki->notes.size())
        return nullptr;
    return &m_anki->notes[row.line - 1];
}

// Empty when there is nothing to explain: no package, or decks that do serve as lessons.
QString ImportPreview::ankiDeckNote() const {
    if (!m_anki || ankiDecksAsLessons())
        return {};
    return QStringLiteral("il pacchetto ha %1 mazzi, più di 20 lezioni: tutte le voci vanno "
                          "nella lezione %2")
        .arg(m_ankiDecks.size())
        .arg(m_options.defaultLesson);
}

QStringList ImportPreview::headerRowTaken() const {
    // For a delimited list only, since the header of a package is written by setAnkiFields and was
    // no row of the file.
    return m_format == ImportFormat::Delimited ? m_source.header : QStringList();
}

QStringList ImportPreview::columnNames() const {
    QStringList names;
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        // The column's heading, or failing that its cell in the first row between «», so that the
        // two can be told apart: "Colonna 1: English" or "Colonna 1: «cat»". With neither, the
        // name stays empty after the colon.
        QString name = shownCell(m_source.header.value(c).trimmed());
        if (name.isEmpty() && !m_source.rows.isEmpty())
            name = QStringLiteral("«%1»").arg(
                shownCell(cell(m_source.rows.constFirst(), c).trimmed()));
        names << QStringLiteral("Colonna %1: %2").arg(c + 1).arg(name);
    }
    return names;
}

QString ImportPreview::separatorName(QChar separator) {
    // A tab would not be visible between quotes, so it is named in words; a separator without a
    // name of its own is shown as it is.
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
    if (m_format == ImportFormat::Anki)
        return QStringLiteral("nessuno (pacchetto Anki)");
    return m_format == ImportFormat::Kvtml ? QStringLiteral("nessuno (KVTML)")
                                           : separatorName(m_options.separator);
}

QString ImportPreview::encodingName() const {
    return encodingName(m_options.encoding);
}

// count is the number of all the refusals, which may be more than the list holds: with 100 listed
// out of 250, a last line stands for the other 150.
QStringList RefusalLines(const QVector<ImportRefusal>& refusals, qsizetype count) {
    QStringList lines;
    lines.reserve(refusals.size() + 1);
    for (const ImportRefusal& r : refusals)
        lines << r.text();
    if (count > refusals.size())
        lines << MoreLinesText(count - refusals.size());
    return lines;
}
