#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, drawn from the bundled SVG files by name ("flag-italy").
namespace Pictures {
QString path(const QString& name);
QPixmap pixmap(const QString& name, const QSize& size);
QIcon icon(const QString& name);
} // namespace Pictures
