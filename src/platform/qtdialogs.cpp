#include "platform/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

QWidget* QtDialogs::owner() const {
    if (m_owner && m_owner->isVisible())
        return m_owner;
    // While a test window hides the main window, its boxes belong to the active window.
    return QApplication::activeWindow();
}

namespace {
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
    switch (box.exec()) {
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
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

QString QtDialogs::OpenFile(const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(owner(), title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
