#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <atomic>
#include <optional>

// The lines of a history log, each split into its nine fields once and kept as one text with
// the places of its separators, so that a log of a hundred thousand lines costs a few
// allocations rather than a million, and can be decoded away from the window.
class TestLogLines {
public:
    static constexpr int kFields = 9;

    // The lines of a log file's bytes: CR LF, LF or CR ends a line, a last line may lack its
    // end, a leading byte-order mark is dropped. Each line is read as UTF-8, or as
    // Windows-1252 when its bytes are not valid UTF-8. When *cancel turns true the decoding
    // stops early with what it has.
    static TestLogLines decode(const QByteArray& bytes, const std::atomic_bool* cancel = nullptr);

    // Always nine fields: the first eight up to each ";", the ninth the rest of the line with
    // any further ";". A line with fewer separators gets its missing fields empty.
    void append(QStringView line);
    void append(const TestLogLines& more);

    qsizetype size() const { return m_bounds.size() / kBounds; }
    bool isEmpty() const { return m_bounds.isEmpty(); }
    QStringView line(qsizetype row) const;
    QStringView field(qsizetype row, int field) const;
    QStringList fields(qsizetype row) const;
    // A field as a whole number, blanks around it allowed; none for any other text.
    std::optional<int> number(qsizetype row, int field) const;

private:
    // Per line: its start, the place of each of the eight separators (its end where one is
    // missing), its end.
    static constexpr int kBounds = kFields + 1;

    // Splits the line that lies in m_text from start to end.
    void index(qsizetype start, qsizetype end);

    QString m_text;
    QVector<qsizetype> m_bounds;
};
