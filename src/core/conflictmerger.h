#pragma once

#include "core/conflictcopies.h"
#include "core/entrymerge.h"
#include "core/filesystem.h"

#include <QString>
#include <QStringList>

class WordMemory;

// Puts back together what a synced folder split: the conflict copies of a vocabulary, of its
// memory and of its log are merged into the files themselves (reviews and log lines of both
// sides each once, entries against the version both sides started from), the files are
// written, and only then is each copy taken away, into the vocabulary's copies, where it stays.
class ConflictMerger {
public:
    struct Report {
        QStringList merged;   // one line per copy merged, Italian, saying what it brought
        QStringList problems; // copies that could not be read, merged or taken away, Italian
        bool vocabularyWritten = false;
        bool memoryWritten = false;
        bool logWritten = false;
        EntryMergeSummary entries;
        bool isEmpty() const { return merged.isEmpty() && problems.isEmpty(); }
    };

    // backupRoot: where the copies of the vocabularies go, as BackupStore takes it.
    explicit ConflictMerger(QString backupRoot = {}, FileSystem& fs = FileSystem::system());

    // Whether any conflict copy of the vocabulary, its memory or its log lies beside them.
    static bool hasCopies(const QString& vocabularyPath);
    static QVector<ConflictCopy> copiesOf(const QString& vocabularyPath);

    // Merges every conflict copy there is. `memory` is the memory the program holds for that
    // vocabulary, or nullptr to work on the file alone; it takes in the copies' reviews and is
    // saved. `choose` answers for entries changed in two ways (keeping both when not given).
    // Without `vocabularyToo`, the copies of the .eng are left for the next opening (a save
    // writes the entries the window holds).
    Report mergeAll(const QString& vocabularyPath, WordMemory* memory,
                    const EntryMerge::Chooser& choose = {}, bool vocabularyToo = true);

    // The version read from the vocabulary's file, or written to it: the versions a later merge
    // of a conflict copy looks for the one both sides started from.
    void noteRead(const QString& vocabularyPath, const QByteArray& bytes);
    void noteWritten(const QString& vocabularyPath, const QByteArray& bytes);
    // The memory file was written: what it holds now is kept, so that reviews an engine's
    // rename covers come back at the next merge.
    void noteMemoryWritten(const QString& vocabularyPath, const QByteArray& bytes);
    QString lastMemoryPath(const QString& vocabularyPath) const;

    // The vocabulary's file was replaced while it was open (a synced folder brought the other
    // computer's version): the entries held merged with those of the file now there, against
    // the version read.
    static QVector<VocabularyEntry> mergeReplaced(const QByteArray& read,
                                                  const QVector<VocabularyEntry>& held,
                                                  const QByteArray& onDisk,
                                                  const EntryMerge::Chooser& choose,
                                                  EntryMergeSummary* summary = nullptr);
    // Whether the file now there holds the same entries and country as the version read, only
    // written again (by the other computer saving its reviews and log lines).
    static bool sameEntries(const QByteArray& read, const QByteArray& onDisk);

    // Where the copies merged go, and the versions kept.
    QString mergedCopiesFolder(const QString& vocabularyPath) const;
    QString versionsFolder(const QString& vocabularyPath) const;

private:
    bool alreadyMerged(const QString& vocabularyPath, const QByteArray& bytes) const;
    // The copy is kept in the copies folder and removed from beside the file.
    void putAway(const QString& vocabularyPath, const ConflictCopy& copy, const QByteArray& bytes,
                 Report& report);

    QString m_backupRoot;
    FileSystem& m_fs;
};
