#include "ui/narrowheaderview.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <algorithm>

namespace {
bool isMarker(QChar c) {
    return c == QLatin1Char('>') || c == QLatin1Char('<');
}
qreal markerStroke(qreal height) {
    return std::max(1.2, height / 5.5);
}

// The room a sort marker takes beside a name too wide for its section (pixels).
QSizeF markerSize(const QFont& font) {
    // As tall as the ">" of the header's font, which stands about on its x-height.
    const qreal height = std::max(4.0, QFontMetricsF(font).xHeight());
    return {height * 0.45 + markerStroke(height), height};
}

// ">" (ascending) or "<" as a chevron filling the box.
void drawMarker(QPainter* painter, const QRectF& box, bool ascending, const QColor& colour) {
    const qreal stroke = markerStroke(box.height());
    const QRectF inside = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainterPath chevron;
    const qreal tip = ascending ? inside.right() : inside.left();
    const qreal open = ascending ? inside.left() : inside.right();
    chevron.moveTo(open, inside.top());
    chevron.lineTo(tip, inside.center().y());
    chevron.lineTo(open, inside.bottom());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(chevron);
    painter->restore();
}
} // namespace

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
    const QColor ink = look.palette.color(QPalette::ButtonText);
    const int room = rect.width() - 2;

    if (text.size() < 2 || !isMarker(text.back())) {
        painter->save();
        painter->setFont(fittingFont(font(), text, room));
        painter->setPen(ink);
        painter->drawText(rect, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    // A sort marker shrunk with the name would be a dot of a few pixels: it keeps the height
    // of the marker of a wide header, drawn narrower, and the name takes the room left, counted
    // by its ink rather than its advance.
    const QString name = text.chopped(1);
    const QSizeF mark = markerSize(font());
    const qreal gap = std::max(1.0, mark.height() / 6);
    // Clear of the line that ends the section.
    const QRectF inner = QRectF(rect).adjusted(0.5, 0, -2, 0);
    const qreal nameRoom = inner.width() - mark.width() - gap;
    // Narrower letters first, which keep their height; smaller ones only past that.
    constexpr qreal kNarrowest = 0.7;
    QFont nameFont = font();
    qreal needed = QFontMetricsF(nameFont).tightBoundingRect(name).width();
    if (nameRoom > 0 && needed * kNarrowest > nameRoom && nameFont.pointSizeF() > 0) {
        nameFont.setPointSizeF(
            std::max(5.0, nameFont.pointSizeF() * nameRoom / (needed * kNarrowest)));
        needed = QFontMetricsF(nameFont).tightBoundingRect(name).width();
    }
    const qreal narrowing = needed > nameRoom && nameRoom > 0 ? nameRoom / needed : 1.0;
    const QFontMetricsF metrics(nameFont);
    const QRectF shape = metrics.tightBoundingRect(name);
    const qreal nameWidth = shape.width() * narrowing;
    const qreal left =
        inner.left() + std::max(0.0, (inner.width() - nameWidth - gap - mark.width()) / 2);
    const qreal baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(nameFont);
    painter->setPen(ink);
    painter->translate(left, baseline);
    painter->scale(narrowing, 1.0);
    painter->drawText(QPointF(-shape.left(), 0), name);
    painter->restore();
    // Level with the middle of the name's capitals.
    const qreal middle = baseline - metrics.capHeight() / 2;
    drawMarker(
        painter,
        QRectF(left + nameWidth + gap, middle - mark.height() / 2, mark.width(), mark.height()),
        text.back() == QLatin1Char('>'), ink);
}
