#include "ui/windowkeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace {

// A view with Tab navigation off still keeps Ctrl+Tab for itself; given as a plain Tab, the
// key leads out of it as Tab does. A widget whose Tab has a use of its own gives the keyboard
// to the next control of the window that takes Tab.
class CtrlTabOut : public QObject {
public:
    CtrlTabOut(QObject* parent, bool plainTabLeaves) : QObject(parent), m_plain(plainTabLeaves) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            !(key->modifiers() & Qt::ControlModifier))
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (!m_plain) {
            leave(static_cast<QWidget*>(watched), forward);
            return true;
        }
        QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }

private:
    static void leave(QWidget* from, bool forward) {
        for (QWidget* w = from;;) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == from)
                return;
            if (w->window() == from->window() && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return;
            }
        }
    }

    bool m_plain;
};

} // namespace

void WindowKeys::CloseOnEscape(QWidget* window, std::function<void()> close) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window, close] {
        if (close)
            close();
        else
            window->close();
    });
}

void WindowKeys::LeaveByTab(QAbstractItemView* view) {
    view->setTabKeyNavigation(false);
    view->installEventFilter(new CtrlTabOut(view, true));
}

void WindowKeys::LeaveByCtrlTab(QWidget* widget) {
    widget->installEventFilter(new CtrlTabOut(widget, false));
}
