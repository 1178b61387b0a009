/*
 * Names the running system, tells from such a name whether a splash may fade, and sets a window's
 * opacity.
 */
#include "platform/systeminfo.h"

#include <QSysInfo>
#include <QWidget>
#include <algorithm>

QString IdentifyOperatingSystem() {
    const QString name = QSysInfo::prettyProductName().trimmed();
    if (name.isEmpty() || name.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NONE");
    return name;
}

bool SplashMayFade(const QString& osName) {
    return osName != QLatin1String("Windows 98") && osName != QLatin1String("Windows 95") &&
           osName != QLatin1String("Windows ME");
}

// Levels outside the range are clamped: 300 gives 1.0, 128 about 0.502. A null window is ignored.
void SetTrans(QWidget* window, int level) {
    if (window)
        window->setWindowOpacity(std::clamp(level, 0, 255) / 255.0);
}
