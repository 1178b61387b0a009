#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

// A copy that a sync engine made beside a file changed on two computers before they met: it
// keeps one version under the file's name and renames the other.
struct ConflictCopy {
    enum class Engine {
        Syncthing, // verbi.sync-conflict-20261229-101500-ABCDEFG.eng
        Nextcloud, // verbi (conflicted copy 2026-12-29 101500).eng
        Dropbox,   // verbi (Marco's conflicted copy 2026-12-29).eng
    };
    QString path;         // the copy
    QString originalName; // the name of the file it is a copy of, without its folder
    Engine engine = Engine::Syncthing;
    QString who;    // the device (Syncthing), the user (Nextcloud, Dropbox) when the name says
    QDateTime when; // when the engine made it, as its name says (Dropbox gives only the day)
};

// Finding the conflict copies of a vocabulary's files in the names the engines give them.
class ConflictCopies {
public:
    // What a file name (without its folder) says when it is a conflict copy. A copy of a copy
    // (a conflict over a conflict copy) is taken for a copy of the first file.
    static std::optional<ConflictCopy> recognise(const QString& fileName);
    // The conflict copies of the file at path, lying beside it, in the order of their names.
    static QVector<ConflictCopy> of(const QString& path);
};
