#include "core/acceptedanswers.h"

#include "core/textrules.h"
#include "core/vocabularylist.h"

#include <QHashFunctions>
#include <algorithm>

namespace {

QStringView trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

QString trimTrailing(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == text.size() ? text : text.left(end);
}

// The length of the part before the blank that precedes the bracket at index open, or -1 when
// the text has no such part: no bracket, or nothing but blanks before it. A text kept untidied
// because tidying would have made it too long for the file may lack that blank; its head then
// ends at the bracket.
qsizetype headLength(QStringView text, qsizetype open) {
    if (open < 1)
        return -1;
    const qsizetype head = text[open - 1] == u' ' ? open - 1 : open;
    return trimmed(text.first(head)).isEmpty() ? -1 : head;
}

QString cutAt(const QString& text, qsizetype open) {
    const qsizetype head = headLength(text, open);
    return head < 0 ? text : text.left(head);
}

// Calls visit(piece) for each piece of the text, in order, as AlternativePieces lists them;
// visit returns false to stop.
template <typename Visit> void forEachPiece(QStringView text, Visit visit) {
    const QStringView t = trimmed(text);
    const qsizetype open = t.indexOf(u'(');
    const qsizetype head = headLength(t, open);
    if (head < 0) {
        visit(t);
        return;
    }
    if (!visit(trimmed(t.first(head))))
        return;
    // Searched from the opening bracket, so a stray ")" before it cannot stall the loop.
    qsizetype close = t.indexOf(u')', open + 1);
    if (close < 0)
        close = t.size();
    int count = 1;
    qsizetype start = open + 1;
    do {
        qsizetype comma = t.indexOf(u',', start);
        if (comma < 0)
            comma = close;
        // A comma after the closing bracket leaves nothing more to take.
        comma = std::max(comma, start);
        if (++count > kLastSlot || !visit(trimmed(t.sliced(start, comma - start))))
            return;
        start = comma + 1;
    } while (start < t.size() - 1);
}

} // namespace

QStringList AlternativePieces(const QString& text) {
    QStringList pieces;
    forEachPiece(text, [&](QStringView piece) {
        pieces.append(piece.toString());
        return true;
    });
    return pieces;
}

QString SynonymKey(const QString& shown) {
    const QString t = TrimBlanks(shown);
    return cutAt(t, t.indexOf(QLatin1Char('(')));
}

QString ExpectedAnswer(const QString& text) {
    const QString t = trimTrailing(text);
    qsizetype open = t.indexOf(QLatin1Char('('));
    if (open < 0)
        open = t.indexOf(QLatin1Char('['));
    return cutAt(t, open);
}

QString SynonymsLine(const VocabularyEntry& entry) {
    return QLatin1String("(Lez.") + TrimBlanks(entry.lesson) + QLatin1String(")   ") +
           entry.english + QLatin1String(" = ") + entry.myLanguage;
}

void SynonymIndex::build(const VocabularyList& list, const QVector<int>& candidates,
                         bool englishShown) {
    m_list = &list;
    m_englishShown = englishShown;

    // In list order and each position once, whatever order the candidates come in.
    QVector<int> positions;
    positions.reserve(candidates.size());
    for (int q : candidates)
        if (list.isValidPosition(q))
            positions.append(q);
    if (!std::is_sorted(positions.cbegin(), positions.cend()))
        std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

    m_pieces.clear();
    m_pieces.reserve(positions.size() + positions.size() / 4);
    for (int q : positions) {
        const VocabularyEntry& e = list.at(q);
        int index = 0;
        forEachPiece(englishShown ? e.english : e.myLanguage, [&](QStringView piece) {
            m_pieces.append({qHash(piece), q, index++, -1});
            return true;
        });
    }

    qsizetype size = 16;
    while (size < 2 * m_pieces.size())
        size *= 2;
    m_buckets.fill(-1, size);
    QVector<int> last(size, -1);
    for (int i = 0; i < int(m_pieces.size()); ++i) {
        const size_t bucket = m_pieces[i].hash & size_t(size - 1);
        if (last[bucket] < 0)
            m_buckets[bucket] = i;
        else
            m_pieces[last[bucket]].next = i;
        last[bucket] = i;
    }
}

void SynonymIndex::clear() {
    m_pieces.clear();
    m_buckets.clear();
    m_list = nullptr;
}

QVector<int> SynonymIndex::positions(const QString& key) const {
    QVector<int> found;
    if (!m_list)
        return found;
    const size_t hash = qHash(QStringView(key));
    for (int i = m_buckets[hash & size_t(m_buckets.size() - 1)]; i >= 0; i = m_pieces[i].next) {
        const Piece& candidate = m_pieces[i];
        if (candidate.hash != hash)
            continue;
        const VocabularyEntry& e = m_list->at(candidate.position);
        int index = 0;
        bool same = false;
        forEachPiece(m_englishShown ? e.english : e.myLanguage, [&](QStringView piece) {
            if (index++ < candidate.index)
                return true;
            same = piece == key;
            return false;
        });
        if (same)
            found.append(candidate.position);
    }
    return found;
}
