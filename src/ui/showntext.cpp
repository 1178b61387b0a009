/*
 * Fills a box, then moves its cursor to the start, unselected.
 */
#include "ui/showntext.h"

#include <QLineEdit>

void ShownText::Show(QLineEdit* box, const QString& text) {
    box->setText(text);
    box->home(false);
}
