#include "core/testloglines.h"

#include <QStringDecoder>

#include <algorithm>

namespace {
constexpr int kLinesBetweenChecks = 4096;
constexpr int kRoomForLines = 1024;

bool cancelled(const std::atomic_bool* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

qsizetype lineEnd(QStringView text, qsizetype from) {
    const QChar* p = text.data() + from;
    const QChar* end = text.data() + text.size();
    while (p != end && *p != QLatin1Char('\r') && *p != QLatin1Char('\n'))
        ++p;
    return p - text.data();
}

// Past the end of the line that ends at `end`: CR LF counts as one end.
qsizetype nextLine(QStringView text, qsizetype end) {
    if (end < text.size() && text[end] == QLatin1Char('\r') && end + 1 < text.size() &&
        text[end + 1] == QLatin1Char('\n'))
        return end + 2;
    return end + 1;
}

QString decodeLine(QByteArrayView raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? QString(cp1252(raw)) : QString::fromLatin1(raw);
}
} // namespace

TestLogLines TestLogLines::decode(const QByteArray& bytes, const std::atomic_bool* cancel) {
    QByteArrayView raw(bytes);
    if (raw.startsWith("\xEF\xBB\xBF"))
        raw = raw.sliced(3);
    TestLogLines lines;
    // Valid UTF-8 as a whole is valid line by line (line ends are single bytes), and that is
    // nearly every log: one decoding of the whole file then does.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    lines.m_text = utf8(raw);
    if (!utf8.hasError()) {
        // The lines stay where they are in the decoded text, their ends between them.
        // Room for the lines of the tests still to come, so that adding one copies nothing.
        lines.m_bounds.reserve((raw.count('\n') + kRoomForLines) * kBounds);
        lines.m_text.reserve(lines.m_text.size() + kRoomForLines * 64);
        const QStringView text(lines.m_text);
        qsizetype start = 0, count = 0;
        while (start < text.size()) {
            if (++count % kLinesBetweenChecks == 0 && cancelled(cancel))
                break;
            const qsizetype end = lineEnd(text, start);
            lines.index(start, end);
            start = nextLine(text, end);
        }
        return lines;
    }
    lines.m_text.clear();
    qsizetype start = 0, count = 0;
    while (start < raw.size()) {
        if (++count % kLinesBetweenChecks == 0 && cancelled(cancel))
            break;
        qsizetype end = start;
        while (end < raw.size() && raw[end] != '\r' && raw[end] != '\n')
            ++end;
        lines.append(decodeLine(raw.sliced(start, end - start)));
        if (end < raw.size() && raw[end] == '\r' && end + 1 < raw.size() && raw[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

void TestLogLines::append(QStringView line) {
    const qsizetype start = m_text.size();
    m_text.append(line);
    index(start, m_text.size());
}

void TestLogLines::index(qsizetype start, qsizetype end) {
    m_bounds.append(start);
    qsizetype from = start;
    for (int k = 1; k < kFields; ++k) {
        const qsizetype at = from < end ? m_text.indexOf(QLatin1Char(';'), from) : -1;
        const qsizetype sep = at < 0 || at >= end ? end : at;
        m_bounds.append(sep);
        from = std::min(sep + 1, end);
    }
    m_bounds.append(end);
}

void TestLogLines::append(const TestLogLines& more) {
    for (qsizetype row = 0; row < more.size(); ++row)
        append(more.line(row));
}

QStringView TestLogLines::line(qsizetype row) const {
    const qsizetype* b = m_bounds.constData() + row * kBounds;
    return QStringView(m_text).sliced(b[0], b[kFields] - b[0]);
}

QStringView TestLogLines::field(qsizetype row, int field) const {
    const qsizetype* b = m_bounds.constData() + row * kBounds;
    const qsizetype end = b[kFields];
    const qsizetype from = field == 0 ? b[0] : std::min(b[field] + 1, end);
    const qsizetype to = field == kFields - 1 ? end : b[field + 1];
    return QStringView(m_text).sliced(from, std::max<qsizetype>(0, to - from));
}

QStringList TestLogLines::fields(qsizetype row) const {
    QStringList all;
    all.reserve(kFields);
    for (int k = 0; k < kFields; ++k)
        all << field(row, k).toString();
    return all;
}

// A chart of a long history reads two numbers a line: plain digits are read here without the
// general (locale-aware, much slower) conversion, which still takes anything else.
std::optional<int> TestLogLines::number(qsizetype row, int field) const {
    const QStringView text = this->field(row, field).trimmed();
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (negative || (!text.isEmpty() && text[0] == QLatin1Char('+')))
        ++at;
    if (at < text.size() && text.size() - at <= 9) {
        int value = 0;
        for (qsizetype i = at; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') {
                value = -1;
                break;
            }
            value = value * 10 + (c - u'0');
        }
        if (value >= 0)
            return negative ? -value : value;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
