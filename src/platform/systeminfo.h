#pragma once

#include <QString>

class QWidget;

// A readable name of the running system, or "NONE" when it cannot be told.
QString IdentifyOperatingSystem();

// Old systems without whole-window transparency keep the splash opaque.
bool SplashMayFade(const QString& osName);

// Whole-window opacity, 0 (invisible) to 255 (opaque).
void SetTrans(QWidget* window, int level);
