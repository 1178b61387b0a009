#include "core/backupstore.h"

#include "core/engwriter.h"
#include "core/filesystem.h"
#include "core/wordmemory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace {
const QString kOriginFile = QStringLiteral("origine.txt");
// A copy is named after the time it was taken, in UTC, and a number that grows with each copy
// of the folder: "2026-12-29_21-40-05-120Z_000042.eng". The number, not the time, tells their
// order, so that a clock set back (by hand, a time zone, the autumn hour) never makes the
// newest copy look old. Copies of earlier versions of the program have no number and their
// time is local: "2026-12-29_22-40-05-120.eng", "..._2.eng"; they are older than any numbered
// one.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz");
constexpr int kStampLength = 23;
constexpr int kNumberWidth = 6;

const QRegularExpression& copyName() {
    static const QRegularExpression name(QStringLiteral(
        "^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d-\\d{3})(?:Z_(\\d+)|(?:_(\\d+))?)\\."));
    return name;
}

struct CopyName {
    QDateTime takenAt;  // invalid for a name that is not a copy's
    qint64 number = -1; // -1 for a copy of an earlier version
    int repeat = 0;     // the "_2" of those
};

CopyName parseName(const QString& name) {
    CopyName parsed;
    const QRegularExpressionMatch m = copyName().match(name);
    if (!m.hasMatch())
        return parsed;
    const bool numbered = m.capturedLength(2) > 0;
    QDateTime when = QDateTime::fromString(m.captured(1), kStampFormat);
    if (numbered) {
        when.setTimeSpec(Qt::UTC);
        parsed.number = m.captured(2).toLongLong();
    } else {
        parsed.repeat = m.captured(3).toInt();
    }
    // Shown in the zone of the one who reads them.
    parsed.takenAt = when.toLocalTime();
    return parsed;
}

// A copy of the memory of the words whose copy of the vocabulary is not there: what a copy
// stopped half way leaves ("NAME.ripasso" beside no "NAME.eng" nor "NAME").
bool isOrphanMemoryCopy(const QDir& dir, const QString& name) {
    static const QString memory = QStringLiteral(".ripasso");
    if (!name.endsWith(memory) || !parseName(name).takenAt.isValid())
        return false;
    const QString base = name.left(name.size() - memory.size());
    return !dir.exists(base) && !dir.exists(base + QStringLiteral(".eng"));
}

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
    const QByteArray bytes = readAll(original, &ok);
    if (!ok)
        return fail(QStringLiteral("il file non si può leggere"));
    // The copies may be as private as the vocabulary: the folders are the owner's alone, and
    // each copy is read by the same people as the file it was taken from.
    if (!MakePrivateFolders(folder))
        return fail(QStringLiteral("la cartella non si può creare"));
    // What copies stopped half way left: their temporary files, a memory without its
    // vocabulary.
    RemoveStaleTemporaries(folder);
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.ripasso")}, QDir::Files))
        if (isOrphanMemoryCopy(dir, name))
            QFile::remove(dir.filePath(name));

    const mode_t mode = ModeForFilesOf(original);
    QString reason;
    const QString memory = WordMemory::PathFor(original);
    const bool hasMemory = QFileInfo(memory).isFile();
    const auto copyMemory = [&](const QString& copy) {
        if (!hasMemory)
            return true;
        bool read = false;
        const QByteArray memoryBytes = readAll(memory, &read);
        if (!read) {
            reason = QStringLiteral("il file di ripasso non si può leggere");
            return false;
        }
        return WriteWholeFile(WordMemory::PathFor(copy), memoryBytes, reason, FileSystem::system(),
                              nullptr, mode);
    };
    const QVector<Copy> existing = copiesIn(folder, extension);
    // Saving again without a change would push the older versions out for nothing; but a
    // copy whose memory was never made gets it now.
    if (!existing.isEmpty() && readAll(existing.constFirst().path) == bytes) {
        const QString newest = existing.constFirst().path;
        if (hasMemory && !QFileInfo::exists(WordMemory::PathFor(newest)) && !copyMemory(newest))
            return fail(reason);
        return {};
    }
    const QString originFile = folder + QLatin1Char('/') + kOriginFile;
    if (readAll(originFile) != original.toUtf8() &&
        !WriteWholeFile(originFile, original.toUtf8(), reason, FileSystem::system(), nullptr, mode))
        return fail(reason);

    qint64 number = 0;
    for (const QString& name : dir.entryList(QDir::Files))
        number = std::max(number, parseName(name).number);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(kStampFormat);
    const QString copy =
        folder + QLatin1Char('/') + stamp +
        QStringLiteral("Z_%1.").arg(number + 1, kNumberWidth, 10, QLatin1Char('0')) + extension;
    // The memory first: a copy of the vocabulary, once there, always has its memory beside it.
    // A write that fails may still have put its file in place (only the folder's sync
    // failed): neither half stays.
    if (!copyMemory(copy) ||
        !WriteWholeFile(copy, bytes, reason, FileSystem::system(), nullptr, mode)) {
        QFile::remove(copy);
        QFile::remove(WordMemory::PathFor(copy));
        return fail(reason);
    }
    return copy;
}

void BackupStore::confirm(const QString& copyPath) {
    if (copyPath.isEmpty())
        return;
    const QFileInfo copy(copyPath);
    const QVector<Copy> copies = copiesIn(copy.absolutePath(), copy.suffix());
    for (qsizetype i = kKept; i < copies.size(); ++i) {
        // The copy just made is never the one to go.
        if (QFileInfo(copies.at(i).path) == copy)
            continue;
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
    const QDir dir(folder);
    const QString original = QString::fromUtf8(readAll(dir.filePath(kOriginFile)));
    struct Found {
        CopyName name;
        QString file;
    };
    QVector<Found> found;
    for (const QString& name : dir.entryList({QStringLiteral("*.") + extension}, QDir::Files)) {
        const CopyName parsed = parseName(name);
        if (parsed.takenAt.isValid() && name.endsWith(QLatin1Char('.') + extension))
            found.append({parsed, name});
    }
    // Newest first: by number, then the copies of earlier versions by their names.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.name.number != b.name.number)
            return a.name.number > b.name.number;
        const QString stampA = a.file.left(kStampLength), stampB = b.file.left(kStampLength);
        if (stampA != stampB)
            return stampA > stampB;
        return a.name.repeat > b.name.repeat;
    });
    QVector<Copy> copies;
    copies.reserve(found.size());
    for (const Found& f : std::as_const(found))
        copies.append({dir.filePath(f.file), original, f.name.takenAt});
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
