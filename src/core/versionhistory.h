#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The versions of one vocabulary that this computer read from its folder or wrote there, the
// last few, kept with its copies. When a synced folder leaves two versions of the file (the
// file and a conflict copy), the version both were made from is found here, so that the two
// can be merged entry by entry against it.
class VersionHistory {
public:
    static constexpr int kKept = 20;

    // folder: where the versions lie (a folder of the copies of that vocabulary).
    explicit VersionHistory(QString folder);
    QString folder() const { return m_folder; }

    // The file as it was read (it may have come from another computer) or as it was written
    // here. False when it could not be kept; merging then has less to go on, nothing more.
    bool noteRead(const QByteArray& bytes);
    bool noteWritten(const QByteArray& bytes);

    // The version the two were both made from, as far as this computer can tell: before the one
    // of the two that was written here, the newest version that came from elsewhere, or one
    // written here whose changes the other of the two shows. Empty when nothing is known.
    QByteArray baseFor(const QByteArray& one, const QByteArray& two) const;

    // The version written here last, when it is not `file` and `file` shows nothing this
    // computer changed in it: an engine put the other computer's version over it (its rename
    // came just after this program's). Empty otherwise.
    QByteArray overwritten(const QByteArray& file) const;

    struct Version {
        QString path;
        bool writtenHere = false;
    };
    // Oldest first.
    QVector<Version> versions() const;

private:
    bool note(const QByteArray& bytes, bool writtenHere);

    QString m_folder;
};
