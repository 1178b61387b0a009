/*
 * Turns a list of vocabulary entries into the bytes of a CSV, TSV or KVTML file and puts them on
 * disk. WriteExportFile drives the path: FindUnexportable looks over the entries first,
 * FormatExport then builds the complete file in memory, and WriteWholeFile gets the finished
 * bytes. FormatExport picks between two builders, one for delimited text and one for XML, and both
 * name the second language from the same country table. It does not check the entries itself, so a
 * caller that uses it directly has to call FindUnexportable first. Nothing is kept between calls.
 */
#include "core/vocabularyexport.h"

#include "core/engwriter.h"

#include "core/importsource.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {
// Both members point to string literals, so a copy stays valid after languageOf has returned.
struct Language {
    const char* name;
    const char* locale;
};

// A code outside 1 to 4 gets the general name and an empty locale, which formatKvtml then writes
// as an empty locale element.
Language languageOf(int countryCode) {
    switch (countryCode) {
    case 1:
        return {"Italiano", "it"};
    case 2:
        return {"Francese", "fr"};
    case 3:
        return {"Tedesco", "de"};
    case 4:
        return {"Spagnolo", "es"};
    default:
        return {"Mia lingua", ""};
    }
}

// Characters XML 1.0 cannot carry at all, even escaped.
bool fitsXml(const QString& text) {
    // The loop sees UTF-16 units, not whole characters, which is why surrogates need their own
    // branch.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // A high surrogate counts only together with the low one after it. The extra step over
        // that second half keeps it from being taken for a lone one: D83D DE00 passes as one
        // character, while DE00 alone is refused.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Any mark other than "c", such as the default blank, becomes an empty cell.
QString criticalCell(const VocabularyEntry& e) {
    return e.isCritical() ? QStringLiteral("c") : QString();
}

QByteArray formatDelimited(const QVector<VocabularyEntry>& entries, int countryCode,
                           char separator) {
    const QLatin1Char sep(separator);
    const bool tabs = separator == '\t';
    // The reader takes a quote only at the start of a field as quoting; a TSV field that begins
    // with one is quoted so that it reads back as it is.
    const auto field = [&](const QString& text) {
        // CsvField quotes for every separator in use, so one rule serves both "," and ";". In a
        // TSV only a text that starts with a quote goes through it: "a" b becomes """a"" b", while
        // a "b" is written unchanged. A tab inside a text would split the field, so
        // FindUnexportable has to refuse it beforehand.
        return tabs && !text.startsWith(QLatin1Char('"')) ? text : CsvField(text);
    };
    QString out;
    // Only a starting size, in characters; longer texts make the string grow.
    out.reserve(entries.size() * 48 + 64);
    const QStringList header = ExportHeader(countryCode);
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (i > 0)
            out += sep;
        out += field(header.at(i));
    }
    out += QLatin1String("\r\n");
    for (const VocabularyEntry& e : entries) {
        out += field(e.english);
        out += sep;
        out += field(e.myLanguage);
        out += sep;
        // The lesson goes out without quoting, so it is expected to be plain digits.
        out += e.lesson;
        out += sep;
        out += criticalCell(e);
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

// An entry's id is its index in the list. The lesson containers and the critical box refer to
// entries by that id, so all the loops here must number the same list in the same way.
QByteArray formatKvtml(const QVector<VocabularyEntry>& entries, int countryCode,
                       const QString& title) {
    const Language mine = languageOf(countryCode);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(
        "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));

    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("Quarvelo"));
    xml.writeTextElement(QStringLiteral("title"),
                         title.isEmpty() ? QStringLiteral("Vocaboli") : title);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("identifiers"));
    // The ids "0" and "1" given here are the ones each translation element below uses to say which
    // language its text is in.
    const auto identifier = [&](const char* id, const QString& name, const QString& locale) {
        xml.writeStartElement(QStringLiteral("identifier"));
        xml.writeAttribute(QStringLiteral("id"), QString::fromLatin1(id));
        xml.writeTextElement(QStringLiteral("name"), name);
        xml.writeTextElement(QStringLiteral("locale"), locale);
        xml.writeEndElement();
    };
    identifier("0", QStringLiteral("Inglese"), QStringLiteral("en"));
    identifier("1", QString::fromLatin1(mine.name), QString::fromLatin1(mine.locale));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("entries"));
    // Starts at 0, so a list without any lesson number of 1 or more writes no container. An entry
    // whose lesson is not such a number still stands among the entries, but in no lesson.
    int highestLesson = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const VocabularyEntry& e = entries.at(i);
        highestLesson = std::max(highestLesson, e.lessonNumber());
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        for (int t = 0; t < 2; ++t) {
            xml.writeStartElement(QStringLiteral("translation"));
            xml.writeAttribute(QStringLiteral("id"), QString::number(t));
            xml.writeTextElement(QStringLiteral("text"), t == 0 ? e.english : e.myLanguage);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("lessons"));
    // Each lesson walks the whole list again, so the work is the highest lesson times the number
    // of entries. With lessons 01 and 03 in use, three containers are written and the second holds
    // no entry.
    for (int lesson = 1; lesson <= highestLesson; ++lesson) {
        xml.writeStartElement(QStringLiteral("container"));
        xml.writeTextElement(QStringLiteral("name"),
                             QStringLiteral("Lezione %1").arg(lesson, 2, 10, QLatin1Char('0')));
        xml.writeTextElement(QStringLiteral("inpractice"), QStringLiteral("true"));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).lessonNumber() == lesson) {
                // The writer leaves an empty element open for attributes until the next element is
                // written, so the id must follow at once and no end call belongs to it.
                xml.writeEmptyElement(QStringLiteral("entry"));
                xml.writeAttribute(QStringLiteral("id"), QString::number(i));
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();

    const bool anyCritical = std::any_of(entries.cbegin(), entries.cend(),
                                         [](const VocabularyEntry& e) { return e.isCritical(); });
    // Without critical entries the whole leitnerboxes element is left out.
    if (anyCritical) {
        xml.writeStartElement(QStringLiteral("leitnerboxes"));
        xml.writeStartElement(QStringLiteral("container"));
        xml.writeTextElement(QStringLiteral("name"), kKvtmlCriticalBox);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!entries.at(i).isCritical())
                continue;
            // Opened as a normal element because it has a child. Each id goes to the element
            // opened last: the first to the entry, the second to the translation, where "1" is the
            // my-language text.
            xml.writeStartElement(QStringLiteral("entry"));
            xml.writeAttribute(QStringLiteral("id"), QString::number(i));
            xml.writeEmptyElement(QStringLiteral("translation"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }

    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
} // namespace

// Only the part after the last dot counts: "voci.old.CSV" gives Csv, and a name without an
// extension gives none.
std::optional<ExportFormat> ExportFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (suffix == QLatin1String("tsv"))
        return ExportFormat::Tsv;
    if (suffix == QLatin1String("kvtml"))
        return ExportFormat::Kvtml;
    return std::nullopt;
}

QStringList ExportHeader(int countryCode) {
    const QString mine = countryCode >= 1 && countryCode <= 4
                             ? QString::fromLatin1(languageOf(countryCode).name)
                             : QStringLiteral("Mia lingua");
    // The order must match the order in which formatDelimited appends the cells of a row.
    return {QStringLiteral("Inglese"), mine, QStringLiteral("Lezione"), QStringLiteral("Critica")};
}

// Stops at the first entry that fails. An empty result means that all entries passed, which is
// what WriteExportFile tests for.
QString FindUnexportable(const QVector<VocabularyEntry>& entries, ExportFormat format) {
    for (const VocabularyEntry& e : entries) {
        // The three texts are filled in by one arg call, so a "%1" inside an entry's own text is
        // not taken for a placeholder.
        const auto named = [&](const QString& what) {
            return QStringLiteral("La voce della lezione %1 «%2» %3")
                .arg(e.lesson, e.english, what);
        };
        // The file could hold it, but no import takes an entry without both texts back, so
        // the round trip would lose it without a word.
        if (e.english.trimmed().isEmpty() || e.myLanguage.trimmed().isEmpty())
            return named(QStringLiteral("ha un testo vuoto: importata di nuovo, sarebbe "
                                        "rifiutata."));
        // The two CSV formats have no test here, since a quoted field can hold tabs and line
        // breaks.
        for (const QString* text : {&e.english, &e.myLanguage}) {
            if (format == ExportFormat::Tsv &&
                (text->contains(QLatin1Char('\t')) || text->contains(QLatin1Char('\n')) ||
                 text->contains(QLatin1Char('\r'))))
                return named(QStringLiteral("contiene una tabulazione o un a capo, che un file "
                                            "TSV non può contenere in un campo."));
            if (format == ExportFormat::Kvtml && !fitsXml(*text))
                return named(QStringLiteral("contiene un carattere di controllo, che un file "
                                            "KVTML non può contenere."));
        }
    }
    return {};
}

QByteArray FormatExport(const QVector<VocabularyEntry>& entries, int countryCode,
                        ExportFormat format, const QString& title) {
    switch (format) {
    case ExportFormat::Csv:
        return formatDelimited(entries, countryCode, ',');
    case ExportFormat::CsvSemicolon:
        // The byte-order mark is added here and not in formatDelimited, so the other delimited
        // formats stay without one.
        return "\xEF\xBB\xBF" + formatDelimited(entries, countryCode, ';');
    case ExportFormat::Tsv:
        return formatDelimited(entries, countryCode, '\t');
    case ExportFormat::Kvtml:
        return formatKvtml(entries, countryCode, title);
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

bool WriteExportFile(const QString& path, const QVector<VocabularyEntry>& entries, int countryCode,
                     ExportFormat format, QString& error, WriteReport* report) {
    // Sets the message and returns false, so each failure leaves in one statement. On success
    // error is left untouched.
    const auto fail = [&](const QString& reason) {
        error = QStringLiteral("Impossibile esportare nel file\r\n%1\r\n%2")
                    .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // Must come before any writing, so that a refused list leaves an existing file as it was.
    const QString unexportable = FindUnexportable(entries, format);
    if (!unexportable.isEmpty())
        return fail(unexportable + QStringLiteral("\r\nNon è stato scritto nulla."));

    // The title is the file name without its last extension, "voci.it" for "voci.it.kvtml"; only
    // KVTML uses it.
    const QByteArray bytes =
        FormatExport(entries, countryCode, format, QFileInfo(path).completeBaseName());
    // The same safe replacement as a save, with its refusals (a folder, a pipe or a device, a
    // read-only file): an export that went wrong leaves no damaged file.
    QString reason;
    if (!WriteWholeFile(path, bytes, reason, FileSystem::system(), report))
        return fail(reason);
    return true;
}

// Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled too:
// a "b", c becomes "a ""b"", c". A text with none of the six characters comes back unchanged.
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('\t')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
