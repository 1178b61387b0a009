/*
 * Builds the frame in which the user picks a country, from one table that gives each row its
 * object name, caption, flag and code. A radio button that becomes checked emits countryChosen
 * with its code, while showCountry selects a button silently, for a choice that comes from the
 * program. Both rely on optionNameFor, or on the same table, to tie codes to buttons.
 */
#include "ui/countryframe.h"

#include "ui/framelook.h"
#include "ui/pictures.h"
#include "ui/units.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
// The name is both the button's object name and its key in m_options; the code is what
// countryChosen reports.
struct CountryOption {
    const char* name;
    const char* caption;
    const char* picture;
    int code;
};
// Top to bottom as the user sees them.
constexpr CountryOption kCountries[] = {
    {"opFra", "Francia", "flag-france", 2}, {"opGer", "Germania", "flag-germany", 3},
    {"opIta", "Italia", "flag-italy", 1},   {"opSpa", "Spagna", "flag-spain", 4},
    {"opOth", "Altre", "flag-none", 0},
};
} // namespace

CountryFrame::CountryFrame(QWidget* parent) : QFrame(parent) {
    FrameLook::SetUp(this, QStringLiteral("FrameNazione"), QStringLiteral("SCELTA NAZIONE"), 150.75,
                     180);

    auto* group = new QButtonGroup(this);
    // The 5 must match the number of rows in kCountries. A height of 240 would give (240 - 24 -
    // 34) / 5 = 36 pixels a row, with the 32 pixel flag set 2 pixels down.
    const int rowHeight = (height() - 24 - 34) / 5;
    int top = 26;
    for (const CountryOption& c : kCountries) {
        auto* picture = new QLabel(this);
        picture->setPixmap(Pictures::pixmap(QString::fromLatin1(c.picture), QSize(32, 32)));
        picture->setGeometry(12, top + (rowHeight - 32) / 2, 32, 32);
        auto* button = new QRadioButton(QString::fromLatin1(c.caption), this);
        button->setObjectName(QString::fromLatin1(c.name));
        button->setGeometry(52, top, width() - 60, rowHeight);
        group->addButton(button, c.code);
        m_options.insert(button->objectName(), button);
        const int code = c.code;
        // A change of choice toggles two buttons, the old one off and the new one on. Reporting
        // just the one turned on gives a single signal for each choice.
        connect(button, &QRadioButton::toggled, this, [this, code](bool on) {
            if (on)
                emit countryChosen(code);
        });
        top += rowHeight;
    }
    {
        const QSignalBlocker block(group);
        m_options.value(QStringLiteral("opOth"))->setChecked(true);
    }

    m_ok = FrameLook::AddOkButton(this, QStringLiteral("Command2"));
}

// An unknown code falls back to the last row: 3 gives opGer, 9 gives opOth. The lookup in
// showCountry therefore finds a button for any code.
QString CountryFrame::optionNameFor(int countryCode) {
    for (const CountryOption& c : kCountries)
        if (c.code == countryCode)
            return QString::fromLatin1(c.name);
    return QStringLiteral("opOth");
}

void CountryFrame::showWithFocus() {
    show();
    raise();
    // The frame is shown first, since a hidden button cannot take the keyboard at once. The group
    // is exclusive, so the hash's arbitrary order does not matter.
    for (QRadioButton* button : std::as_const(m_options))
        if (button->isChecked())
            button->setFocus();
}

void CountryFrame::showCountry(int countryCode) {
    QRadioButton* button = m_options.value(optionNameFor(countryCode));
    // Blocking the new button is enough: the old one still emits toggled, but with false, which
    // the handler ignores.
    const QSignalBlocker block(button);
    button->setChecked(true);
}
