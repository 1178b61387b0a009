/*
 * Asks what to print and hands the answers back through kind(), direction() and student(), to be
 * read once the dialog is accepted. The combo boxes carry the enum values as item data, so the
 * answers depend neither on the captions nor on the order of the rows. Each change of kind passes
 * through kindChanged(), which enables just the fields that count for it.
 */
#include "ui/printdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PrintDialog::PrintDialog(const QString& title, const QString& lessonsLine, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PrintDialog"));
    setWindowTitle(title);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("printKind"));
    // A combo box selects the first item it receives, so the dialog opens on the list.
    for (PrintKind k : {PrintKind::List, PrintKind::Test, PrintKind::Cards, PrintKind::Progress})
        m_kind->addItem(PrintKindCaption(k), int(k));
    m_kind->setAccessibleName(QStringLiteral("Che cosa"));

    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("printDirection"));
    for (PrintDirection d :
         {PrintDirection::FromEnglish, PrintDirection::ToEnglish, PrintDirection::Mixed})
        m_direction->addItem(PrintDirectionCaption(d), int(d));
    m_direction->setAccessibleName(QStringLiteral("Verso della verifica"));
    m_direction->setToolTip(QStringLiteral("Quale lato di ogni parola la verifica mostra"));

    m_student = new QLineEdit(SavedStudentName(), this);
    m_student->setObjectName(QStringLiteral("printStudent"));
    m_student->setAccessibleName(QStringLiteral("Studente"));
    m_student->setToolTip(QStringLiteral("Il nome sul foglio dei progressi"));

    auto* lessons = new QLabel(lessonsLine, this);
    lessons->setObjectName(QStringLiteral("printLessons"));
    lessons->setWordWrap(true);

    auto* form = new QFormLayout;
    // The form layout ties each label to its field, so the letters after & make Alt+C, Alt+V and
    // Alt+S jump there. Keep them different from one another.
    form->addRow(QStringLiteral("&Che cosa:"), m_kind);
    form->addRow(QStringLiteral("&Verso della verifica:"), m_direction);
    form->addRow(QStringLiteral("&Studente:"), m_student);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrintDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lessons);
    layout->addWidget(buttons);
    // Connected only now, since filling m_kind already changes its index, and kindChanged() would
    // then have met m_direction and m_student while still null. The direct call sets the first
    // state, with both fields disabled for the list.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &PrintDialog::kindChanged);
    kindChanged();
    m_kind->setFocus();
}

PrintKind PrintDialog::kind() const {
    return PrintKind(m_kind->currentData().toInt());
}

PrintDirection PrintDialog::direction() const {
    return PrintDirection(m_direction->currentData().toInt());
}

QString PrintDialog::student() const {
    return m_student->text().trimmed();
}

// Each choice counts for one kind only; the others are there but cannot be changed.
void PrintDialog::kindChanged() {
    m_direction->setEnabled(kind() == PrintKind::Test);
    m_student->setEnabled(kind() == PrintKind::Progress);
}

void PrintDialog::accept() {
    // Saved on OK only, so Annulla leaves the stored name as it was. For the other kinds the field
    // is disabled and there is nothing new to keep; a field emptied for a progress sheet stores an
    // empty name.
    if (kind() == PrintKind::Progress)
        SaveStudentName(student());
    QDialog::accept();
}
