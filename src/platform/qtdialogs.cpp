#include "platform/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace {

// The busy pointer is for work the student waits on, never for a question he must answer:
// it comes off while a box is open, all of it, and goes back as it was when the box closes.
class NormalPointer {
public:
    NormalPointer() {
        for (int guard = 0; guard < 100 && QGuiApplication::overrideCursor(); ++guard) {
            m_saved.prepend(*QGuiApplication::overrideCursor());
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~NormalPointer() {
        for (const QCursor& cursor : std::as_const(m_saved))
            QGuiApplication::setOverrideCursor(cursor);
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    QList<QCursor> m_saved;
};

// A question can open under the student's fingers (Enter in the editor, and the next word
// typed on at once): a space or a letter would answer it unseen. Until it has been on the
// screen for a moment, its keys go nowhere, shortcuts included. A box with only OK asks
// nothing: Enter pressed on it is the student going on (after the synonyms of a word just
// completed, above all), and is let through; a space or a letter typed on is still held.
class TypingGuard : public QObject {
public:
    TypingGuard(QWidget* box, const QtDialogs::Clock& clock, bool question)
        : m_box(box), m_clock(clock), m_opened(clock()), m_question(question) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_box)
            return false;
        if (m_clock() - m_opened >= QtDialogs::kTypingGuardMs)
            return false;
        if (!m_question && isFreshEnter(static_cast<QKeyEvent*>(event)))
            return false;
        if (type == QEvent::ShortcutOverride)
            event->accept(); // taken by the box, so that no shortcut runs on it either
        return true;
    }

private:
    // Pressed now, not held down from before the box opened.
    static bool isFreshEnter(const QKeyEvent* key) {
        return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
               !key->isAutoRepeat();
    }

    QWidget* m_box;
    const QtDialogs::Clock& m_clock;
    qint64 m_opened;
    bool m_question;
};

qint64 steadyMilliseconds() {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// A box is sized to its text; a longer title would be cut by the window manager. The box's
// layout gets an empty row as wide as the title needs.
void widenForTitle(QMessageBox& box, const QScreen* screen) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width =
        QtDialogs::titleWidth(box.windowTitle(), screen) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

void setIcon(QMessageBox& box, Dialogs::Icon icon) {
    using Icon = Dialogs::Icon;
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
}

} // namespace

QtDialogs::QtDialogs(QWidget* owner) : m_owner(owner), m_clock(steadyMilliseconds) {}

QWidget* QtDialogs::owner() const {
    // A window of the owner's own (the word statistics, the charts) that the student works in
    // owns the box, so that closing it leaves that window in front.
    if (QWidget* active = QApplication::activeWindow(); active && m_owner)
        for (QWidget* w = active; w; w = w->parentWidget())
            if (w == m_owner)
                return active;
    if (m_owner && m_owner->isVisible())
        return m_owner;
    // While a test window hides the main window, its boxes belong to the active window.
    return QApplication::activeWindow();
}

int QtDialogs::titleWidth(const QString& title, const QScreen* screen) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true); // as most window managers draw it
    const QFontMetrics metrics(font);
    // The title bar also holds the window's icon and three buttons, each about two lines of
    // its font wide.
    const int width = metrics.horizontalAdvance(title) + 8 * metrics.height();
    if (!screen)
        return width;
    // A message box grows no wider than this; past it, Qt would break the text anywhere.
    const int screenWidth = screen->availableGeometry().width();
    const int widest = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return std::min(width, widest);
}

// Every question goes through here: wide enough for its title, under the usual pointer, and
// deaf to the keys of its first moments.
int QtDialogs::ask(QMessageBox& box, bool question) {
    const QWidget* parent = box.parentWidget();
    widenForTitle(box, parent ? parent->screen() : QGuiApplication::primaryScreen());
    const NormalPointer pointer;
    const TypingGuard guard(&box, m_clock, question);
    return box.exec();
}

Dialogs::Button QtDialogs::Message(const QString& text, const QString& title, Icon icon,
                                   Buttons buttons) {
    QMessageBox box(owner());
    box.setWindowTitle(title.isEmpty() ? kProgramName : title);
    box.setText(text);
    setIcon(box, icon);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or the close box is no answer: an unseen Cancel takes it, so that a question
        // such as "save first?" is not taken as a No.
        QAbstractButton* dismissed = box.addButton(QMessageBox::Cancel);
        dismissed->hide();
        box.setEscapeButton(dismissed);
        break;
    }
    }
    switch (ask(box, buttons != Buttons::Ok)) {
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    case QMessageBox::Cancel:
        return Button::Cancel;
    case QMessageBox::Ok:
        return Button::Ok;
    default:
        // Closed with Escape or the close box.
        return buttons == Buttons::Ok ? Button::Ok : Button::Cancel;
    }
}

int QtDialogs::Choose(const QString& text, const QString& title, Icon icon,
                      const QStringList& choices, int defaultChoice) {
    QMessageBox box(owner());
    box.setWindowTitle(title.isEmpty() ? kProgramName : title);
    box.setText(text);
    setIcon(box, icon);
    QList<QPushButton*> buttons;
    for (const QString& caption : choices)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    if (defaultChoice >= 0 && defaultChoice < buttons.size())
        box.setDefaultButton(buttons.at(defaultChoice));
    // Escape or the close box is no answer, whichever the buttons are: an unseen one takes it.
    QAbstractButton* dismissed = box.addButton(QMessageBox::Cancel);
    dismissed->hide();
    box.setEscapeButton(dismissed);
    ask(box, true);
    return int(buttons.indexOf(box.clickedButton()));
}

QString QtDialogs::OpenFile(const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(owner(), title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const NormalPointer pointer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::SaveFile(const QString& title, const QString& folder, const QString& defaultName,
                            const QStringList& filters, QString* chosenFilter) {
    QFileDialog dialog(owner(), title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!defaultName.isEmpty())
        dialog.selectFile(defaultName);
    const NormalPointer pointer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
