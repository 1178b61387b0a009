#pragma once

#include <functional>

class QAbstractItemView;
class QWidget;

// The keys every window of the program answers alike: Tab leads from control to control, a
// table included, and Escape leaves the window as its own close or OK button would.
namespace WindowKeys {

// Escape runs `close`, or closes the window when none is given, wherever the keyboard is in
// it. A box that takes Escape itself (an open list of a combo box) still gets it first.
void CloseOnEscape(QWidget* window, std::function<void()> close = {});

// Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab lead out of the view to the control before or
// after it; the arrows move within it.
void LeaveByTab(QAbstractItemView* view);

// Ctrl+Tab and Ctrl+Shift+Tab lead out of a widget that keeps Tab for itself (a page whose Tab
// goes from link to link).
void LeaveByCtrlTab(QWidget* widget);

} // namespace WindowKeys
