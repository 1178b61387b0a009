/*
 * Keeps a copy of a vocabulary on disk before a save overwrites it, then thins out or lists the
 * copies. A save takes two steps: keepPrevious writes the copy and returns its path, and that path
 * goes to confirm, which prunes the oldest, or to discard, which deletes it again. Only the root
 * folder is held in memory: file names carry the time and a small text file the source path, so
 * every listing reads the disk afresh.
 */
#include "core/backupstore.h"

#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/wordmemory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {
const QString kOriginFile = QStringLiteral("origine.txt");
// Fixed width, so that names sort in the order the copies were taken.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");
// Ten characters of date, an underscore and twelve of time; what follows them in a name, such as
// "_2.eng", is cut off before parsing.
constexpr int kStampLength = 23;

// ok turns false for a read that breaks off midway too; without it, a missing file simply reads as
// empty.
QByteArray readAll(const QString& path, bool* ok = nullptr) {
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (ok)
        *ok = opened && file.error() == QFileDevice::NoError;
    return bytes;
}

// The file a save replaces: a symbolic link's target, as the writer replaces it.
QString resolved(const QString& vocabularyPath) {
    const QFileInfo info(vocabularyPath);
    // The canonical path is empty for a file that does not exist yet, so the absolute one stands
    // in.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

BackupStore::BackupStore(QString root) : m_root(std::move(root)) {
    if (m_root.isEmpty())
        m_root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                 QStringLiteral("/copie");
}

QString BackupStore::folderFor(const QString& vocabularyPath) const {
    const QString path = resolved(vocabularyPath);
    // Eight hex digits of the whole path's hash tell apart vocabularies that share a base name.
    // Another formula would lose sight of the folders already on disk.
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return m_root + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QLatin1Char('-') +
           QString::fromLatin1(hash);
}

QString BackupStore::keepPrevious(const QString& vocabularyPath, QString& error,
                                  const QString& extension) {
    const QString original = resolved(vocabularyPath);
    const QFileInfo info(original);
    // Only a plain file is worth a copy; reading a pipe or a device could wait for ever.
    if (!info.isFile())
        return {};
    const QString folder = folderFor(original);
    const auto fail = [&](const QString& reason) {
        error =
            QStringLiteral("Non è stato possibile conservare una copia di sicurezza di\r\n%1\r\n"
                           "nella cartella\r\n%2\r\n(%3).")
                .arg(QDir::toNativeSeparators(original), QDir::toNativeSeparators(folder), reason);
        return QString();
    };

    bool ok = false;
    // Read once, so the bytes compared with the newest copy are the very ones written below.
    const QByteArray bytes = readAll(original, &ok);
    if (!ok)
        return fail(QStringLiteral("il file non si può leggere"));
    const QVector<Copy> existing = copiesIn(folder, extension);
    // Saving again without a change would push the older versions out for nothing.
    if (!existing.isEmpty() && readAll(existing.constFirst().path) == bytes)
        return {};
    // The copies may be as private as the vocabulary: the folders are the owner's alone, and
    // each copy is read by the same people as the file it was taken from.
    if (!MakePrivateFolders(folder))
        return fail(QStringLiteral("la cartella non si può creare"));
    const mode_t mode = ModeForFilesOf(original);
    QString reason;
    // copiesIn reads this file back to fill originalPath, so it is in place before the first copy
    // and rewritten only when its content differs.
    const QString originFile = folder + QLatin1Char('/') + kOriginFile;
    if (readAll(originFile) != original.toUtf8() &&
        !WriteWholeFile(originFile, original.toUtf8(), reason, FileSystem::system(), nullptr, mode))
        return fail(reason);

    const QString stamp = QDateTime::currentDateTime().toString(kStampFormat);
    QString copy = folder + QLatin1Char('/') + stamp + QLatin1Char('.') + extension;
    // A second copy within the same millisecond gets "_2"; as "." sorts before "_", it still
    // counts as the newer one.
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = folder + QLatin1Char('/') + stamp + QStringLiteral("_%1.").arg(n) + extension;
    if (!WriteWholeFile(copy, bytes, reason, FileSystem::system(), nullptr, mode))
        return fail(reason);
    // The memory of the words goes with the vocabulary it belongs to, named as beside it.
    const QString memory = WordMemory::PathFor(original);
    if (QFileInfo(memory).isFile()) {
        bool read = false;
        const QByteArray memoryBytes = readAll(memory, &read);
        if (!read || !WriteWholeFile(WordMemory::PathFor(copy), memoryBytes, reason,
                                     FileSystem::system(), nullptr, mode)) {
            // A vocabulary copy without its memory would be listed like a complete one, so both
            // are kept or neither.
            QFile::remove(copy);
            return fail(read ? reason : QStringLiteral("il file di ripasso non si può leggere"));
        }
    }
    return copy;
}

void BackupStore::confirm(const QString& copyPath) {
    if (copyPath.isEmpty())
        return;
    // Folder and extension come from the copy itself, so a "csv" save prunes only "csv" copies.
    // With twelve of them, indexes 10 and 11, the two oldest, go.
    const QFileInfo copy(copyPath);
    const QVector<Copy> copies = copiesIn(copy.absolutePath(), copy.suffix());
    for (qsizetype i = kKept; i < copies.size(); ++i) {
        QFile::remove(copies.at(i).path);
        QFile::remove(WordMemory::PathFor(copies.at(i).path));
    }
}

void BackupStore::discard(const QString& copyPath) {
    if (copyPath.isEmpty())
        return;
    QFile::remove(copyPath);
    QFile::remove(WordMemory::PathFor(copyPath));
}

QVector<BackupStore::Copy> BackupStore::copiesIn(const QString& folder,
                                                 const QString& extension) const {
    QVector<Copy> copies;
    const QDir dir(folder);
    const QString original = QString::fromUtf8(readAll(dir.filePath(kOriginFile)));
    QStringList names = dir.entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name);
    // Ascending names are ascending times, so reversing puts the newest first; keepPrevious and
    // confirm both rely on that order.
    std::reverse(names.begin(), names.end());
    for (const QString& name : std::as_const(names)) {
        // A file whose name does not start with a valid stamp is neither listed nor pruned.
        const QDateTime when = QDateTime::fromString(name.left(kStampLength), kStampFormat);
        if (!when.isValid())
            continue;
        copies.append({dir.filePath(name), original, when});
    }
    return copies;
}

QVector<BackupStore::Copy> BackupStore::copiesOf(const QString& vocabularyPath) const {
    return copiesIn(folderFor(vocabularyPath));
}

QVector<BackupStore::Copy> BackupStore::allCopies() const {
    QVector<Copy> all;
    const QDir dir(m_root);
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        all += copiesIn(dir.filePath(folder));
    // Each folder is already in order, but the folders must be merged by time. The stable sort
    // keeps copies with equal stamps as copiesIn gave them.
    std::stable_sort(all.begin(), all.end(),
                     [](const Copy& a, const Copy& b) { return a.takenAt > b.takenAt; });
    return all;
}
