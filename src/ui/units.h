#pragma once

// The main window is measured in points, its frames and the test windows in twips
// (1/20 point). Every conversion to pixels goes through here, with the screen's logical DPI.
namespace Units {
double dpi();
int fromPoints(double points);
int fromTwips(double twips);
double toPoints(int pixels);
} // namespace Units
