#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class VocabularyList;
struct VocabularyEntry;

// How an entry text turns into the answers a test accepts. A text carries at most one bracket
// group after its main part: "(...)" lists alternative answers separated by ", ", while
// "[...]" is a note that is never required.

// Accepted answers and pieces live in slots 0 to 20.
inline constexpr int kLastSlot = 20;

// The main part of a text, then each alternative of its round brackets, trimmed; at most 20.
// "cane (bastardino, cagnolino)" gives cane, bastardino, cagnolino. A text with nothing before
// its "(" has no main part: it is one piece, taken whole, so typing all of it answers it.
QStringList AlternativePieces(const QString& text);

// The synonym key of a shown text: trimmed and cut before its "(" (a note in "[...]" stays).
QString SynonymKey(const QString& shown);

// What a test expects for a text: trailing blanks removed, cut before its "(" or, failing
// that, its "[". A text with nothing before its bracket is expected whole.
QString ExpectedAnswer(const QString& text);

// One line of the synonyms message: "(Lez.03)   dog (hound) = cane".
QString SynonymsLine(const VocabularyEntry& entry);

// The candidates whose shown text has a given piece, so that finding a word's synonyms does
// not split every candidate's text again. Positions come in list order, once per matching
// piece (a text listing the same piece twice is found twice), as a scan of every candidate
// gives. Valid until the list or the candidates change.
class SynonymIndex {
public:
    // candidates: positions, any order; positions the list no longer has are left out.
    void build(const VocabularyList& list, const QVector<int>& candidates, bool englishShown);
    void clear();
    bool isBuilt() const { return m_list != nullptr; }
    QVector<int> positions(const QString& key) const;

private:
    // One per piece of a candidate. Only the hash is kept: a match is confirmed against the
    // text itself. Each bucket chains its pieces in list order.
    struct Piece {
        size_t hash;
        int position;
        int index; // which piece of the position's text
        int next;  // the next piece of the same bucket, or -1
    };
    QVector<Piece> m_pieces;
    QVector<int> m_buckets; // first piece of each bucket, or -1; a power of two of them
    const VocabularyList* m_list = nullptr;
    bool m_englishShown = false;
};
