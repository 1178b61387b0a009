#include "ui/rulesframe.h"

#include "ui/units.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

RulesFrame::RulesFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FrameRegole"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("REGOLE  DELLA  PROVA"));
    resize(Units::fromPoints(228.75), Units::fromPoints(246));

    auto* title = new QLabel(QStringLiteral("REGOLE  DELLA  PROVA"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(0, 6, width(), 20);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Label7"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setGeometry(10, 30, width() - 20, height() - 72);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Command6"));
    m_ok->setToolTip(QStringLiteral("Opzioni impostate"));
    m_ok->setGeometry(width() - 80, height() - 36, 68, 26);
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
    QStringList text;
    for (const char* line : lines)
        text << QString::fromUtf8(line);
    return text.join(QStringLiteral("\r\n"));
}
