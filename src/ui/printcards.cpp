/*
 * Lays out vocabulary entries as two-sided cards stacked down the page, and draws them with their
 * cut and fold lines. layOut() must run first: it sizes both texts of each entry to half a card,
 * keeps the results in two lists indexed like the job's entries, and returns the page count.
 * drawBody() then reads those lists for the entries of one page. Both take the card height from
 * grid(), so the measured and the drawn boxes agree.
 */
#include "ui/printcards.h"

#include <QPainter>

namespace {
constexpr double kLargestPoints = 14;
constexpr double kSmallestPoints = 7;
} // namespace

QString PrintCards::heading() const {
    return PrintLayout::heading() +
           QStringLiteral(" · taglia sulle linee tratteggiate, piega su quella a puntini");
}

// The cards leave room in the margins for the cut marks.
QRectF PrintCards::grid() const {
    return body().adjusted(mm(6), mm(2), -mm(6), -mm(2));
}

// The largest size at which the text fits the half card; at the smallest it takes as many
// lines as it needs, which a text of a vocabulary never exceeds.
PrintCards::Side PrintCards::fit(const QString& text, double width, double height) const {
    // Sizes go down from 14 points by 1, and the first one whose wrapped lines fit the height
    // wins. If even 7 points is too tall the loop just ends and side keeps the 7-point lines, so
    // no text is dropped here.
    Side side;
    for (double points = kLargestPoints; points >= kSmallestPoints; points -= 1) {
        side.points = points;
        const QFont f = font(points);
        side.lines = wrap(text, f, width, &side.widths);
        if (side.lines.size() * lineHeight(f) <= height)
            break;
    }
    return side;
}

int PrintCards::layOut() {
    const QVector<VocabularyEntry>& entries = job().entries;
    const double cardHeight = grid().height() / kCardsPerPage;
    // These 8 mm are the 4 mm that drawBody() leaves on either side of a text. Change both
    // together, or the lines are wrapped for a width other than the one they are drawn in.
    const double width = grid().width() / 2 - mm(8);
    const double height = cardHeight - mm(4);
    m_english.resize(entries.size());
    m_myLanguage.resize(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        m_english[i] = fit(entries.at(i).english, width, height);
        m_myLanguage[i] = fit(entries.at(i).myLanguage, width, height);
    }
    // Rounds up: 21 entries give (21 + 9) / 10 = 3 pages, and an empty list gives 0.
    return int((entries.size() + kCardsPerPage - 1) / kCardsPerPage);
}

void PrintCards::drawBody(QPainter& painter, int page) const {
    const QRectF g = grid();
    const double cardHeight = g.height() / kCardsPerPage;
    const int first = page * kCardsPerPage;
    // Pages count from 0 and the last may be short: with 23 entries, page 2 starts at entry 20 and
    // holds 3 cards. The lines below stop at the last card.
    const int count = std::min<int>(kCardsPerPage, int(job().entries.size()) - first);
    if (count <= 0)
        return;
    const double bottom = g.top() + count * cardHeight;
    const double middle = g.center().x();

    // The cut lines round every card, and marks in the margins where each one runs.
    QPen cut(QColor(0x60, 0x60, 0x60), pt(0.5), Qt::DashLine);
    QPen mark(Qt::black, pt(0.7));
    const double markLength = mm(4);
    // One line more than there are cards, since the last card needs a lower edge too.
    for (int c = 0; c <= count; ++c) {
        const double y = g.top() + c * cardHeight;
        painter.setPen(cut);
        painter.drawLine(QLineF(g.left(), y, g.right(), y));
        painter.setPen(mark);
        painter.drawLine(QLineF(g.left() - mm(1) - markLength, y, g.left() - mm(1), y));
        painter.drawLine(QLineF(g.right() + mm(1), y, g.right() + mm(1) + markLength, y));
    }
    painter.setPen(cut);
    painter.drawLine(QLineF(g.left(), g.top(), g.left(), bottom));
    painter.drawLine(QLineF(g.right(), g.top(), g.right(), bottom));
    painter.setPen(mark);
    for (double x : {g.left(), g.right()}) {
        painter.drawLine(
            QLineF(x, g.top() - mm(0.5) - std::min(markLength, mm(2)), x, g.top() - mm(0.5)));
        painter.drawLine(QLineF(x, bottom + mm(0.5), x, bottom + mm(0.5) + mm(2)));
    }
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), pt(0.6), Qt::DotLine));
    painter.drawLine(QLineF(middle, g.top(), middle, bottom));

    painter.setPen(Qt::black);
    const double halfWidth = g.width() / 2;
    for (int i = 0; i < count; ++i) {
        const double top = g.top() + i * cardHeight;
        const auto drawSide = [&](const Side& side, double left) {
            const QFont f = font(side.points);
            const double height = side.lines.size() * lineHeight(f);
            drawLines(
                painter, side.lines, f,
                QRectF(left + mm(4), top + (cardHeight - height) / 2, halfWidth - mm(8), height),
                Qt::AlignHCenter);
        };
        drawSide(m_english.at(first + i), g.left());
        drawSide(m_myLanguage.at(first + i), middle);
    }
}
