#include "ui/backgroundpicture.h"

#include <QPainter>

BackgroundPicture::BackgroundPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), m_renderer(resource) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackgroundPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_renderer.isValid())
        m_renderer.render(&painter, QRectF(rect()));
    else
        painter.fillRect(rect(), QColor(0xEE, 0xF3, 0xF8));
}
