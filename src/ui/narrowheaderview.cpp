#include "ui/narrowheaderview.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

NarrowHeaderView::NarrowHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

QFont NarrowHeaderView::fittingFont(const QFont& font, const QString& text, int room) {
    QFont fitting = font;
    if (room <= 0 || fitting.pointSizeF() <= 0)
        return fitting;
    constexpr qreal kSmallest = 5.0;
    for (int guard = 0; guard < 40; ++guard) {
        const qreal needed = QFontMetricsF(fitting).horizontalAdvance(text);
        if (needed <= room || fitting.pointSizeF() <= kSmallest)
            break;
        const qreal scaled = fitting.pointSizeF() * room / needed;
        fitting.setPointSizeF(std::max(kSmallest, std::min(scaled, fitting.pointSizeF() - 0.25)));
    }
    return fitting;
}

void NarrowHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QStyleOptionHeader look;
    initStyleOption(&look);
    initStyleOptionForIndex(&look, logicalIndex);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &look, this);
    const QString text = look.text;
    if (fontMetrics().horizontalAdvance(text) + 2 * margin <= rect.width()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    look.rect = rect;
    look.text.clear();
    look.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &look, painter, this);
    painter->restore();
    painter->save();
    painter->setFont(fittingFont(font(), text, rect.width() - 2));
    painter->setPen(look.palette.color(QPalette::ButtonText));
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}
