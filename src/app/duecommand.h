#pragma once

#include <QString>

// For a reminder on the desktop or a script, without a window:
//   quarvelo --due FILE.eng
// prints how many words of the vocabulary are due for review today, how many were never
// reviewed, and the dates of the next reviews with the words due on each. `now` is seconds
// since 1970, UTC; the command passes the clock. Exit status 0, or 2 when the vocabulary or
// its memory cannot be read.
int RunDueCommand(const QString& path, qint64 now);
