#include "ui/framelook.h"

#include "ui/units.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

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
    // From the keyboard: Enter in the frame confirms it (a check box or an option button
    // takes no Enter itself), and Escape closes it the one way it can be closed, by its OK,
    // wherever the keyboard is in the window: the frame covers the work under it. With two
    // frames open, each Escape closes one of them.
    const auto press = [ok] {
        if (ok->isVisible() && ok->isEnabled())
            ok->click();
    };
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                    QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(key, frame);
        const bool escape = key == QKeySequence(Qt::Key_Escape);
        shortcut->setContext(escape ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, ok, press);
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, ok, press);
    }
    return ok;
}
