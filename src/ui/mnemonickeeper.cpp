#include "ui/mnemonickeeper.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSet>

namespace {

// The letter a caption marks with '&' (lower case), or a null character.
QChar markedLetter(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        ++i; // "&&" is an ampersand shown as it is
    }
    return {};
}

// Only keys of every keyboard: letters without accents and digits.
bool canMark(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The caption with '&' before its first free letter, word initials first; unchanged when every
// letter is taken.
QString marked(const QString& plain, const QSet<QChar>& taken) {
    qsizetype chosen = -1;
    for (const bool initialsOnly : {true, false}) {
        for (qsizetype i = 0; i < plain.size() && chosen < 0; ++i) {
            const QChar c = plain.at(i);
            const bool initial = i == 0 || !plain.at(i - 1).isLetterOrNumber();
            if (canMark(c) && (initial || !initialsOnly) && !taken.contains(c.toLower()))
                chosen = i;
        }
    }
    QString caption;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i == chosen)
            caption += QLatin1Char('&');
        caption += plain.at(i);
        if (plain.at(i) == QLatin1Char('&'))
            caption += QLatin1Char('&');
    }
    return caption;
}

} // namespace

void MnemonicKeeper::Keep(QMenuBar* bar) {
    auto* keeper = new MnemonicKeeper(bar);
    keeper->watch(bar);
}

QString MnemonicKeeper::Plain(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (++i == caption.size())
                break;
        }
        plain += caption.at(i);
    }
    return plain;
}

void MnemonicKeeper::watch(QWidget* container) {
    container->installEventFilter(this);
    assign(container);
    for (QAction* item : container->actions())
        if (QMenu* menu = item->menu())
            watch(menu);
}

void MnemonicKeeper::assign(QWidget* container) {
    const QScopedValueRollback<bool> busy(m_assigning, true);
    QList<QAction*> items;
    for (QAction* item : container->actions())
        if (!item->isSeparator() && !item->text().isEmpty())
            items.append(item);

    // Letters already given stay where they are; a caption changed since, or one that
    // repeats an earlier item's letter, gets a free one.
    QSet<QChar> taken;
    QList<QAction*> unmarked;
    for (QAction* item : std::as_const(items)) {
        const QChar letter = markedLetter(item->text());
        if (letter.isNull() || taken.contains(letter))
            unmarked.append(item);
        else
            taken.insert(letter);
    }
    for (QAction* item : std::as_const(unmarked)) {
        const QString caption = marked(Plain(item->text()), taken);
        if (const QChar letter = markedLetter(caption); !letter.isNull())
            taken.insert(letter);
        item->setText(caption);
    }
}

bool MnemonicKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ActionAdded || type == QEvent::ActionChanged) && !m_assigning) {
        auto* container = static_cast<QWidget*>(watched);
        assign(container);
        // A menu added to the bar is watched too.
        if (type == QEvent::ActionAdded)
            if (QMenu* menu = static_cast<QActionEvent*>(event)->action()->menu())
                watch(menu);
    }
    return QObject::eventFilter(watched, event);
}
