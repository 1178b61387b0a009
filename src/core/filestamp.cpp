#include "core/filestamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
// Fast enough that a save of a full 64 MB file waits under a tenth of a second for it;
// SHA-256 takes five times as long here, for a guard against accidents, not attacks.
constexpr auto kHash = QCryptographicHash::Blake2b_256;

QByteArray hashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(kHash);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return {};
    return hash.result();
}
} // namespace

FileStamp FileStamp::of(const QString& path) {
    FileStamp stamp;
    const QFileInfo info(path);
    stamp.m_path = info.absoluteFilePath();
    // A symbolic link stands for the file it points to: that is what a save replaces.
    stamp.m_exists = info.exists() && info.isFile();
    if (!stamp.m_exists)
        return stamp;
    stamp.m_size = info.size();
    stamp.m_hash = hashOf(stamp.m_path);
    return stamp;
}

FileStamp FileStamp::ofBytes(const QString& path, const QByteArray& bytes) {
    FileStamp stamp;
    stamp.m_path = QFileInfo(path).absoluteFilePath();
    stamp.m_exists = true;
    stamp.m_size = bytes.size();
    stamp.m_hash = QCryptographicHash::hash(bytes, kHash);
    return stamp;
}

FileStamp::Change FileStamp::changeOnDisk() const {
    if (!isTaken())
        return Change::None;
    const QFileInfo info(m_path);
    const bool existsNow = info.exists() && info.isFile();
    if (!existsNow)
        return m_exists ? Change::Gone : Change::None;
    if (!m_exists || m_hash.isEmpty() || info.size() != m_size)
        return Change::Modified;
    const QByteArray hashNow = hashOf(m_path);
    return hashNow.isEmpty() || hashNow != m_hash ? Change::Modified : Change::None;
}
