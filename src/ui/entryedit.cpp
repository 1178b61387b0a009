#include "ui/entryedit.h"

#include "core/vocabularylist.h"

#include <algorithm>

namespace {
QString captionOf(EntryEdit::Kind kind) {
    switch (kind) {
    case EntryEdit::Add:
        return QStringLiteral("Aggiunta");
    case EntryEdit::Modify:
        return QStringLiteral("Modifica");
    default:
        return QStringLiteral("Cancellazione");
    }
}
} // namespace

EntryEdit::EntryEdit(VocabularyList& list, Kind kind, int position, const VocabularyEntry& before,
                     const VocabularyEntry& after, WordMemory* memory)
    : QUndoCommand(captionOf(kind)), m_list(list), m_kind(kind), m_position(position),
      m_before(before), m_after(after), m_memory(memory) {}

// Two entries may share their texts, and so their memory: it goes only with the last of them.
bool EntryEdit::textsStillListed(const VocabularyEntry& entry) const {
    const auto& entries = m_list.entries();
    return std::any_of(entries.cbegin(), entries.cend(), [&](const VocabularyEntry& e) {
        return e.english == entry.english && e.myLanguage == entry.myLanguage;
    });
}

int EntryEdit::locate(const VocabularyEntry& entry) const {
    if (m_list.isValidPosition(m_position) && m_list.at(m_position) == entry)
        return m_position;
    const auto& entries = m_list.entries();
    const auto found = std::find(entries.cbegin(), entries.cend(), entry);
    return found == entries.cend() ? 0 : int(found - entries.cbegin()) + 1;
}

// Brings an entry (back) into the list: in sorted place while the list keeps itself sorted,
// else where it was.
void EntryEdit::put(const VocabularyEntry& entry) {
    if (m_list.autoSort() || m_position < 1) {
        m_position = m_list.insertEntry(entry);
    } else {
        m_position = std::min(m_position, m_list.count() + 1);
        m_list.insertAt(m_position, entry);
    }
}

// A step whose entry is gone (changed by a test, or by hand after a sort into an equal
// neighbour's place) makes the whole change inert: acting on another entry would be worse.
int EntryEdit::take(const VocabularyEntry& entry) {
    const int at = m_live ? locate(entry) : 0;
    m_live = at != 0;
    return at;
}

void EntryEdit::redo() {
    if (!m_live)
        return;
    switch (m_kind) {
    case Add:
        put(m_after);
        break;
    case Modify:
        if (const int at = take(m_before)) {
            m_position = m_list.updateEntry(at, m_after);
            if (m_memory && !textsStillListed(m_before))
                m_memory->rename(m_before, m_after);
        }
        break;
    case Delete:
        if (const int at = take(m_before)) {
            m_list.remove(at);
            m_position = at;
            if (m_memory && !textsStillListed(m_before))
                m_takenMemory = m_memory->take(m_before);
        }
        break;
    }
}

void EntryEdit::undo() {
    if (!m_live)
        return;
    switch (m_kind) {
    case Add:
        if (const int at = take(m_after)) {
            m_list.remove(at);
            m_position = at;
        }
        break;
    case Modify:
        if (const int at = take(m_after)) {
            m_position = m_list.updateEntry(at, m_before);
            if (m_memory && !textsStillListed(m_after))
                m_memory->rename(m_after, m_before);
        }
        break;
    case Delete:
        put(m_before);
        if (m_memory && m_takenMemory)
            m_memory->put(*m_takenMemory);
        m_takenMemory.reset();
        break;
    }
}
