#pragma once

#include <QString>

// Reports of refused lines name each of the first ones, enough to mend a file by hand, and
// count the rest: a file of a million bad lines must not fill the memory or the terminal.
inline constexpr int kListedLines = 1000;

// The line that stands for the lines not listed.
inline QString MoreLinesText(qsizetype more) {
    return QStringLiteral("… e altre %1 righe").arg(more);
}
