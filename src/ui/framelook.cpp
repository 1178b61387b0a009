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
    // From the keyboard, wherever it is in the frame: Enter confirms, and Escape closes the
    // frame the one way it can be closed, by its OK. A check box or an option button takes
    // neither key itself.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                    QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(key, frame);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, ok, [ok] {
            if (ok->isVisible() && ok->isEnabled())
                ok->click();
        });
    }
    return ok;
}
