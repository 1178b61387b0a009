/*
 * Pairs up the entries of three lists and builds one merged list, with the counts for its summary.
 * number gives each entry an Id, find looks that Id up in the other lists, and resolve, inside
 * merge, compares the versions found and returns what stays. The ids of the first list are
 * resolved before those that only the second has, because the place of the latter depends on which
 * of the former survived.
 */
#include "core/entrymerge.h"

#include <QHash>

namespace {
// The texts and which of the entries with those texts it is.
struct Id {
    QString english;
    QString myLanguage;
    int occurrence = 0;
    friend bool operator==(const Id&, const Id&) = default;
};

// Hashes the same three fields that operator== compares, since QHash needs equal ids to have equal
// hashes.
size_t qHash(const Id& id, size_t seed = 0) {
    return qHashMulti(seed, id.english, id.myLanguage, id.occurrence);
}

struct Numbered {
    QVector<Id> ids;
    QHash<Id, int> at;
};

Numbered number(const QVector<VocabularyEntry>& entries) {
    Numbered n;
    n.ids.reserve(entries.size());
    n.at.reserve(entries.size());
    QHash<std::pair<QString, QString>, int> seen;
    for (int i = 0; i < entries.size(); ++i) {
        const VocabularyEntry& e = entries[i];
        // Occurrences count from 0 in list order: two entries "cat"/"gatto" get 0 and 1, because
        // seen starts a new pair at 0 and ++ raises it after use. No two ids of one list are
        // equal, so at loses no entry.
        const Id id{e.english, e.myLanguage, seen[{e.english, e.myLanguage}]++};
        n.ids.append(id);
        n.at.insert(id, i);
    }
    return n;
}

// The list given must be the one n was made from, unchanged since, because n holds positions in
// it.
std::optional<VocabularyEntry> find(const QVector<VocabularyEntry>& entries, const Numbered& n,
                                    const Id& id) {
    const auto it = n.at.constFind(id);
    if (it == n.at.cend())
        return std::nullopt;
    return entries[it.value()];
}

// One field merged: the side that changed it wins; nullopt when both changed it differently.
std::optional<QString> field(const QString& base, const QString& first, const QString& second) {
    // With base "03", first "04" and second "03" the result is "04". The same change on both sides
    // ends here too.
    if (first == second || second == base)
        return first;
    if (first == base)
        return second;
    return std::nullopt;
}

QString counted(int n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}
} // namespace

// A count of zero is left out. keptBoth is a part of chosen, so one conflict kept twice reads "1
// voce scelta da te, 1 tenuta in due versioni".
QString EntryMergeSummary::text() const {
    QStringList parts;
    if (added)
        parts << counted(added, "voce aggiunta", "voci aggiunte");
    if (deleted)
        parts << counted(deleted, "voce cancellata", "voci cancellate");
    if (changed)
        parts << counted(changed, "voce cambiata", "voci cambiate");
    if (chosen)
        parts << counted(chosen, "voce scelta da te", "voci scelte da te");
    if (keptBoth)
        parts << counted(keptBoth, "tenuta in due versioni", "tenute in due versioni");
    return parts.isEmpty() ? QStringLiteral("nessuna differenza")
                           : parts.join(QStringLiteral(", "));
}

QVector<VocabularyEntry> EntryMerge::merge(const QVector<VocabularyEntry>& base,
                                           const QVector<VocabularyEntry>& first,
                                           const QVector<VocabularyEntry>& second,
                                           const Chooser& choose, EntryMergeSummary* summary) {
    EntryMergeSummary counts;
    const Numbered nb = number(base), n1 = number(first), n2 = number(second);

    // What becomes of each entry of either side: its merged versions (none when it goes).
    auto resolve = [&](const Id& id) -> QVector<VocabularyEntry> {
        const std::optional<VocabularyEntry> b = find(base, nb, id);
        const std::optional<VocabularyEntry> one = find(first, n1, id);
        const std::optional<VocabularyEntry> two = find(second, n2, id);
        if (one == two)
            return one ? QVector<VocabularyEntry>{*one} : QVector<VocabularyEntry>{};
        if (one && two) {
            // Texts are the same: the lesson and the mark merge one by one.
            const VocabularyEntry from = b.value_or(
                VocabularyEntry{QString(), QStringLiteral(" "), id.english, id.myLanguage});
            // When both sides added the texts there is no base, and from has an empty lesson and a
            // blank mark: lessons "03" and "05" then clash, while a blank mark gives way to a set
            // one.
            const auto lesson = field(from.lesson, one->lesson, two->lesson);
            const auto flag = field(from.criticalFlag, one->criticalFlag, two->criticalFlag);
            if (lesson && flag) {
                VocabularyEntry merged = *one;
                merged.lesson = *lesson;
                merged.criticalFlag = *flag;
                ++counts.changed;
                return {merged};
            }
        } else if (b == one) {
            // Unchanged here: the other side added or deleted it.
            if (two)
                ++counts.added;
            else
                ++counts.deleted;
            return two ? QVector<VocabularyEntry>{*two} : QVector<VocabularyEntry>{};
        } else if (b == two) {
            if (one)
                ++counts.added;
            else
                ++counts.deleted;
            return one ? QVector<VocabularyEntry>{*one} : QVector<VocabularyEntry>{};
        }
        // Changed on both sides in different ways, or changed on one and deleted on the other.
        const ConflictChoice choice = choose ? choose({b, one, two}) : ConflictChoice::Both;
        ++counts.chosen;
        QVector<VocabularyEntry> kept;
        // Choosing the side that deleted the entry leaves kept empty, so the entry goes. Both then
        // keeps the one version left and keptBoth does not rise.
        if (one && choice != ConflictChoice::Second)
            kept << *one;
        if (two && choice != ConflictChoice::First)
            kept << *two;
        if (kept.size() == 2)
            ++counts.keptBoth;
        return kept;
    };

    // The first side's order; what only the second side has goes after the entry it follows
    // there.
    QHash<Id, QVector<VocabularyEntry>> outcome;
    outcome.reserve(n1.ids.size() + n2.ids.size());
    // resolve raises the counts and may ask the chooser, so it must run once per id; the next loop
    // skips the ids handled here.
    for (const Id& id : n1.ids)
        outcome.insert(id, resolve(id));
    QVector<VocabularyEntry> front;
    QHash<Id, QVector<VocabularyEntry>> after;
    // Points into n2.ids, which must not change during the loop. It moves only to entries that
    // left something in the merge: first A, B and second A, X, B, Y give A, X, B, Y.
    const Id* anchor = nullptr;
    for (const Id& id : n2.ids) {
        if (n1.at.contains(id)) {
            if (!outcome.value(id).isEmpty())
                anchor = &id;
            continue;
        }
        const QVector<VocabularyEntry> kept = resolve(id);
        if (kept.isEmpty())
            continue;
        (anchor ? after[*anchor] : front) += kept;
    }
    QVector<VocabularyEntry> merged = front;
    merged.reserve(first.size() + second.size());
    for (const Id& id : n1.ids) {
        merged += outcome.value(id);
        if (const auto it = after.constFind(id); it != after.cend())
            merged += it.value();
    }
    if (summary)
        *summary = counts;
    return merged;
}
