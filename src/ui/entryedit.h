#pragma once

#include "core/vocabularyentry.h"
#include "core/wordmemory.h"

#include <QUndoCommand>
#include <optional>

class VocabularyList;

// One change of the editor (an entry added, modified or deleted) that can be taken back and
// made again. The list may have been sorted in between, so each step looks for its entry by
// its texts when it no longer stands at the position it had; a step that finds nothing to
// act on leaves the list alone rather than touch another entry.
class EntryEdit : public QUndoCommand {
public:
    enum Kind { Add, Modify, Delete };

    // Add: `after` is the new entry. Modify: `before` at `position` becomes `after`.
    // Delete: `before` at `position` goes.
    // With a memory of the words, a word keeps its memory through a change of its texts, loses
    // it when deleted, and each step taken back gives back what it took.
    EntryEdit(VocabularyList& list, Kind kind, int position, const VocabularyEntry& before,
              const VocabularyEntry& after, WordMemory* memory = nullptr);

    void redo() override;
    void undo() override;

    Kind kind() const { return m_kind; }
    // Where the entry stands after the last step (for an entry taken out: where it stood).
    int position() const { return m_position; }
    // False once a step found nothing to act on; the change then does nothing any more.
    bool isLive() const { return m_live; }

private:
    int locate(const VocabularyEntry& entry) const;
    int take(const VocabularyEntry& entry);
    void put(const VocabularyEntry& entry);
    bool textsStillListed(const VocabularyEntry& entry) const;

    VocabularyList& m_list;
    Kind m_kind;
    int m_position;
    VocabularyEntry m_before;
    VocabularyEntry m_after;
    bool m_live = true;
    WordMemory* m_memory;
    std::optional<WordRecord> m_takenMemory; // of a deleted word, for its undo
};
