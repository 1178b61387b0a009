/*
 * Prints the vocabulary as a two-column table that flows over as many pages as it needs. layOut()
 * turns the entries into one run of items, lesson headings and word rows, with their texts already
 * wrapped, then gives each item its top and notes where each page begins. drawBody() only walks
 * the items of its page and draws them at those positions, so the fonts and widths used in both
 * must stay the same.
 */
#include "ui/printlist.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr double kTextPoints = 10;
constexpr double kLessonPoints = 12;
constexpr double kColumnPoints = 8;
} // namespace

// The legend takes room on the first page only, so later pages start their rows higher.
double PrintList::columnsTop(int page) const {
    return body().top() + m_headerHeight + (page == 0 ? m_legendHeight : 0);
}

int PrintList::layOut() {
    m_items.clear();
    m_firstItem.clear();
    const QFont text = font(kTextPoints), bold = font(kTextPoints, true);
    const double line = lineHeight(text);
    m_markWidth = mm(5);
    m_gap = mm(4);
    // A body 180 mm wide gives two columns of 85.5 mm after the 5 mm for the dot and the 4 mm gap.
    m_columnWidth = (body().width() - m_markWidth - m_gap) / 2;
    m_headerHeight = lineHeight(font(kColumnPoints, true)) + mm(2.5);
    m_legendHeight = lineHeight(font(kColumnPoints)) + mm(2);
    const double padding = mm(1.6);
    const double lessonHeight = lineHeight(font(kLessonPoints, true)) + mm(3);

    const QVector<VocabularyEntry>& entries = job().entries;
    m_items.reserve(entries.size() + 20);
    int lesson = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const VocabularyEntry& e = entries.at(i);
        // A heading is added whenever the number differs from the previous entry's, so the entries
        // must come grouped by lesson; a lesson met again later would get a second heading.
        if (e.lessonNumber() != lesson) {
            lesson = e.lessonNumber();
            Item heading;
            heading.lesson = lesson;
            heading.height = lessonHeight;
            m_items.append(heading);
        }
        Item row;
        row.entry = i;
        row.lesson = lesson;
        // Bold letters are wider, so a critical word has to be measured in the bold it is drawn
        // in.
        row.english = wrap(e.english, e.isCritical() ? bold : text, m_columnWidth);
        row.myLanguage = wrap(e.myLanguage, text, m_columnWidth);
        // The taller of the two texts sets the height: two lines against one give two lines plus
        // 1.6 mm, half of it above the text.
        row.height = std::max(row.english.size(), row.myLanguage.size()) * line + padding;
        m_items.append(row);
    }

    int page = 0;
    double y = columnsTop(0);
    m_firstItem.append(0);
    for (int i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        // A lesson's heading goes with its first word, never alone at the foot of a page.
        double needed = item.height;
        if (item.entry < 0 && i + 1 < m_items.size())
            needed += m_items.at(i + 1).height;
        // The second condition keeps an item too tall for a page from leaving an empty page
        // behind: at the top of the columns it is placed anyway.
        if (y + needed > body().bottom() && y > columnsTop(page)) {
            ++page;
            y = columnsTop(page);
            m_firstItem.append(i);
        }
        item.top = y;
        y += item.height;
    }
    // The closing entry lets drawBody() read each page as a half-open range. With 50 items and a
    // break at item 30 the list is {0, 30, 50}; with no items it is {0, 0}, one page with headings
    // and legend but no rows.
    m_firstItem.append(int(m_items.size()));
    return page + 1;
}

void PrintList::drawBody(QPainter& painter, int page) const {
    const QFont text = font(kTextPoints), bold = font(kTextPoints, true);
    const QFont column = font(kColumnPoints, true);
    const double englishLeft = body().left() + m_markWidth;
    const double myLanguageLeft = englishLeft + m_columnWidth + m_gap;
    const double top = body().top();
    drawLines(painter, {QStringLiteral("INGLESE")}, column,
              QRectF(englishLeft, top, m_columnWidth, m_headerHeight));
    drawLines(painter, {job().myLanguageHeader}, column,
              QRectF(myLanguageLeft, top, m_columnWidth, m_headerHeight));
    // The header band ends 2.5 mm below its text, so the line falls 1.5 mm under the text and 1 mm
    // above the first item or the legend.
    painter.drawLine(QLineF(body().left(), top + m_headerHeight - mm(1), body().right(),
                            top + m_headerHeight - mm(1)));
    const double dot = mm(1.6);
    painter.setRenderHint(QPainter::Antialiasing);
    if (page == 0) {
        const double y = top + m_headerHeight;
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(body().left() + (m_markWidth - dot) / 2,
                                   y + (m_legendHeight - mm(2) - dot) / 2, dot, dot));
        painter.setBrush(Qt::NoBrush);
        drawLines(painter, {QStringLiteral("parola critica")}, font(kColumnPoints),
                  QRectF(englishLeft, y, m_columnWidth, m_legendHeight));
    }
    if (page + 1 >= m_firstItem.size())
        return;
    const double ascent = metrics(text).ascent();
    int rowOfPage = 0;
    for (int i = m_firstItem.at(page); i < m_firstItem.at(page + 1); ++i) {
        const Item& item = m_items.at(i);
        if (item.entry < 0) {
            // Shading starts afresh after a heading, so a lesson's first word is on white.
            rowOfPage = 0;
            drawLines(painter, {QStringLiteral("Lezione %1").arg(item.lesson)},
                      font(kLessonPoints, true),
                      QRectF(body().left(), item.top + mm(1.5), body().width(), item.height));
            continue;
        }
        // Every other row shaded, so that the eye follows a row across the two columns.
        if (rowOfPage++ % 2 == 1)
            painter.fillRect(QRectF(body().left(), item.top, body().width(), item.height),
                             QColor(0xee, 0xee, 0xee));
        const VocabularyEntry& e = job().entries.at(item.entry);
        // The shading has to be painted before this point, or it would cover the dot and the
        // words.
        const double textTop = item.top + mm(0.8);
        if (e.isCritical()) {
            painter.setBrush(Qt::black);
            // The dot is centred in the mark column and at half the ascent of the first line, so
            // it stays beside that line when the word wraps.
            painter.drawEllipse(QRectF(body().left() + (m_markWidth - dot) / 2,
                                       textTop + ascent / 2 - dot / 2, dot, dot));
            painter.setBrush(Qt::NoBrush);
        }
        drawLines(painter, item.english, e.isCritical() ? bold : text,
                  QRectF(englishLeft, textTop, m_columnWidth, item.height));
        drawLines(painter, item.myLanguage, text,
                  QRectF(myLanguageLeft, textTop, m_columnWidth, item.height));
    }
}
