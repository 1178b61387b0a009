/*
 * Converts points and twips to rounded pixels, and pixels to points, with the primary screen's DPI
 * read once, on first use.
 */
#include "ui/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

double Units::dpi() {
    static const double value = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double d = screen ? screen->logicalDotsPerInch() : 96.0;
        return d > 0 ? d : 96.0;
    }();
    return value;
}

int Units::fromPoints(double points) {
    return int(std::lround(points * dpi() / 72.0));
}

// At 96 DPI, 100 twips come to 6.67 pixels, rounded to 7.
int Units::fromTwips(double twips) {
    return int(std::lround(twips * dpi() / 1440.0));
}

double Units::toPoints(int pixels) {
    return pixels * 72.0 / dpi();
}
