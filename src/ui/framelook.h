#pragma once

#include <QString>

class QFrame;
class QPushButton;

// The small frames of the main window share one look: a panel of a set size in points, a bold
// centred title across its top and an "OK" button that confirms it.
namespace FrameLook {
void SetUp(QFrame* frame, const QString& name, const QString& title, double widthPoints,
           double heightPoints);
// The frame's "OK" (tooltip "Opzioni impostate"), at its bottom right corner.
QPushButton* AddOkButton(QFrame* frame, const QString& name);
} // namespace FrameLook
