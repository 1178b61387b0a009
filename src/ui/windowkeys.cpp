#include "ui/windowkeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace {

// A view with Tab navigation off still keeps Ctrl+Tab for itself; given as a plain Tab, the
// key leads out of it as Tab does.
class CtrlTabOut : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            !(key->modifiers() & Qt::ControlModifier))
            return false;
        QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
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
    view->installEventFilter(new CtrlTabOut(view));
}
