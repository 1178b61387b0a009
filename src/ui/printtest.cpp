/*
 * Lays out and paints a written test followed by its answer key. layOut wraps every entry into a
 * question row and an answer row, then flow places each set of rows and splits it into pages; the
 * questions take the first pages and the key the rest. drawBody works from the rows, widths and
 * page tables that layOut stored, so it can paint a page only after layOut has run for the same
 * job and page size.
 */
#include "ui/printtest.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr double kTextPoints = 11;
constexpr double kSmallPoints = 9;
constexpr double kTitlePoints = 14;
} // namespace

QString PrintTest::instruction() const {
    // There is no default label, so a compiler that checks switches can point out a direction
    // added later; the empty text below serves a value outside the three.
    switch (job().direction) {
    case PrintDirection::FromEnglish:
        return QStringLiteral("Scrivi la traduzione di ogni parola inglese.");
    case PrintDirection::ToEnglish:
        return QStringLiteral("Scrivi in inglese ogni parola.");
    case PrintDirection::Mixed:
        return QStringLiteral("Scrivi la parola che manca: in inglese o tradotta.");
    }
    return {};
}

// Places the rows one under the other, a new page when one would pass the foot.
int PrintTest::flow(QVector<Row>& rows, double firstTop, double laterTop,
                    QVector<int>& firstRow) const {
    // firstRow[p] is the first row of page p, and the extra last entry is the row count, so page p
    // holds the rows from firstRow[p] up to, not including, firstRow[p + 1]. With 25 rows and a
    // break before row 12 it ends as {0, 12, 25}; with no rows it is {0, 0}, still one page.
    firstRow = {0};
    int pages = 1;
    double y = firstTop;
    for (int i = 0; i < rows.size(); ++i) {
        const double top = pages == 1 ? firstTop : laterTop;
        // A row moves on only when another already stands above it on its page. Without y > top, a
        // row taller than a page would leave an empty page behind it and fit no better on the
        // next.
        if (y + rows[i].height > body().bottom() && y > top) {
            ++pages;
            y = laterTop;
            firstRow.append(i);
        }
        rows[i].top = y;
        y += rows[i].height;
    }
    firstRow.append(int(rows.size()));
    return pages;
}

int PrintTest::layOut() {
    const QFont text = font(kTextPoints);
    const double line = lineHeight(text);
    const QVector<VocabularyEntry>& entries = job().entries;
    m_showsEnglish = job().testShowsEnglish();
    m_numberWidth = mm(12);
    // In a body 180 mm wide, 12 mm go to the numbers and 168 * 0.45 = 75.6 mm to the prompts; the
    // rest is for the answer.
    m_promptWidth = (body().width() - m_numberWidth) * 0.45;
    const double answerWidth = body().width();
    // Room to write by hand, whatever the size of the print.
    const double writing = mm(9);
    m_questions.resize(entries.size());
    m_answers.resize(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const VocabularyEntry& e = entries.at(i);
        Row& q = m_questions[i];
        q.lines = wrap(m_showsEnglish.at(i) ? e.english : e.myLanguage, text, m_promptWidth);
        // With lines of 5 mm, a single line needs 5 + 3 = 8 mm and is raised to 9; two lines take
        // 13.
        q.height = std::max(q.lines.size() * line + mm(3), writing);
        Row& a = m_answers[i];
        // The key's number and answer in one text: a key is read down its left edge.
        a.lines = wrap(QStringLiteral("%1.  %2").arg(i + 1).arg(m_showsEnglish.at(i) ? e.myLanguage
                                                                                     : e.english),
                       text, answerWidth);
        a.height = a.lines.size() * line + mm(1.5);
    }
    // Name, class and date on one line, the score box beside them, the instruction below.
    m_nameHeight = std::max(mm(20), lineHeight(font(kSmallPoints)) * 2 + mm(8)) +
                   lineHeight(font(kSmallPoints)) + mm(4);
    m_keyHeadingHeight = lineHeight(font(kTitlePoints, true)) + mm(4);
    // Only the first question page gives up room to the name block; later ones start at the top of
    // the body.
    m_questionPages = flow(m_questions, body().top() + m_nameHeight, body().top(), m_firstQuestion);
    const int answerPages = flow(m_answers, body().top() + m_keyHeadingHeight,
                                 body().top() + m_keyHeadingHeight, m_firstAnswer);
    return m_questionPages + answerPages;
}

void PrintTest::drawBody(QPainter& painter, int page) const {
    const QFont text = font(kTextPoints), small = font(kSmallPoints);
    const QFont numbers = font(kSmallPoints);
    const double line = lineHeight(text);
    const bool key = page >= m_questionPages;
    const QVector<Row>& rows = key ? m_answers : m_questions;
    const QVector<int>& first = key ? m_firstAnswer : m_firstQuestion;
    // The page tables count from 0 within each part: with 2 question pages, page 2 is part 0 of
    // the key.
    const int part = key ? page - m_questionPages : page;

    if (page == 0) {
        const double top = body().top();
        const double smallLine = lineHeight(small);
        const double boxWidth = mm(40), boxHeight = mm(20);
        const QRectF box(body().right() - boxWidth, top, boxWidth, boxHeight);
        painter.drawRect(box);
        drawLines(painter, {QStringLiteral("Punteggio")}, small,
                  box.adjusted(mm(2), mm(1.5), -mm(2), 0));
        drawLines(painter, {QStringLiteral("/ %1").arg(job().entries.size())}, text,
                  box.adjusted(mm(2), boxHeight - line - mm(1.5), -mm(2), 0), Qt::AlignRight);
        const double fieldsWidth = body().width() - boxWidth - mm(6);
        const QStringList fields = {QStringLiteral("Nome"), QStringLiteral("Classe"),
                                    QStringLiteral("Data")};
        // The shares add up to 1. In a body 180 mm wide the fields have 180 - 40 - 6 = 134 mm: 67
        // for the name, about 29.5 for the class and 37.5 for the date.
        const double shares[] = {0.5, 0.22, 0.28};
        double x = body().left();
        const double y = top + mm(4);
        for (int f = 0; f < fields.size(); ++f) {
            const double w = fieldsWidth * shares[f];
            drawLines(painter, {fields.at(f)}, small, QRectF(x, y, w, smallLine));
            const double label = metrics(small).horizontalAdvance(fields.at(f));
            painter.drawLine(
                QLineF(x + label + mm(1.5), y + smallLine, x + w - mm(3), y + smallLine));
            x += w;
        }
        drawLines(painter, {instruction()}, small,
                  QRectF(body().left(), top + boxHeight + mm(4), body().width(), smallLine));
    }
    if (key && part == 0)
        drawLines(painter, {QStringLiteral("Soluzioni")}, font(kTitlePoints, true),
                  QRectF(body().left(), body().top(), body().width(), m_keyHeadingHeight));
    // The loop below reads first.at(part + 1), so a part beyond the table has to stop here.
    if (part + 1 >= first.size())
        return;
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), pt(0.5)));
    for (int i = first.at(part); i < first.at(part + 1); ++i) {
        const Row& row = rows.at(i);
        const double textTop = row.top + mm(1);
        // The pen can still be grey from the writing line of the row before.
        painter.setPen(Qt::black);
        // The smaller number is moved down by the difference between the two line heights, so that
        // it ends level with the first line of the word.
        drawLines(painter, {QStringLiteral("%1.").arg(i + 1)}, numbers,
                  QRectF(body().left(), textTop + (line - lineHeight(numbers)),
                         m_numberWidth - mm(2.5), line),
                  Qt::AlignRight);
        if (key) {
            drawLines(painter, row.lines, text,
                      QRectF(body().left() + m_numberWidth, textTop, body().width() - m_numberWidth,
                             row.height));
            continue;
        }
        drawLines(painter, row.lines, text,
                  QRectF(body().left() + m_numberWidth, textTop, m_promptWidth, row.height));
        // The line to write on, under the blank side.
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), pt(0.5)));
        // The text starts 1 mm down and the row is 3 mm taller than its lines, so this is the foot
        // of the prompt's last line; in a row raised to the least height it lies a little lower.
        const double lineY = row.top + row.height - mm(2);
        painter.drawLine(QLineF(body().left() + m_numberWidth + m_promptWidth + mm(4), lineY,
                                body().right(), lineY));
    }
    painter.setPen(Qt::black);
}
