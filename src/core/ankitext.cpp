#include "core/ankitext.h"

#include <QHash>
#include <algorithm>

namespace {
// The named entities a card's editor writes, and those of Latin-1 that word lists use.
const QHash<QString, char32_t>& namedEntities() {
    static const QHash<QString, char32_t> names = [] {
        QHash<QString, char32_t> h{
            {QStringLiteral("amp"), U'&'},      {QStringLiteral("lt"), U'<'},
            {QStringLiteral("gt"), U'>'},       {QStringLiteral("quot"), U'"'},
            {QStringLiteral("apos"), U'\''},    {QStringLiteral("nbsp"), U' '},
            {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("mdash"), 0x2014},
            {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("lsquo"), 0x2018},
            {QStringLiteral("rsquo"), 0x2019},  {QStringLiteral("ldquo"), 0x201C},
            {QStringLiteral("rdquo"), 0x201D},  {QStringLiteral("euro"), 0x20AC},
            {QStringLiteral("laquo"), 0xAB},    {QStringLiteral("raquo"), 0xBB},
            {QStringLiteral("middot"), 0xB7},   {QStringLiteral("deg"), 0xB0},
            {QStringLiteral("copy"), 0xA9},     {QStringLiteral("reg"), 0xAE},
            {QStringLiteral("szlig"), 0xDF},    {QStringLiteral("times"), 0xD7},
            {QStringLiteral("divide"), 0xF7},   {QStringLiteral("iquest"), 0xBF},
            {QStringLiteral("iexcl"), 0xA1},    {QStringLiteral("shy"), 0xAD},
        };
        // The accented letters of Latin-1 follow one pattern of names.
        struct Accent {
            const char* name;
            const char* letters;
            char32_t upper[6];
        };
        const Accent accents[] = {
            {"grave", "aeiou", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9}},
            {"acute", "aeiouy", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD}},
            {"circ", "aeiou", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB}},
            {"uml", "aeiou", {0xC4, 0xCB, 0xCF, 0xD6, 0xDC}},
            {"tilde", "ano", {0xC3, 0xD1, 0xD5}},
        };
        for (const Accent& a : accents) {
            for (int i = 0; a.letters[i]; ++i) {
                const QString name = QLatin1String(a.name);
                h.insert(QChar(a.letters[i]).toUpper() + name, a.upper[i]);
                h.insert(QChar(a.letters[i]) + name, a.upper[i] + 0x20);
            }
        }
        h.insert(QStringLiteral("yuml"), 0xFF);
        h.insert(QStringLiteral("ccedil"), 0xE7);
        h.insert(QStringLiteral("Ccedil"), 0xC7);
        h.insert(QStringLiteral("aring"), 0xE5);
        h.insert(QStringLiteral("Aring"), 0xC5);
        h.insert(QStringLiteral("oslash"), 0xF8);
        h.insert(QStringLiteral("Oslash"), 0xD8);
        h.insert(QStringLiteral("aelig"), 0xE6);
        h.insert(QStringLiteral("AElig"), 0xC6);
        return h;
    }();
    return names;
}

// The character an entity at html[i] ('&') stands for, and how long it is; 0 when it is none.
char32_t entityAt(QStringView html, qsizetype i, qsizetype& length) {
    // Looked for only as far as the longest entity: a field of a million "&" must not be read
    // to its end for each of them.
    const qsizetype found =
        html.sliced(i + 1, std::min<qsizetype>(12, html.size() - i - 1)).indexOf(u';');
    if (found < 0)
        return 0;
    const qsizetype end = i + 1 + found;
    const QStringView body = html.sliced(i + 1, end - i - 1);
    length = end - i + 1;
    if (body.startsWith(u'#')) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Surrogates and the null character are no characters of a text.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        return char32_t(code);
    }
    return namedEntities().value(body.toString(), 0);
}

bool tagIs(QStringView tag, const char* name) {
    const QLatin1String n(name);
    return tag.size() >= n.size() && tag.first(n.size()).compare(n, Qt::CaseInsensitive) == 0 &&
           (tag.size() == n.size() || !tag[n.size()].isLetterOrNumber());
}

// Tags that end a line on the card.
bool breaksLine(QStringView name) {
    for (const char* t : {"br", "div", "p", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6"})
        if (tagIs(name, t))
            return true;
    return false;
}
} // namespace

QString AnkiFieldText(QStringView html) {
    QString out;
    out.reserve(html.size());
    bool space = false; // a space is owed before the next character
    const auto put = [&](QStringView text) {
        for (const QChar c : text) {
            if (c.isSpace() || c.category() == QChar::Other_Control) {
                space = !out.isEmpty();
                continue;
            }
            if (space)
                out += u' ';
            space = false;
            out += c;
        }
    };
    qsizetype i = 0;
    const qsizetype n = html.size();
    // Once a mark has no end left in the field, none of the same mark after it has: it is not
    // looked for again, or a field of lone "<" would be read to its end for each.
    bool noTagEnd = false, noSoundEnd = false;
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<') {
            if (html.sliced(i).startsWith(u"<!--")) {
                const qsizetype end = html.indexOf(u"-->", i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            const qsizetype end = noTagEnd ? -1 : html.indexOf(u'>', i + 1);
            if (end < 0) { // a lone "<" is a character of the text
                noTagEnd = true;
                put(html.sliced(i, 1));
                ++i;
                continue;
            }
            QStringView tag = html.sliced(i + 1, end - i - 1).trimmed();
            const bool closing = tag.startsWith(u'/');
            if (closing)
                tag = tag.sliced(1).trimmed();
            if (!closing && (tagIs(tag, "style") || tagIs(tag, "script"))) {
                const QString close =
                    QStringLiteral("</") + tag.first(tagIs(tag, "style") ? 5 : 6).toString();
                const qsizetype stop = html.indexOf(close, end + 1, Qt::CaseInsensitive);
                const qsizetype after = stop < 0 ? -1 : html.indexOf(u'>', stop);
                i = after < 0 ? n : after + 1;
                continue;
            }
            if (breaksLine(tag))
                space = !out.isEmpty();
            i = end + 1;
            continue;
        }
        if (c == u'[' && !noSoundEnd && html.sliced(i).startsWith(u"[sound:")) {
            const qsizetype end = html.indexOf(u']', i);
            noSoundEnd = end < 0;
            if (end >= 0) {
                i = end + 1;
                space = !out.isEmpty();
                continue;
            }
        }
        if (c == u'&') {
            qsizetype length = 0;
            const char32_t code = entityAt(html, i, length);
            if (code != 0) {
                const char32_t one[] = {code};
                put(QString::fromUcs4(one, 1));
                i += length;
                continue;
            }
        }
        put(html.sliced(i, 1));
        ++i;
    }
    return out;
}

QString AnkiFieldHtml(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('['), QLatin1String("&#91;"));
}

QStringList AnkiSoundNames(QStringView html) {
    QStringList names;
    qsizetype i = 0;
    while ((i = html.indexOf(u"[sound:", i)) >= 0) {
        const qsizetype end = html.indexOf(u']', i);
        if (end < 0)
            break;
        // The editor writes names as HTML does, "&amp;" for "&".
        const QString name = AnkiFieldText(html.sliced(i + 7, end - i - 7)).trimmed();
        if (!name.isEmpty())
            names << name;
        i = end + 1;
    }
    return names;
}

bool IsPlayableRecording(const QString& name) {
    for (const char* suffix : {".mp3", ".ogg", ".oga", ".wav"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}
