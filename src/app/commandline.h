#pragma once

#include <QString>
#include <QStringList>

// What the program is asked to do by its arguments. Besides opening the window (optionally on a
// vocabulary file) there are modes that work on files without a window, and --help and
// --version; those run with a QCoreApplication alone (a mode that draws text, with a
// QGuiApplication on the offscreen platform), so they work without a display.
//
// Exit status of the modes: 0 nothing refused, 1 some lines refused (the rest listed or
// written), 2 nothing could be done (unreadable input, too many entries, a failed or refused
// save, wrong usage).

// An option a mode may be given besides its arguments, such as --no-header. A pair --X and
// --no-X cannot be given together.
struct CommandLineSwitch {
    QString name;        // without its dashes
    QString description; // its line in the usage text
};

// An option of a mode that takes a value: --NAME VALUE.
struct CommandLineModeOption {
    QString name;      // without its dashes
    QString valueName; // as the usage text names the value
    bool required = false;
};

// One mode without a window: quarvelo --NAME [--SWITCH...] VALUE... [--OPTION VALUE]...
struct CommandLineMode {
    QString name;           // the option, without its dashes
    QStringList valueNames; // the arguments it takes, in order, as the usage text names them
    QString description;    // the lines under it in the usage text, without indentation
    // values: its arguments, then the value of each option in the order of options (empty
    // when an option that is not required was left out); switches: the names of the switches
    // given, without dashes.
    int (*run)(const QStringList& values, const QStringList& switches) = nullptr;
    QList<CommandLineSwitch> switches = {};    // the ones it accepts
    QList<CommandLineModeOption> options = {}; // the ones it accepts
    // It draws text (a PDF), which needs a QGuiApplication: main() starts one on the offscreen
    // platform, so that it too works without a display.
    bool drawsText = false;
};

// Every mode, in the order the usage text lists them. A new mode is one more row here
// (commandline.cpp); parsing, usage and checking of its arguments follow from the row.
const QList<CommandLineMode>& CommandLineModes();

struct CommandLine {
    enum class Action { OpenWindow, Help, Version, Mode, WrongUsage };
    Action action = Action::OpenWindow;
    const CommandLineMode* mode = nullptr; // Action::Mode
    QStringList values;                    // Action::Mode: its arguments
    QStringList switches;                  // Action::Mode: the switches given
    QString fileToOpen;                    // Action::OpenWindow: a vocabulary to open, or empty
    QString error;                         // Action::WrongUsage: the reason, one line
    // The window system chosen by Qt's own options (-platform, -display), which the window
    // takes over unchanged; empty when not given.
    QString platform;
    QString display;
};

// Reads the arguments (as from argv, program first), before any application object exists.
CommandLine ParseCommandLine(const QStringList& args);

// The usage text, for --help and after wrong usage.
QString UsageText();

// Runs every action except OpenWindow and returns the exit status. Needs only a
// QCoreApplication; help and version go to stdout, wrong usage to stderr.
int RunCommandLine(const CommandLine& line);
