/*
 * Lays out a fixed dialog entirely in its constructor: an icon beside a bold version line, with
 * one OK button below that accepts and so closes it.
 */
#include "ui/form5.h"

#include "ui/pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Form5::Form5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("   Informazioni"));
    // Closing frees the object, so it has to be created with new, and a pointer kept by the caller
    // is no longer valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* icon = new QLabel(this);
    icon->setPixmap(Pictures::pixmap(QStringLiteral("quarvelo"), QSize(64, 64)));
    icon->setAccessibleName(QStringLiteral("Quarvelo"));
    auto* text = new QLabel(QStringLiteral("Quarvelo Versione 9.1"), this);
    QFont font = text->font();
    font.setPointSize(font.pointSize() + 3);
    font.setBold(true);
    text->setFont(font);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // Enter presses OK even when the button does not have the focus.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(row);
    layout->addSpacing(10);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
