/*
 * Shows the backup copies as a list and lets the student accept one or cancel. The rows are added
 * in the order of the copies received and are not sorted, so a row number is also an index into
 * that vector, which is what chosen() gives back. The dialog restores nothing itself: the caller
 * acts on the result and the index.
 */
#include "ui/restoredialog.h"

#include "ui/windowkeys.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

RestoreDialog::RestoreDialog(const QVector<BackupStore::Copy>& copies, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RestoreDialog"));
    const QString title = QStringLiteral("Ripristina copia");
    setWindowTitle(title);
    setAccessibleName(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Copie dei vocabolari salvate prima di ogni "
                                            "salvataggio, dalla più recente:"),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    WindowKeys::LeaveByTab(m_list);
    m_list->setObjectName(QStringLiteral("lstCopie"));
    m_list->setAccessibleName(label->text());
    label->setBuddy(m_list);
    const QLocale locale = QLocale::system();
    for (const BackupStore::Copy& copy : copies) {
        const QFileInfo original(copy.originalPath);
        // A copy whose original path is empty is listed under its own file name, with a note in
        // place of the folder.
        const bool known = !copy.originalPath.isEmpty();
        // The three texts go into one arg() call, which fills the places in a single pass; in
        // chained calls, a file name containing "%2" would be taken for a place to fill.
        m_list->addItem(QStringLiteral("%1 - %2 - %3")
                            .arg(known ? original.fileName() : QFileInfo(copy.path).fileName(),
                                 locale.toString(copy.takenAt, QLocale::ShortFormat),
                                 known ? QDir::toNativeSeparators(original.absolutePath())
                                       : QStringLiteral("origine sconosciuta")));
    }
    // With a row already selected, accepting at once gives index 0. An empty list keeps -1, and
    // the restore button is then disabled.
    if (!copies.isEmpty())
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_restore = buttons->addButton(QStringLiteral("Ripristina"), QDialogButtonBox::AcceptRole);
    m_restore->setObjectName(QStringLiteral("cmdRipristina"));
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    for (QPushButton* b : {m_restore, cancel})
        b->setAccessibleName(b->text());
    m_restore->setEnabled(!copies.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(560, 360);
}

// The row stays selected after a cancel too, so the index counts only when the dialog was
// accepted.
int RestoreDialog::chosen() const {
    return m_list->currentRow();
}
