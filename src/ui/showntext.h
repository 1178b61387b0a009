#pragma once

#include <QString>

class QLineEdit;

// A text put into a box for the student to read. A box leaves its cursor at the end of a text
// it is given, and a text wider than the box is then shown scrolled to its end, its start
// hidden: these boxes show it from its first character.
namespace ShownText {
void Show(QLineEdit* box, const QString& text);
} // namespace ShownText
