#include "ui/backgroundpicture.h"

#include <QPaintEvent>
#include <QPainter>

BackgroundPicture::BackgroundPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), m_renderer(resource) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Drawn once per size: a window repaints its background at every word, and rendering the
// picture each time would cost more than the rest of the repaint.
void BackgroundPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (m_cache.size() != size() * ratio) {
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(QColor(0xEE, 0xF3, 0xF8));
        if (m_renderer.isValid()) {
            QPainter cachePainter(&m_cache);
            m_renderer.render(&cachePainter, QRectF(rect()));
        }
    }
    painter.drawPixmap(
        event->rect(), m_cache,
        QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}
