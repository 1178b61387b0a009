#pragma once

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QMessageBox;
class QScreen;

// Message boxes and file dialogs of Qt Widgets, owned by one window.
class QtDialogs : public Dialogs {
public:
    // Milliseconds since any fixed moment; a test gives its own, so that it never waits.
    using Clock = std::function<qint64()>;
    // How long a question takes no key after it opens: the keys the student was typing on
    // with must not answer it. A box with only OK takes Enter at once.
    static constexpr qint64 kTypingGuardMs = 500;

    explicit QtDialogs(QWidget* owner = nullptr);
    void setOwner(QWidget* owner) { m_owner = owner; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    Button Message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    int Choose(const QString& text, const QString& title, Icon icon, const QStringList& choices,
               int defaultChoice) override;
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& title, const QString& folder, const QString& defaultName,
                     const QStringList& filters, QString* chosenFilter = nullptr) override;

    // The width a box needs for the window manager to show its whole title, no wider than a
    // message box can be on the screen.
    static int titleWidth(const QString& title, const QScreen* screen);

private:
    QWidget* owner() const;
    // question: the box has more than one answer, so that no key typed on may answer it.
    int ask(QMessageBox& box, bool question);
    QPointer<QWidget> m_owner;
    Clock m_clock;
};
