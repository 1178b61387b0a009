#pragma once

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

// Message boxes and file dialogs of Qt Widgets, owned by one window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    Button Message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    int Choose(const QString& text, const QString& title, Icon icon, const QStringList& choices,
               int defaultChoice) override;
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& title, const QString& folder, const QString& defaultName,
                     const QStringList& filters, QString* chosenFilter = nullptr) override;

private:
    QWidget* owner() const;
    QPointer<QWidget> m_owner;
};
