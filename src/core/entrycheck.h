#pragma once

#include "core/engformat.h"
#include "core/vocabularyentry.h"

#include <QString>

// What the editor's four fields must meet before they become an entry.
struct EntryCheck {
    enum Field { NoField, LessonField, FlagField, EnglishField, MyLanguageField };

    QString message;       // the refusal to show; empty when the fields are accepted
    Field field = NoField; // the first field at fault, where the user goes on typing
    VocabularyEntry entry; // the entry to store: trimmed, lesson padded, texts tidied

    bool accepted() const { return message.isEmpty(); }
};

// The longest English text the editor takes: three less than its column holds.
inline constexpr int kEditorEnglishLength = kEngTextWidth - 3;

// Checks, in this order: lengths, presence, lesson range, brackets, and the length of the
// tidied texts (tidying adds blanks, and the file cannot hold more than 50 characters).
EntryCheck CheckEntryFields(const QString& lesson, const QString& flag, const QString& english,
                            const QString& myLanguage);
