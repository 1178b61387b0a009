/*
 * Joins two versions of a log by cutting both into lines, writing their shared opening once, then
 * one tail in full and from the other tail what the first lacks. The lines are views into the two
 * inputs, so both must stay unchanged until the output is built.
 */
#include "core/logmerge.h"

#include <QByteArrayView>
#include <QHash>
#include <QVector>
#include <algorithm>

namespace {
QVector<QByteArrayView> splitLines(const QByteArray& bytes) {
    QVector<QByteArrayView> lines;
    const QByteArrayView all(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(all.sliced(start, i - start));
        // CR LF is one line end; without this skip the LF would add an empty line.
        if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line end, while a closing line end adds no empty line.
    if (start < all.size())
        lines.append(all.sliced(start));
    return lines;
}
} // namespace

QByteArray MergeTestLogBytes(const QByteArray& a, const QByteArray& b) {
    const QVector<QByteArrayView> la = splitLines(a);
    const QVector<QByteArrayView> lb = splitLines(b);
    qsizetype common = 0;
    while (common < la.size() && common < lb.size() && la[common] == lb[common])
        ++common;
    QVector<QByteArrayView> first = la.mid(common);
    QVector<QByteArrayView> second = lb.mid(common);
    // Ordering the tails by content makes the result the same when the arguments are swapped.
    if (std::lexicographical_compare(second.cbegin(), second.cend(), first.cbegin(), first.cend()))
        std::swap(first, second);

    QByteArray out;
    out.reserve(a.size() + b.size() + 2 * (la.size() + lb.size()));
    for (qsizetype i = 0; i < common; ++i)
        out.append(la[i]).append("\r\n");
    // The second version's lines that the first already has, counted, are the same lines.
    QHash<QByteArrayView, int> had;
    had.reserve(first.size());
    for (const QByteArrayView line : first) {
        ++had[line];
        out.append(line).append("\r\n");
    }
    for (const QByteArrayView line : second) {
        auto it = had.find(line);
        // Copies cancel one for one: tails A, X and B, X, X give A, X, B, X.
        if (it != had.end() && it.value() > 0) {
            --it.value();
            continue;
        }
        out.append(line).append("\r\n");
    }
    return out;
}
