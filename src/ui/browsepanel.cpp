/*
 * Opens and closes the reading list, the listening list and the history of tests in the main
 * window. The three commands work as switches: the caption of a command's menu item tells whether
 * its panel is closed, so the command compares that caption and then rewrites it. Widgets,
 * vocabulary and panel state belong to the shell, while this class keeps the copies of critical
 * entries and the history's model. Opening either list rebuilds the critical keys, writes the
 * counts and then shows the widgets through a shared helper; closing goes through the opposite
 * helper. The history's rows are refilled whenever its panel opens.
 */
#include "ui/browsepanel.h"

#include "core/testlog.h"
#include "ui/captions.h"
#include "ui/historychart.h"
#include "ui/historymodel.h"
#include "ui/mnemonickeeper.h"
#include "ui/panelshell.h"
#include "ui/pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

using namespace Captions;

// The charted columns are registered here because a refill can come from outside, through
// ReloadHistory, before the history is first opened.
BrowsePanel::BrowsePanel(PanelShell& shell, QObject* parent)
    : QObject(parent), m_shell(shell), m_criticalList(this) {
    m_historyModel = new HistoryModel(this);
    // Read with the rows from the start, so that opening the chart over a long history finds
    // its numbers ready.
    m_historyModel->KeepNumbersOf(HistoryChart::chartedColumns());
}

// The item's caption is the switch: kReadingOpen means the panel is closed and this call opens it,
// anything else means it is open and this call closes it. A caption changed elsewhere without the
// panel would make the next call take the wrong branch.
void BrowsePanel::ReadingCommand() {
    m_shell.beginPanelCommand(PanelShell::Reading);
    QAction* item = m_shell.menu(QStringLiteral("menuLeggi"));
    if (MnemonicKeeper::Plain(item->text()) == kReadingOpen) {
        m_shell.panelState = PanelShell::Reading;
        m_shell.sfondo()->hide();
        m_shell.label0()->setText(kAllTitle);
        m_shell.setButtonPressed(4, true);
        item->setText(QStringLiteral("Chiudi lettura"));
        for (const char* name : {"menuAscolta", "menuEdit", "menuOptions", "menuTest"})
            m_shell.setMenuEnabled(QString::fromLatin1(name), false);
        // The keys are rebuilt before criticalKeyCount is read below, so that the number on label8
        // matches the vocabulary as it is now.
        m_shell.rebuildCriticalKeys();
        m_shell.label1()->setText(
            QStringLiteral("Totale voci = %1").arg(m_shell.vocabulary().count()));
        m_shell.label8()->setText(
            QStringLiteral("Solo i Critici (%1)").arg(m_shell.criticalKeyCount()));
        showListWithCounts();
        return;
    }
    m_shell.panelState = PanelShell::NoPanel;
    m_shell.setButtonPressed(4, false);
    item->setText(kReadingOpen);
    m_shell.setButtonPressed(5, false);
    for (const char* name : {"menuEdit", "menuTest", "menuOptions", "menuAscolta"})
        m_shell.setMenuEnabled(QString::fromLatin1(name), true);
    hideListWithCounts();
}

// Same switch as ReadingCommand, tested against kListeningOpen. What differs is button 5 and the
// cursor over the list.
void BrowsePanel::ListeningCommand() {
    m_shell.beginPanelCommand(PanelShell::Listening);
    QAction* item = m_shell.menu(QStringLiteral("menuAscolta"));
    if (MnemonicKeeper::Plain(item->text()) == kListeningOpen) {
        m_shell.panelState = PanelShell::Listening;
        m_shell.sfondo()->hide();
        m_shell.label0()->setText(kAllTitle);
        // Button 5 does more than look pressed: the editor's click handler reads its checked state
        // to decide whether a click on the list says the word or selects the entry.
        m_shell.setButtonPressed(5, true);
        item->setText(QStringLiteral("Chiudi ascolto"));
        for (const char* name : {"menuLeggi", "menuEdit", "menuTest", "menuOptions"})
            m_shell.setMenuEnabled(QString::fromLatin1(name), false);
        m_shell.rebuildCriticalKeys();
        m_shell.label1()->setText(
            QStringLiteral("Totale voci =%1").arg(m_shell.vocabulary().count()));
        m_shell.label8()->setText(
            QStringLiteral("Soli i Critici (%1)").arg(m_shell.criticalKeyCount()));
        showListWithCounts();
        // The cursor is set on the viewport, the child widget that covers the rows. Its hot spot
        // is at 4, 4 in the 32 by 32 picture, so a click lands near the upper left corner.
        m_shell.listaVoci()->viewport()->setCursor(
            QCursor(Pictures::pixmap(QStringLiteral("listen"), QSize(32, 32)), 4, 4));
        return;
    }
    m_shell.panelState = PanelShell::NoPanel;
    m_shell.setButtonPressed(5, false);
    hideListWithCounts();
    item->setText(kListeningOpen);
    m_shell.setMenuEnabled(QStringLiteral("menuLeggi"), true);
    m_shell.listaVoci()->viewport()->unsetCursor();
    for (const char* name : {"menuEdit", "menuTest", "menuOptions"})
        m_shell.setMenuEnabled(QString::fromLatin1(name), true);
}

// Callers must have written label1 and label8 first: the box's accessible name is copied from
// label8 at this moment and does not follow later changes.
void BrowsePanel::showListWithCounts() {
    // The bare box is named by the label beside it, count included.
    m_shell.chkCri()->setAccessibleName(m_shell.label8()->text());
    m_shell.placeTotalLabel();
    m_shell.label0()->show();
    m_shell.label1()->show();
    m_shell.listaVoci()->show();
    m_shell.chkCri()->show();
    m_shell.label8()->show();
    // The keyboard goes to the list: arrows move through it, Enter says a word there.
    m_shell.listaVoci()->setFocus();
}

void BrowsePanel::hideListWithCounts() {
    // The critical view is left before anything is hidden. setChecked does not emit clicked, so
    // the handler is called directly; it hides listaCri, which the loop below does not cover. It
    // also shows listaVoci again, so running it after the loop would leave that list on screen.
    if (m_shell.chkCri()->isChecked()) {
        m_shell.chkCri()->setChecked(false);
        CriticalOnlyClicked();
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_shell.label0(), m_shell.label1(), m_shell.listaVoci(),
                                         m_shell.chkCri(), m_shell.label8()})
        w->hide();
    m_shell.sfondo()->show();
}

// Acts on the box's present state, so it serves both a click and the call from hideListWithCounts.
// The two tables take turns: one is hidden as the other is shown.
void BrowsePanel::CriticalOnlyClicked() {
    if (m_shell.chkCri()->isChecked()) {
        m_shell.label0()->setText(QStringLiteral("Lista voci Critiche - Tutte le lezioni"));
        m_shell.listaVoci()->hide();
        // The critical entries are copied in vocabulary order at the moment the box is ticked.
        // With no critical entry the list is simply empty.
        QVector<VocabularyEntry> copies;
        for (const VocabularyEntry& e : m_shell.vocabulary().entries())
            if (e.isCritical())
                copies.append(e);
        m_criticalList.setEntries(std::move(copies));
        m_shell.listaCri()->show();
    } else {
        m_shell.label0()->setText(kAllTitle);
        m_shell.listaVoci()->show();
        m_shell.listaCri()->hide();
    }
}

// A switch like the two lists, with the test turned round: a caption other than kHistoryOpen means
// the history is open, and that branch closes it and returns.
void BrowsePanel::HistoryCommand() {
    m_shell.beginPanelCommand(PanelShell::History);
    QAction* item = m_shell.menu(QStringLiteral("menuStoria"));
    const char* const conflicting[] = {"menuAscolta", "menuEdit",  "menuOptions",
                                       "menuView",    "menuToEng", "menuToMine"};
    if (MnemonicKeeper::Plain(item->text()) != kHistoryOpen) {
        m_shell.panelState = PanelShell::NoPanel;
        m_shell.setButtonPressed(3, false);
        item->setText(kHistoryOpen);
        m_shell.label0()->hide();
        m_shell.laStoria()->hide();
        for (const char* name : conflicting)
            m_shell.setMenuEnabled(QString::fromLatin1(name), true);
        m_shell.sfondo()->show();
        return;
    }
    m_shell.panelState = PanelShell::History;
    m_shell.sfondo()->hide();
    m_shell.setButtonPressed(3, true);
    item->setText(QStringLiteral("Nascondi la storia delle prove"));
    for (const char* name : conflicting)
        m_shell.setMenuEnabled(QString::fromLatin1(name), false);
    // The constant that marks the closed state on the menu item also serves as the panel's
    // heading. Changing its text changes both.
    m_shell.label0()->setText(kHistoryOpen);
    m_shell.label0()->show();
    m_shell.laStoria()->show();
    // The rows go in one step, read on their own thread when the log is long.
    m_historyModel->Refill(m_shell.testLog());
}

void BrowsePanel::ReloadHistory() {
    m_historyModel->Refill(m_shell.testLog());
}

bool BrowsePanel::historyLoading() const {
    return m_historyModel->isLoading();
}

namespace {
// Texts as wide as the ones of a column can be: every month (names differ in width), hours
// before and after noon, the largest counts.
QStringList widestTexts(int column, const QLocale& locale) {
    QStringList texts;
    // The cases are positions in HistoryModel's columns, so a column moved there has to be moved
    // here too.
    switch (column) {
    case 0:
        // Day 28 exists in every month, February included, and has two digits, so each date is
        // valid and as long as a day can make it.
        for (int month = 1; month <= 12; ++month)
            texts << LogDate(QDate(QDate::currentDate().year(), month, 28), locale);
        break;
    case 1:
    case 2:
        for (int hour : {0, 10, 11, 12, 20, 23})
            texts << LogTime(QTime(hour, 58, 58), locale);
        break;
    case 5: // the lessons may be many: their tooltip shows them all
        break;
    // This column is measured with a minus sign, which makes it wider than the other counts.
    case 7:
        texts << QStringLiteral("-32768");
        break;
    default:
        texts << QStringLiteral("32767");
        break;
    }
    return texts;
}
} // namespace

// Works in two passes: first the need of each column, the larger of its header and its widest
// sample text, then the sharing out of what is left of the width.
QVector<int> BrowsePanel::HistoryColumnWidths(const QTableView* table, int width,
                                              const QLocale& locale) {
    const QHeaderView* header = table->horizontalHeader();
    const QStyle* style = table->style();
    QFont italic = table->font();
    italic.setItalic(true);
    const QFontMetrics cell(table->font()), slanted(italic);
    // The margins a cell's text is drawn within, and the grid line at its right.
    const int margins =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 1;
    const QStringList& names = HistoryModel::headers();
    QVector<int> widths(HistoryModel::kColumns);
    for (int column = 0; column < HistoryModel::kColumns; ++column) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.text = names.at(column);
        option.section = column;
        option.fontMetrics = header->fontMetrics();
        // The style measures the header section itself, with its own margins, so the cell margins
        // are added to the sample texts but not here. For the lessons, which have no sample texts,
        // this is the whole need.
        int need =
            style->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
        for (const QString& text : widestTexts(column, locale))
            need = std::max(
                need,
                std::max(cell.horizontalAdvance(text), slanted.horizontalAdvance(text)) + margins);
        widths[column] = need;
    }
    // What remains after all the needs. Zero or less skips the sharing, and the needs are returned
    // as they are.
    int room = width;
    for (int need : widths)
        room -= need;
    if (room > 0) {
        constexpr int kLessons = 5;
        // Half the room is split evenly and the lessons take the rest, including what integer
        // division drops. With 10 columns and 100 pixels of room, each column would gain 5 and the
        // lessons another 100 - 50 = 50, so the widths add up to exactly the given width.
        const int each = room / 2 / HistoryModel::kColumns;
        for (int& w : widths)
            w += each;
        widths[kLessons] += room - each * HistoryModel::kColumns;
    }
    return widths;
}

// Uses the system locale by default, so dates and times are measured in the form that locale gives
// them.
void BrowsePanel::SizeHistoryColumns(int width) {
    QTableView* table = m_shell.laStoria();
    const QVector<int> widths = HistoryColumnWidths(table, width);
    for (int column = 0; column < widths.size(); ++column)
        table->horizontalHeader()->resizeSection(column, widths[column]);
}
