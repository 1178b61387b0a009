#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// Earlier versions of the vocabularies, kept in the user's data folder before each save
// replaces a file: one folder per vocabulary, the last ten copies, each named after the date
// and time it was taken. The memory of the words, when the vocabulary has one, is copied
// beside each copy under the same name, as it lies beside the vocabulary.
class BackupStore {
public:
    static constexpr int kKept = 10;

    struct Copy {
        QString path;         // the copy itself
        QString originalPath; // the vocabulary it was taken from
        QDateTime takenAt;
    };

    // root: where the folders go; empty for the program's data folder
    // (QStandardPaths::AppDataLocation, "copie").
    explicit BackupStore(QString root = {});

    QString root() const { return m_root; }
    // The folder that holds the copies of one vocabulary; two files of the same name in
    // different folders get different ones.
    QString folderFor(const QString& vocabularyPath) const;

    // Copies the file a save is about to replace. Returns the copy's path, or empty when there
    // was nothing to keep (no plain file yet, or the same bytes as the newest copy). On failure
    // returns empty and sets error, in Italian. The save then says how it went: confirm() or
    // discard().
    // The copy ends in `extension`: a vocabulary's in "eng", which the copies listed below are;
    // a list exported for other programs keeps its own ("csv"), beside them but not offered
    // for restoring, and the last ten of each kind are kept.
    QString keepPrevious(const QString& vocabularyPath, QString& error,
                         const QString& extension = QStringLiteral("eng"));
    // The save that keepPrevious prepared replaced the file: the oldest copies past ten go.
    // (Only now: a save that fails must not cost an old copy.)
    void confirm(const QString& copyPath);
    // Removes a copy that keepPrevious made for a save that then failed.
    void discard(const QString& copyPath);

    // The copies of one vocabulary, or of all of them, newest first.
    QVector<Copy> copiesOf(const QString& vocabularyPath) const;
    QVector<Copy> allCopies() const;

private:
    QVector<Copy> copiesIn(const QString& folder,
                           const QString& extension = QStringLiteral("eng")) const;

    QString m_root;
};
