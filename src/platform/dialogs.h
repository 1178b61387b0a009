#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Every message box and file dialog of the program goes through this, so that a test can
// read what the user would be asked and answer it. Only QtCore types cross it.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Button { Ok, Cancel, Yes, No };

    virtual ~Dialogs() = default;

    // A modal message box. An empty title shows the program's name. A box closed without an
    // answer (Escape, the close box) gives Cancel, whatever its buttons; for a box with only
    // OK it gives Ok.
    virtual Button Message(const QString& text, const QString& title, Icon icon,
                           Buttons buttons) = 0;

    // A question answered by one of its own buttons, captioned in order by choices; the one at
    // defaultChoice takes Enter. Returns the index of the button pressed, or -1 when the box
    // was closed without an answer (Escape, the close box).
    virtual int Choose(const QString& text, const QString& title, Icon icon,
                       const QStringList& choices, int defaultChoice) = 0;

    // The open dialog for an existing file; returns its full path, or empty when cancelled.
    virtual QString OpenFile(const QString& title, const QString& folder,
                             const QString& filter) = 0;

    // The save dialog, pre-filled with defaultName; returns the path exactly as chosen, or
    // empty when cancelled. It does not ask before replacing a file. chosenFilter, when given,
    // receives the filter left selected: two filters may share an extension.
    virtual QString SaveFile(const QString& title, const QString& folder,
                             const QString& defaultName, const QStringList& filters,
                             QString* chosenFilter = nullptr) = 0;
};

inline const QString kProgramName = QStringLiteral("Quarvelo");

// The save dialog's two kinds of CSV, wherever a table is exported: plain, and the one an
// Italian spreadsheet opens as it is (";" and a byte-order mark).
inline const QString kCsvFilter = QStringLiteral("File CSV (*.csv)");
inline const QString kSpreadsheetCsvFilter =
    QStringLiteral("CSV con punto e virgola, per foglio di calcolo italiano (*.csv)");

// The save dialog does not ask before replacing a file; the commands that write one ask here.
// True when nothing is there or the student agreed to replace it.
inline bool ReplacingFileIsAccepted(Dialogs& dialogs, const QString& path, const QString& title) {
    return !QFileInfo::exists(path) ||
           dialogs.Message(QStringLiteral("Il file\r\n%1\r\nesiste già. Sostituirlo?")
                               .arg(QDir::toNativeSeparators(path)),
                           title, Dialogs::Icon::Question,
                           Dialogs::Buttons::YesNo) == Dialogs::Button::Yes;
}
