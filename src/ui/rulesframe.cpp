/*
 * Lays out a framed panel with a text label and an OK button, and supplies the scoring rules as
 * one string. The constructor gives the label its place and font but no text; rulesText() is
 * static and can be asked without a frame.
 */
#include "ui/rulesframe.h"

#include "ui/framelook.h"
#include "ui/units.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

RulesFrame::RulesFrame(QWidget* parent) : QFrame(parent) {
    FrameLook::SetUp(this, QStringLiteral("FrameRegole"), QStringLiteral("REGOLE  DELLA  PROVA"),
                     228.75, 246);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Label7"));
    // The rules indent with leading spaces, which line up in a fixed-width font.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    // Leaves 10 pixels at each side and 42 below; the frame's size is read once, here, so the
    // label does not follow a later resize.
    m_text->setGeometry(10, 30, width() - 20, height() - 72);

    m_ok = FrameLook::AddOkButton(this, QStringLiteral("Command6"));
}

QString RulesFrame::rulesText() {
    static const char* const lines[] = {
        "PARTENZA",
        "  - all'inizio vengono assegnati",
        "    1000 punti",
        " PREMIO",
        "  - ogni parola completata dà tanti",
        "    punti quante sono le sue lettere",
        " PENALITA' PER RITARDATA RISPOSTA",
        "  - nel tempo limite: zero punti",
        "  - da 1 a 2 volte il tempo limite:",
        "    un punto circa ogni secondo",
        "  - da 2 a 3 volte il tempo limite: ",
        "    due punti circa ogni secondo",
        "  - oltre: sempre di più",
        " PENALITA' PER UTILIZZO DELL'AIUTO",
        "  - si dimezza il PREMIO",
    };
    return FrameLook::JoinedLines(lines);
}
