#include "core/engformat.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// Valid UTF-8 and at least one byte above 0x7F: a plain ASCII file is read as Windows-1252,
// which gives the same characters.
bool looksLikeUtf8(const QByteArray& bytes) {
    bool multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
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

EngEncoding DetectEncoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return EngEncoding::Utf8;
    return looksLikeUtf8(bytes) ? EngEncoding::Utf8 : EngEncoding::Windows1252;
}

QString DecodeEng(const QByteArray& bytes, EngEncoding encoding) {
    if (encoding == EngEncoding::Utf8) {
        QByteArrayView view(bytes);
        if (view.startsWith("\xEF\xBB\xBF"))
            view = view.sliced(3);
        return QString::fromUtf8(view);
    }
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

bool FitsWindows1252(const QString& text) {
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    (void)QByteArray(encoder.encode(text));
    return !encoder.hasError();
}

bool EncodeEng(const QString& text, EngEncoding encoding, QByteArray& out) {
    if (encoding == EngEncoding::Utf8) {
        out = text.toUtf8();
        return true;
    }
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    out = encoder.encode(text);
    return !encoder.hasError();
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
