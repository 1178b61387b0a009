// The main window's answer to Escape: the reading or listening list, or the history, closes as
// its own command closes it. The frames over the window take Escape before it comes here.

#include "ui/form1.h"

#include <QKeyEvent>

void Form1::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // The pressed buttons say what is shown: a frame opened over a list takes panelState.
    if (button(History)->isChecked())
        HistoryCommand();
    else if (button(Reading)->isChecked())
        ReadingCommand();
    else if (button(Listening)->isChecked())
        ListeningCommand();
    else
        QMainWindow::keyPressEvent(event);
}
