/*
 * Finds the bundled pictures by name and gives them as pixmaps or icons; both go through path,
 * which registers the resources first.
 */
#include "ui/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

// Kept outside the namespace, where Q_INIT_RESOURCE would not work.
static void initResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)done;
}

QString Pictures::path(const QString& name) {
    initResources();
    return QStringLiteral(":/pictures/%1.svg").arg(name);
}

QPixmap Pictures::pixmap(const QString& name, const QSize& size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(size * ratio);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(path(name));
    if (renderer.isValid()) {
        QPainter painter(&pm);
        renderer.render(&painter);
    }
    // Set after painting: a size of 16 at ratio 2 is painted on 32 pixels and still shown as 16.
    pm.setDevicePixelRatio(ratio);
    return pm;
}

QIcon Pictures::icon(const QString& name) {
    return QIcon(path(name));
}
