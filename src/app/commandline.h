#pragma once

#include <QStringList>

// The two modes that work on a vocabulary file without opening a window:
//   quarvelo --check FILE.eng        lists the entries a load would keep and the lines it refuses
//   quarvelo --normalise IN OUT      reads IN as the program does and writes OUT as a save does
// Exit status: 0 nothing refused, 1 some lines refused (the rest listed or written), 2 nothing
// could be done (unreadable input, too many entries, a failed or refused save, wrong usage).

// True when args (as from QCoreApplication::arguments(), program first) ask for one of them.
bool IsCommandLineMode(const QStringList& args);

// Runs the mode and returns the exit status. Needs only a QCoreApplication.
int RunCommandLine(const QStringList& args);
