#pragma once

#include <QByteArray>
#include <QString>

// What a file held at one moment: its size and a hash of its bytes. A
// vocabulary keeps the stamp of the file it was read from, or last written to, so that a save
// can tell whether another program (a second window, an editor, a synced folder) wrote to the
// file in between.
class FileStamp {
public:
    // No stamp taken: nothing is known of any file.
    FileStamp() = default;

    // The file at path as it is now. A file that is missing, or that is not a plain readable
    // file, gives a stamp saying so.
    static FileStamp of(const QString& path);
    // The file at path holding bytes, as just read or written: no reading of its own.
    static FileStamp ofBytes(const QString& path, const QByteArray& bytes);

    bool isTaken() const { return !m_path.isEmpty(); }
    // The absolute path the stamp was taken of.
    QString path() const { return m_path; }
    bool exists() const { return m_exists; }
    qint64 size() const { return m_size; }
    QByteArray hash() const { return m_hash; }

    enum class Change { None, Modified, Gone };
    // How the file at this stamp's path differs now from what the stamp saw. Only its bytes
    // count: a file touched, or written again with the same bytes, has lost nothing that a
    // save could overwrite; and the time of change alone cannot tell, since two writes a few
    // milliseconds apart may leave the same one. A file that could not be read, then or now,
    // counts as modified, since nobody can say what it holds.
    Change changeOnDisk() const;

private:
    QString m_path;
    bool m_exists = false;
    qint64 m_size = 0;
    QByteArray m_hash; // empty when the file could not be read
};
