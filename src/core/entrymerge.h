#pragma once

#include "core/vocabularyentry.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// One entry that two computers changed in different ways since the version both started from.
// A version that is not there was deleted on that side.
struct EntryConflict {
    std::optional<VocabularyEntry> base;
    std::optional<VocabularyEntry> first;  // the file as it is
    std::optional<VocabularyEntry> second; // the conflict copy
};

enum class ConflictChoice { First, Second, Both };

// What a merge did, for the summary shown to the student.
struct EntryMergeSummary {
    int added = 0;   // kept from the side that added them
    int deleted = 0; // gone because one side deleted them
    int changed = 0; // took the change of the one side that changed them
    int chosen = 0;  // changed on both sides: the student chose
    int keptBoth = 0;

    bool isEmpty() const { return added + deleted + changed + chosen == 0; }
    // "3 voci aggiunte, 1 cancellata, 2 cambiate, 1 scelta da te", or "nessuna differenza".
    QString text() const;
};

// Merges two versions of a vocabulary against the one both were made from, entry by entry. An
// entry is known by its two texts (the second "cat" of a list by being the second); its lesson
// and its critical mark merge each on its own, so that a lesson moved on one computer and a
// mark set by a test on the other are both kept. Entries added on either side are kept, those
// deleted on either side go, a change made on one side is taken, and an entry changed on both
// in different ways (or changed on one and deleted on the other) is put to `choose`.
class EntryMerge {
public:
    using Chooser = std::function<ConflictChoice(const EntryConflict&)>;

    static QVector<VocabularyEntry> merge(const QVector<VocabularyEntry>& base,
                                          const QVector<VocabularyEntry>& first,
                                          const QVector<VocabularyEntry>& second,
                                          const Chooser& choose, EntryMergeSummary* summary);
};
