#include "core/engwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace {
const QLatin1String kSettingsTail(" 1=ita 2=fra 3=ger 4=spa 0=others");
// A comment line that works as a ruler over the data columns.
const QLatin1String kRulerLine("## c #.............................................#   "
                               "#................................................#");
const QLatin1String kLineEnd("\r\n");

// The layout of the file, written either as UTF-16 text or straight as Windows-1252 bytes.
// Out is QChar or char; put(out, text, width) copies text cut or filled with blanks to exactly
// width characters and returns false when a character has no place in the encoding.
template <typename Unit, typename Put>
Unit* layOut(Unit* out, const QVector<VocabularyEntry>& entries, int countryCode, Put put) {
    // One digit, so the reader finds it in column 4 and the next blank after it.
    const int code = (countryCode >= 0 && countryCode <= 9) ? countryCode : 0;
    const auto ascii = [&](QLatin1String text) {
        for (const char c : text)
            *out++ = Unit(c);
    };
    ascii(QLatin1String("@@ "));
    *out++ = Unit('0' + code);
    ascii(kSettingsTail);
    ascii(kLineEnd);
    ascii(kRulerLine);
    ascii(kLineEnd);
    for (const VocabularyEntry& e : entries) {
        if (!put(out, e.lesson, 2))
            return nullptr;
        *out++ = Unit(' ');
        if (!put(out, e.criticalFlag, 1))
            return nullptr;
        *out++ = Unit(' ');
        if (!put(out, e.english, kEngTextWidth) || !put(out, e.myLanguage, kEngTextWidth))
            return nullptr;
        ascii(kLineEnd);
    }
    return out;
}

qsizetype fileSize(const QVector<VocabularyEntry>& entries) {
    return (4 + kSettingsTail.size() + 2) + (kRulerLine.size() + 2) +
           entries.size() * (kEngLineWidth + 2);
}

QString formatText(const QVector<VocabularyEntry>& entries, int countryCode) {
    QString text(fileSize(entries), Qt::Uninitialized);
    layOut(text.data(), entries, countryCode, [](QChar*& out, const QString& t, qsizetype width) {
        const qsizetype used = qMin(t.size(), width);
        out = std::copy_n(t.constData(), used, out);
        out = std::fill_n(out, width - used, QChar(u' '));
        return true;
    });
    return text;
}

// Empty when a character has no Windows-1252 byte.
QByteArray formatWindows1252(const QVector<VocabularyEntry>& entries, int countryCode) {
    QByteArray bytes(fileSize(entries), Qt::Uninitialized);
    const auto put = [](char*& out, const QString& t, qsizetype width) {
        const qsizetype used = qMin(t.size(), width);
        const QChar* in = t.constData();
        for (qsizetype i = 0; i < used; ++i) {
            const char16_t c = in[i].unicode();
            // ASCII and most Latin-1 letters are their own byte; only the rest needs the table.
            const int b = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? c : Windows1252Byte(in[i]);
            if (b < 0)
                return false;
            *out++ = char(b);
        }
        out = std::fill_n(out, width - used, ' ');
        return true;
    };
    if (!layOut(bytes.data(), entries, countryCode, put))
        return {};
    return bytes;
}

struct EncodedFile {
    QByteArray bytes;
    EngEncoding encoding;
};

// Windows-1252 only when the reader will give back exactly these texts: every character must
// exist in it, and the bytes must not happen to form valid UTF-8 (as "Ã¨" does), which the
// reader would decode as UTF-8. Otherwise UTF-8, which always reads back as written.
EncodedFile encodeFaithfully(const QVector<VocabularyEntry>& entries, int countryCode,
                             EngEncoding wanted) {
    if (wanted == EngEncoding::Windows1252) {
        QByteArray bytes = formatWindows1252(entries, countryCode);
        if (!bytes.isEmpty() && DetectEncoding(bytes) == EngEncoding::Windows1252)
            return {std::move(bytes), EngEncoding::Windows1252};
    }
    return {formatText(entries, countryCode).toUtf8(), EngEncoding::Utf8};
}

bool hasLineBreak(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() <= u'\r' && (c == u'\n' || c == u'\r'))
            return true;
    }
    return false;
}

// The English text as it can be shown on one line of a message.
QString shownEnglish(const QString& english) {
    QString shown = english;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

// Follows symbolic links the way QSaveFile does, so the checks look at the file it replaces.
QFileInfo replacedFile(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info;
}
} // namespace

QString AppendEngExtension(const QString& path) {
    if (path.right(4).toLower() == QLatin1String(".eng"))
        return path;
    return path + QLatin1String(".eng");
}

EngEncoding ChooseWriteEncoding(const QVector<VocabularyEntry>& entries, EngEncoding readEncoding) {
    if (readEncoding == EngEncoding::Utf8)
        return EngEncoding::Utf8;
    // Whether the bytes would be mistaken for UTF-8 depends on the whole file, neighbouring
    // columns included, so the decision is taken on the file as it would be written.
    return encodeFaithfully(entries, 0, EngEncoding::Windows1252).encoding;
}

QString FindOverlongText(const QVector<VocabularyEntry>& entries) {
    for (const VocabularyEntry& e : entries) {
        const auto named = [&](const QString& what) {
            return QStringLiteral("La voce della lezione %1 «%2» %3")
                .arg(e.lesson, shownEnglish(e.english), what);
        };
        const auto tooLong = [&](const QString& which, const QString& text) {
            return named(QStringLiteral("ha il testo %1 di %2 caratteri, più dei %3 che il file "
                                        "può contenere.")
                             .arg(which)
                             .arg(text.size())
                             .arg(kEngTextWidth));
        };
        if (e.english.size() > kEngTextWidth)
            return tooLong(QStringLiteral("inglese"), e.english);
        if (e.myLanguage.size() > kEngTextWidth)
            return tooLong(QStringLiteral("in mia lingua"), e.myLanguage);
        if (hasLineBreak(e.english) || hasLineBreak(e.myLanguage) || hasLineBreak(e.lesson) ||
            hasLineBreak(e.criticalFlag))
            return named(QStringLiteral("contiene un a capo, che spezzerebbe la sua riga nel "
                                        "file."));
    }
    return {};
}

QByteArray FormatEngFile(const QVector<VocabularyEntry>& entries, int countryCode,
                         EngEncoding encoding) {
    return encodeFaithfully(entries, countryCode, encoding).bytes;
}

bool WriteEngFile(const QString& path, const QVector<VocabularyEntry>& entries, int countryCode,
                  EngEncoding encoding, QString& error) {
    const QFileInfo target = replacedFile(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    const bool existed = target.exists();

    const auto fail = [&](const QString& reason) {
        error = QStringLiteral("Impossibile salvare il file\r\n%1\r\n%2")
                    .arg(QDir::toNativeSeparators(path), reason);
        if (existed && !target.isDir())
            error += QStringLiteral("\r\nIl file già presente non è stato modificato.");
        return false;
    };

    const QString overlong = FindOverlongText(entries);
    if (!overlong.isEmpty())
        return fail(overlong + QStringLiteral("\r\nNon è stato scritto nulla."));
    if (target.isDir())
        return fail(QStringLiteral("è una cartella, non un file."));
    // Replacing the file through a temporary one would succeed in a writable folder; a file
    // the user made read-only is respected instead.
    if (existed && !target.isWritable())
        return fail(QStringLiteral("il file è di sola lettura."));
    if (!QFileInfo(target.absolutePath()).isDir())
        return fail(QStringLiteral("la cartella %1 non esiste.").arg(folder));

    const QByteArray bytes = FormatEngFile(entries, countryCode, encoding);

    QSaveFile file(target.filePath());
    // Writing in place when no temporary file can be made would put the old file at risk.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (!QFileInfo(target.absolutePath()).isWritable())
            return fail(QStringLiteral("non si hanno i permessi per scrivere nella cartella %1.")
                            .arg(folder));
        return fail(QStringLiteral("non è stato possibile crearlo (%1).").arg(file.errorString()));
    }
    // A short write is tried again, so that a full disk gives the system's reason; flushing here
    // rather than in commit keeps that reason too.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != bytes.size() || !file.flush()) {
        const bool full = file.error() == QFileDevice::ResourceError;
        const QString detail = file.errorString();
        file.cancelWriting();
        return fail(full ? QStringLiteral("il disco è pieno.")
                         : QStringLiteral("errore di scrittura (%1).").arg(detail));
    }
    if (!file.commit())
        return fail(QStringLiteral("errore di scrittura (%1).").arg(file.errorString()));
    return true;
}
