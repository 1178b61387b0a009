#include "core/engformat.h"

#include <QStringDecoder>
#include <cstring>

namespace {
// Windows-1252 bytes 0x80 to 0x9F; the rest of its bytes are the Latin-1 characters of the same
// value. The five bytes the code page leaves undefined map to the control characters of the
// same value, as the system converters do, so every byte reads and writes back unchanged.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Valid UTF-8 and at least one byte above 0x7F: a plain ASCII file is read as Windows-1252,
// which gives the same characters.
bool looksLikeUtf8(const QByteArray& bytes) {
    bool multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        // Most of a file is ASCII: skip eight such bytes at a time.
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned int code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static const unsigned int minimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        multiByte = true;
        i += extra + 1;
    }
    return multiByte;
}
} // namespace

qsizetype CharacterCount(QStringView text) {
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            ++pairs, ++i;
    }
    return text.size() - pairs;
}

qsizetype AdvanceCharacters(QStringView text, qsizetype from, qsizetype count) {
    const qsizetype n = text.size();
    qsizetype i = from;
    for (; count > 0 && i < n; --count)
        i += (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return qMin(i, n);
}

bool HasLineBreak(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() <= u'\r' && (c == u'\n' || c == u'\r'))
            return true;
    }
    return false;
}

EngEncoding DetectEncoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return EngEncoding::Utf8;
    return looksLikeUtf8(bytes) ? EngEncoding::Utf8 : EngEncoding::Windows1252;
}

QString DecodeEng(QByteArrayView bytes, EngEncoding encoding) {
    if (encoding == EngEncoding::Utf8) {
        QByteArrayView view = bytes;
        if (view.startsWith("\xEF\xBB\xBF"))
            view = view.sliced(3);
        return QString::fromUtf8(view);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    DecodeWindows1252(bytes, text.data());
    return text;
}

QChar* DecodeWindows1252(QByteArrayView bytes, QChar* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // A short line (a file of many bad ones) is quicker done byte by byte than by a decoder.
    if (n <= 32) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] =
                QChar((in[i] & 0xE0) == 0x80 ? kWindows1252High[in[i] - 0x80] : char16_t(in[i]));
        return out + n;
    }
    // Apart from 0x80 to 0x9F each byte is the Latin-1 character of its value, which Qt
    // converts quickly; those few are then put right.
    QStringDecoder latin1(QStringConverter::Latin1);
    QChar* const end = latin1.appendToBuffer(out, bytes);
    for (qsizetype i = 0; i < n; ++i) {
        // Most of a file is ASCII: skip eight such bytes at a time.
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, in + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 7;
                continue;
            }
        }
        if ((in[i] & 0xE0) == 0x80)
            out[i] = QChar(kWindows1252High[in[i] - 0x80]);
    }
    return end;
}

int Windows1252Byte(QChar c) {
    const char16_t ch = c.unicode();
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

bool FitsWindows1252(const QString& text) {
    for (const QChar c : text) {
        if (Windows1252Byte(c) < 0)
            return false;
    }
    return true;
}

bool EncodeEng(const QString& text, EngEncoding encoding, QByteArray& out) {
    if (encoding == EngEncoding::Utf8) {
        out = text.toUtf8();
        return true;
    }
    // Latin-1, which Qt writes quickly, is right for every character up to U+00FF outside
    // 0x80 to 0x9F; the others are then put right.
    out = text.toLatin1();
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    bool complete = true;
    for (qsizetype i = 0; i < n; ++i) {
        // Most of a file is ASCII: skip four such characters at a time.
        if (i + 4 <= n) {
            quint64 word;
            std::memcpy(&word, in + i, 8);
            if ((word & 0xFF80FF80FF80FF80ULL) == 0) {
                i += 3;
                continue;
            }
        }
        const char16_t c = in[i].unicode();
        if (c >= 0x80 && (c < 0xA0 || c > 0xFF)) {
            const int b = Windows1252Byte(in[i]);
            // A character it lacks becomes SUB, as the system converters write it.
            if (b < 0)
                complete = false;
            out[i] = char(b < 0 ? 0x1A : b);
        }
    }
    return complete;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    const QChar* data = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(QString(data + start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(QString(data + start, n - start));
    return lines;
}
