#pragma once

#include "core/conflictmerger.h"
#include "core/entrymerge.h"
#include "core/vocabularylock.h"

class Dialogs;

// What the student is asked and told when a synced folder left two versions of a vocabulary.
class ConflictQuestion {
public:
    // Asks, for an entry changed in two ways, which version to keep, or both ("tieni
    // entrambe", the answer also when the box is closed, since it loses nothing).
    static EntryMerge::Chooser asker(Dialogs& dialogs);
    // The question's text for one entry.
    static QString text(const EntryConflict& conflict);
    // Says what the merge of conflict copies brought and what it could not do; nothing when
    // there were none.
    static void tell(Dialogs& dialogs, const ConflictMerger::Report& report);
    // "aperto su PORTATILE dal 29/12 10:15" for a lock made on another computer; empty for one
    // of this computer or one that names no computer.
    static QString openElsewhere(const VocabularyLock::Holder& holder,
                                 const QDateTime& now = QDateTime::currentDateTime());
};
