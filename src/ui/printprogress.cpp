/*
 * Prints a student's progress: a chart of past tests, a bar chart of the reviews due and a table
 * of the hardest words. layOut() goes down the first page with a running y, storing the position
 * of each block, then sets the table's rows and breaks them over further pages. drawBody() repeats
 * those positions: the charts belong to page 0, and the rows of any page come from the ranges in
 * m_firstRow. The chart helpers scale the figures when drawing, so layOut() only reserves their
 * boxes.
 */
#include "ui/printprogress.h"

#include <QFontMetricsF>
#include <QPainter>
#include <tuple>

namespace {
constexpr double kTextPoints = 9.5;
constexpr double kTitlePoints = 12;
constexpr double kSmallPoints = 8;
const QColor kPointsColour(0x1f, 0x5f, 0xb0);
const QColor kCriticalColour(0xc0, 0x4a, 0x00);
// Past this many tests a line goes through the lowest and the highest of each run of them:
// it covers the same width of paper and keeps the file small.
constexpr int kChartRuns = 400;

// The order here must match the cells built in layOut(): the two texts first, then the four
// numbers.
QStringList headerTexts(const QString& myLanguage) {
    return {QStringLiteral("Inglese"), myLanguage,
            QStringLiteral("Lez."),    QStringLiteral("Ripassi"),
            QStringLiteral("Errori"),  QStringLiteral("Ricordo")};
}

// The points of a line through values over the width of the box, and their range.
QPolygonF lineThrough(const QVector<int>& values, const QRectF& box, double low, double high) {
    QPolygonF line;
    const int n = int(values.size());
    if (n == 0)
        return line;
    // When all the values are equal the span would be zero; 1 avoids the division and puts the
    // line on the bottom edge.
    const double span = high > low ? high - low : 1;
    const auto point = [&](double index, int value) {
        const double x = n == 1 ? box.center().x() : box.left() + box.width() * index / (n - 1);
        return QPointF(x, box.bottom() - box.height() * (value - low) / span);
    };
    if (n <= kChartRuns) {
        for (int i = 0; i < n; ++i)
            line << point(i, values.at(i));
        return line;
    }
    for (int run = 0; run < kChartRuns; ++run) {
        // The runs cover the values without gaps or overlaps: 1000 tests give 0-1, 2-4, 5-6 and so
        // on. The product is taken in 64 bits so that a long history can't overflow it.
        const int from = int(qint64(n) * run / kChartRuns);
        const int to = std::max(from + 1, int(qint64(n) * (run + 1) / kChartRuns));
        int lowAt = from, highAt = from;
        for (int i = from; i < to; ++i) {
            if (values.at(i) < values.at(lowAt))
                lowAt = i;
            if (values.at(i) > values.at(highAt))
                highAt = i;
        }
        // The two points go in by index, not by value, so the line never runs backwards. A run
        // yields two points even when they coincide, so the line has 800 at most.
        line << point(std::min(lowAt, highAt), values.at(std::min(lowAt, highAt)))
             << point(std::max(lowAt, highAt), values.at(std::max(lowAt, highAt)));
    }
    return line;
}

std::pair<int, int> rangeOf(const QVector<int>& values) {
    // minmax_element() gives end iterators for an empty list, which must not be read; 0 to 1
    // stands in so that the axis still has labels.
    if (values.isEmpty())
        return {0, 1};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}
} // namespace

QVector<double> PrintProgressSheet::columnLefts() const {
    QVector<double> lefts;
    double x = body().left();
    for (double w : m_columnWidths) {
        lefts << x;
        x += w;
    }
    return lefts;
}

int PrintProgressSheet::layOut() {
    const QFont text = font(kTextPoints), title = font(kTitlePoints, true);
    const double line = lineHeight(text), titleLine = lineHeight(title) + mm(2);
    const double width = body().width();
    double y = body().top();
    m_studentTop = y;
    // Without a student's name no room is kept, and everything below moves up.
    if (!job().student.isEmpty())
        y += titleLine + mm(2);
    m_historyTop = y;
    y += titleLine;
    // The 12 mm at each side hold the scale's labels, 11 mm wide and 1 mm off the box; the 6 mm
    // above hold the legend, drawn 5 mm over the chart. The height is 55 mm, or a quarter of the
    // body on a page where that is less.
    m_historyBox = QRectF(body().left() + mm(12), y + mm(6), width - mm(24),
                          std::min(mm(55), body().height() * 0.25));
    // Leaves room for the caption that drawHistory() puts 1 mm below the box, and 2 mm more before
    // the summary.
    y = m_historyBox.bottom() + lineHeight(font(kSmallPoints)) + mm(3);
    m_historySummary = wrap(job().progress.historySummary, text, width);
    m_historySummaryTop = y;
    y += m_historySummary.size() * line + mm(5);
    m_forecastTop = y;
    y += titleLine;
    m_forecastBox = QRectF(body().left() + mm(12), y + mm(2), width - mm(24),
                           std::min(mm(35), body().height() * 0.15));
    // The day labels under the bars need the same room as the caption of the first chart.
    y = m_forecastBox.bottom() + lineHeight(font(kSmallPoints)) + mm(3);
    m_forecastSummary = wrap(job().progress.forecastSummary, text, width);
    m_forecastSummaryTop = y;
    y += m_forecastSummary.size() * line + mm(5);
    m_tableTop = y;
    y += titleLine;

    // The words get the room; the four numbers as much as their headings need.
    const QStringList headers = headerTexts(job().myLanguageHeader);
    const QFont bold = font(kTextPoints, true);
    m_columnWidths = {0, 0};
    double numbers = 0;
    for (int c = 2; c < headers.size(); ++c) {
        // Headings are not wrapped, so each number column is as wide as its bold heading plus 4
        // mm.
        const double w = metrics(bold).horizontalAdvance(headers.at(c)) + mm(4);
        m_columnWidths << w;
        numbers += w;
    }
    // The two text columns share what is left equally; this has to wait until the sum of the
    // number columns is known.
    m_columnWidths[0] = m_columnWidths[1] = (width - numbers) / 2;
    m_headerHeight = line + mm(2);
    y += m_headerHeight;

    m_rows.clear();
    for (const WordStatisticsRow& r : job().progress.hardest) {
        Row row;
        const QStringList texts = {r.entry.english,
                                   r.entry.myLanguage,
                                   QString::number(r.entry.lessonNumber()),
                                   QString::number(r.reviews),
                                   QString::number(r.errors),
                                   QStringLiteral("%1%").arg(qRound(r.probability * 100))};
        qsizetype lines = 1;
        for (int c = 0; c < texts.size(); ++c) {
            // Wrapping 2 mm short of the column's width keeps a gap between neighbouring texts.
            // The row then takes the height of its longest cell.
            row.cells << wrap(texts.at(c), text, m_columnWidths.at(c) - mm(2));
            lines = std::max(lines, row.cells.constLast().size());
        }
        row.height = lines * line + mm(1.5);
        m_rows << row;
    }
    // Each page's first row, closed by the row count: 30 rows of which 12 fit on the first page
    // give {0, 12, 30}. If not even the first row fits under the charts, the list starts {0, 0}
    // and page 0 has no rows.
    m_firstRow = {0};
    int pages = 1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (y + m_rows[i].height > body().bottom()) {
            ++pages;
            // The table's header is repeated on every further page that has rows, so its height is
            // kept free above the first one.
            y = body().top() + m_headerHeight;
            m_firstRow << i;
        }
        m_rows[i].top = y;
        y += m_rows[i].height;
    }
    m_firstRow << int(m_rows.size());
    return pages;
}

void PrintProgressSheet::drawTableHeader(QPainter& painter, double top) const {
    const QFont bold = font(kTextPoints, true);
    const QStringList headers = headerTexts(job().myLanguageHeader);
    const QVector<double> lefts = columnLefts();
    for (int c = 0; c < headers.size(); ++c)
        drawLines(painter, {headers.at(c)}, bold,
                  QRectF(lefts.at(c), top, m_columnWidths.at(c), m_headerHeight));
    painter.drawLine(QLineF(body().left(), top + m_headerHeight - mm(0.8), body().right(),
                            top + m_headerHeight - mm(0.8)));
}

void PrintProgressSheet::drawHistory(QPainter& painter, const QRectF& box) const {
    const PrintProgress& p = job().progress;
    const QFont small = font(kSmallPoints);
    painter.setPen(QPen(Qt::black, pt(0.6)));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topLeft());
    painter.drawLine(box.bottomRight(), box.topRight());
    // The two series have separate ranges because they are drawn on separate scales.
    const auto [pointsLow, pointsHigh] = rangeOf(p.points);
    const auto [criticalLow, criticalHigh] = rangeOf(p.critical);
    const double label = mm(11);
    const double smallLine = lineHeight(small);
    // The scale of each line at its own side: the points at the left, the critical at the right.
    drawLines(painter, {QString::number(pointsHigh)}, small,
              QRectF(box.left() - label - mm(1), box.top() - smallLine / 2, label, smallLine),
              Qt::AlignRight);
    drawLines(painter, {QString::number(pointsLow)}, small,
              QRectF(box.left() - label - mm(1), box.bottom() - smallLine / 2, label, smallLine),
              Qt::AlignRight);
    drawLines(painter, {QString::number(std::max(criticalHigh, 0))}, small,
              QRectF(box.right() + mm(1), box.top() - smallLine / 2, label, smallLine));
    drawLines(painter, {QString::number(std::min(criticalLow, 0))}, small,
              QRectF(box.right() + mm(1), box.bottom() - smallLine / 2, label, smallLine));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kPointsColour, pt(1.2)));
    painter.drawPolyline(lineThrough(p.points, box, pointsLow, pointsHigh));
    painter.setPen(QPen(kCriticalColour, pt(1.2), Qt::DashLine));
    // The critical line's scale starts at 0 unless a value is lower: counts from 3 to 8 are drawn
    // on 0 to 8, whereas points from 3 to 8 would fill the box from bottom to top.
    painter.drawPolyline(lineThrough(p.critical, box, std::min(criticalLow, 0), criticalHigh));
    // The legend over the chart.
    const double y = box.top() - mm(5);
    double x = box.left();
    // The colours and line styles repeat those of the two lines above and must change with them.
    for (const auto& [caption, colour, style] :
         {std::tuple{QStringLiteral("Risult.Prova"), kPointsColour, Qt::SolidLine},
          std::tuple{QStringLiteral("'Cs'"), kCriticalColour, Qt::DashLine}}) {
        painter.setPen(QPen(colour, pt(1.2), style));
        painter.drawLine(QLineF(x, y + smallLine / 2, x + mm(8), y + smallLine / 2));
        // Text takes the pen's colour, so the captions need black again after each coloured
        // sample.
        painter.setPen(Qt::black);
        drawLines(painter, {caption}, small, QRectF(x + mm(10), y, mm(30), smallLine));
        x += mm(40);
    }
    // The pen outlives this method, and the summary and titles drawn next on the page rely on it
    // being black.
    painter.setPen(Qt::black);
    drawLines(painter, {QStringLiteral("Prove, dalla prima all'ultima")}, small,
              QRectF(box.left(), box.bottom() + mm(1), box.width(), smallLine), Qt::AlignHCenter);
}

void PrintProgressSheet::drawForecast(QPainter& painter, const QRectF& box) const {
    const QVector<int>& due = job().progress.forecast;
    const QFont small = font(kSmallPoints);
    const double smallLine = lineHeight(small);
    painter.setPen(QPen(Qt::black, pt(0.6)));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    // At least 1, so that days with nothing due don't lead to a division by zero. With 20 as the
    // most, a day with 12 gets a bar 0.6 of the box high.
    const int most = std::max(1, due.isEmpty() ? 1 : *std::max_element(due.begin(), due.end()));
    drawLines(painter, {QString::number(most)}, small,
              QRectF(box.left() - mm(11), box.top() - smallLine / 2, mm(10), smallLine),
              Qt::AlignRight);
    // An empty forecast still counts one day, which keeps the step finite and prints "oggi" under
    // a chart without bars.
    const int days = std::max<int>(1, int(due.size()));
    const double step = box.width() / days;
    for (int d = 0; d < due.size(); ++d) {
        const double h = box.height() * due.at(d) / most;
        // The bar takes the middle 70% of its day, leaving 15% free at each side.
        painter.fillRect(
            QRectF(box.left() + d * step + step * 0.15, box.bottom() - h, step * 0.7, h),
            kPointsColour);
    }
    // Only every fifth day is labelled: "oggi", "+5", "+10". The 10 mm text box is centred on the
    // middle of the day's slot, so the label stands under its bar even when the slot is narrower.
    for (int d = 0; d < days; d += 5)
        drawLines(painter, {d == 0 ? QStringLiteral("oggi") : QStringLiteral("+%1").arg(d)}, small,
                  QRectF(box.left() + d * step - mm(5) + step / 2, box.bottom() + mm(1), mm(10),
                         smallLine),
                  Qt::AlignHCenter);
}

void PrintProgressSheet::drawBody(QPainter& painter, int page) const {
    const QFont text = font(kTextPoints), title = font(kTitlePoints, true);
    if (page == 0) {
        const double titleLine = lineHeight(title) + mm(2);
        if (!job().student.isEmpty())
            drawLines(painter, {QStringLiteral("Studente: %1").arg(job().student)}, title,
                      QRectF(body().left(), m_studentTop, body().width(), titleLine));
        drawLines(painter, {QStringLiteral("Storia delle prove")}, title,
                  QRectF(body().left(), m_historyTop, body().width(), titleLine));
        drawHistory(painter, m_historyBox);
        drawLines(painter, m_historySummary, text,
                  QRectF(body().left(), m_historySummaryTop, body().width(), body().height()));
        // The title and the chart use tops stored by layOut(), which already allow for the lines
        // the summary above wrapped to.
        drawLines(painter, {QStringLiteral("Ripassi dei prossimi giorni")}, title,
                  QRectF(body().left(), m_forecastTop, body().width(), titleLine));
        drawForecast(painter, m_forecastBox);
        drawLines(painter, m_forecastSummary, text,
                  QRectF(body().left(), m_forecastSummaryTop, body().width(), body().height()));
        drawLines(painter, {QStringLiteral("Le parole più difficili")}, title,
                  QRectF(body().left(), m_tableTop, body().width(), titleLine));
        // With no rows the table's header is left out, and this sentence takes its place under the
        // title.
        if (m_rows.isEmpty())
            drawLines(
                painter, {QStringLiteral("Nessuna parola ancora ripassata.")}, text,
                QRectF(body().left(), m_tableTop + titleLine, body().width(), m_headerHeight));
    }
    if (m_rows.isEmpty() || page + 1 >= m_firstRow.size())
        return;
    const int first = m_firstRow.at(page), last = m_firstRow.at(page + 1);
    // A page may have no rows, as when the first one did not fit under the charts; returning here
    // keeps a header from being printed over nothing.
    if (first == last)
        return;
    // Measured up from the first row, the header lands under the table's title on page 0 and at
    // the top of the body on later pages.
    drawTableHeader(painter, m_rows.at(first).top - m_headerHeight);
    const QVector<double> lefts = columnLefts();
    for (int i = first; i < last; ++i) {
        const Row& row = m_rows.at(i);
        // Counting from the page's first row makes every page begin with a white one, whatever the
        // row's number in the whole table.
        if ((i - first) % 2 == 1)
            painter.fillRect(QRectF(body().left(), row.top, body().width(), row.height),
                             QColor(0xee, 0xee, 0xee));
        for (int c = 0; c < row.cells.size(); ++c)
            drawLines(painter, row.cells.at(c), text,
                      QRectF(lefts.at(c), row.top + mm(0.7), m_columnWidths.at(c), row.height));
    }
}
