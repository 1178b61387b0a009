#include "ui/framelook.h"

#include "ui/units.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

void FrameLook::SetUp(QFrame* frame, const QString& name, const QString& title, double widthPoints,
                      double heightPoints) {
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setAccessibleName(title);
    frame->resize(Units::fromPoints(widthPoints), Units::fromPoints(heightPoints));

    auto* label = new QLabel(title, frame);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setGeometry(0, 5, frame->width(), 20);
}

QPushButton* FrameLook::AddOkButton(QFrame* frame, const QString& name) {
    auto* ok = new QPushButton(QStringLiteral("OK"), frame);
    ok->setObjectName(name);
    ok->setToolTip(QStringLiteral("Opzioni impostate"));
    ok->setGeometry(frame->width() - 80, frame->height() - 34, 68, 26);
    return ok;
}
