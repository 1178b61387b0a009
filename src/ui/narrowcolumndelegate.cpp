/*
 * Paints a table cell in two steps: the style draws the item with its text removed, then the text
 * goes over it, centred and in a font scaled to the width.
 */
#include "ui/narrowcolumndelegate.h"

#include <QApplication>
#include <QPainter>

void NarrowColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem look = option;
    initStyleOption(&look, index);
    const QString text = look.text;
    look.text.clear();
    const QWidget* view = look.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &look, painter, view); // background, selection

    QFont font = look.font;
    const qreal room = look.rect.width() - 2;
    const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    // A 12-point text 40 pixels wide in a room of 20 comes out at 6 points; the size stops at 5,
    // so a very long text can still be too wide.
    if (needed > room && room > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * room / needed));
    painter->save();
    painter->setFont(font);
    const bool selected = look.state & QStyle::State_Selected;
    painter->setPen(look.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(look.rect, Qt::AlignCenter, text);
    painter->restore();
}
