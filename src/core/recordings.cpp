/*
 * Keeps a sound file for a word in a folder derived from the vocabulary's path. Saving and finding
 * both build the path from the English text and a suffix through the same naming function, so no
 * index is stored. Changing how names are built would therefore leave existing recordings unfound.
 */
#include "core/recordings.h"

#include "core/companionfile.h"
#include "core/engwriter.h"
#include "core/filesystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {
// The order in which Find tries the kinds, so mp3 wins if several exist. Save's suffix has to be
// one of these for Find to see the file.
const char* const kSuffixes[] = {"mp3", "ogg", "oga", "wav"};

bool plainCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'\'' || c == u',' ||
           c == u'(' || c == u')';
}
} // namespace

namespace Recordings {
QString FolderFor(const QString& vocabularyPath) {
    return CompanionFilePath(vocabularyPath, QStringLiteral(".suoni"));
}

QString FileName(const QString& english, const QString& suffix) {
    QString base;
    base.reserve(english.size());
    for (const QChar c : english)
        base += plainCharacter(c) ? c : QChar(u'_');
    base = base.trimmed().left(80);
    // Any change to the text, by replacement, trimming or the cut to 80, brings in a hash of the
    // original: "a/b" and "a?b" both become "a_b" and only the hash tells them apart. An empty
    // base gets one too.
    if (base != english || base.isEmpty()) {
        const QByteArray hash =
            QCryptographicHash::hash(english.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        base += QLatin1Char('-') + QString::fromLatin1(hash);
    }
    return base + QLatin1Char('.') + suffix.toLower();
}

QString Find(const QString& vocabularyPath, const QString& english) {
    if (vocabularyPath.isEmpty() || english.isEmpty())
        return {};
    const QString folder = FolderFor(vocabularyPath);
    for (const char* suffix : kSuffixes) {
        const QString path = folder + QLatin1Char('/') + FileName(english, QLatin1String(suffix));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// Creates the folder if needed, then writes the file. Recordings of other kinds are removed only
// after the write succeeds, so a failed one leaves them in place.
bool Save(const QString& vocabularyPath, const QString& english, const QString& suffix,
          const QByteArray& bytes, QString& error) {
    const QString folder = FolderFor(vocabularyPath);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        error = QStringLiteral("la cartella delle registrazioni %1 non si può creare.")
                    .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString name = FileName(english, suffix);
    QString reason;
    if (!WriteWholeFile(folder + QLatin1Char('/') + name, bytes, reason, FileSystem::system(),
                        nullptr, ModeForFilesOf(vocabularyPath))) {
        error = QStringLiteral("la registrazione %1 non è stata salvata: %2").arg(name, reason);
        return false;
    }
    // One recording per word: one of another kind would be played instead of the new one.
    for (const char* other : kSuffixes)
        if (suffix.compare(QLatin1String(other), Qt::CaseInsensitive) != 0)
            QFile::remove(folder + QLatin1Char('/') + FileName(english, QLatin1String(other)));
    return true;
}
} // namespace Recordings
