#pragma once

#include <QObject>
#include <QString>

class QMenuBar;
class QWidget;

// Gives every menu of a menu bar, and every item of each menu, an underlined letter of its own
// (Alt+F opens "File", then N runs "Nuovo"): the first free initial of the caption's words,
// else its first free letter. Items added later and captions changed later get one too, so that
// "Chiudi lettura" can be reached as "Mostra per lettura" could; letters already given stay.
class MnemonicKeeper : public QObject {
public:
    // Watches the bar and its menus from now on, and gives their items their letters.
    static void Keep(QMenuBar* bar);
    // A caption as the student reads it, without the '&' that marks its letter.
    static QString Plain(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MnemonicKeeper(QObject* parent) : QObject(parent) {}
    void watch(QWidget* container);
    void assign(QWidget* container);

    bool m_assigning = false;
};
