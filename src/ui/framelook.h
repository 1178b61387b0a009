#pragma once

#include <cstddef>

#include <QString>
#include <QStringList>

class QFrame;
class QPushButton;

// The small frames of the main window share one look: a panel of a set size in points, a bold
// centred title across its top and an "OK" button that confirms it.
namespace FrameLook {
void SetUp(QFrame* frame, const QString& name, const QString& title, double widthPoints,
           double heightPoints);
// The frame's "OK" (tooltip "Opzioni impostate"), at its bottom right corner; Enter in the
// frame and Escape in its window press it while it is shown.
QPushButton* AddOkButton(QFrame* frame, const QString& name);
// A frame's text written as one line per string, joined by CR LF as the labels show them.
template <std::size_t N> QString JoinedLines(const char* const (&lines)[N]) {
    QStringList text;
    for (const char* line : lines)
        text << QString::fromUtf8(line);
    return text.join(QStringLiteral("\r\n"));
}
} // namespace FrameLook
