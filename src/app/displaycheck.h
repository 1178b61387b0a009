#pragma once

#include <QString>

// A window program started where there is no screen (a terminal over ssh, a service) should say
// so in one line instead of Qt's advice about reinstalling plugins.

// The one line to print when it is already clear, before any application object exists, that
// the window system cannot be reached: no DISPLAY (and no WAYLAND_DISPLAY) for a platform that
// needs one. Empty when the window may start. platform and display are Qt's -platform and
// -display options as given on the command line (empty when not given).
QString MissingDisplayLine(const QString& platform, const QString& display);

// Watches the construction of the QApplication: while it lives, Qt's messages are held back, and
// a platform that cannot be opened (a DISPLAY naming a server that is not there) ends the
// program with exit status 2 and one "nessun display: ..." line. Its destructor passes the
// held messages on as usual.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
};
