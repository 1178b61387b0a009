/*
 * Lets the user add, modify and delete vocabulary entries in a row of fields under the list, with
 * undo. A click or key on the list copies an entry into the fields and keeps its position, counted
 * from 1, in nOld; 0 means that none is selected. The enabled buttons carry the mode: with A
 * enabled the fields hold a new entry, with A disabled they hold an existing one. The changes are
 * made by pushing an EntryEdit on the undo stack, and the work area, count and save command are
 * brought up to date after it.
 */
#include "ui/editorpanel.h"

#include "core/vocabularylist.h"
#include "platform/dialogs.h"
#include "platform/speech.h"
#include "ui/captions.h"
#include "ui/entryedit.h"
#include "ui/framelook.h"
#include "ui/mnemonickeeper.h"
#include "ui/panelshell.h"
#include "ui/showntext.h"
#include "ui/units.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>

using namespace Captions;

namespace {
// The editor warns in red when a text reaches what it cannot take.
constexpr int kEnglishRedFrom = 48;
// The length from which the text turns red: 50 characters are still black, 51 are red.
constexpr int kMineRedFrom = 51;

QString instructionsText() {
    static const char* const lines[] = {
        "Per SCEGLIERE una voce esistente, clic sul suo nr di Lezione",
        "ed essa apparirà nella work area sottostante. Da lì si può:",
        "- CANCELLARLA: clic sul piccolo bottone 'C';",
        "   oppure",
        "- MODIFICARLA: fare i cambiamenti e clic sul bottoncino 'M',",
        "   che viene abilitato appunto dai cambiamenti.",
        "Per AGGIUNGERE nuove voci: usare 'Pulisci work area' se occorre,",
        "   poi riempire i campi della Lezione e delle due lingue, infine",
        "   clic su 'A' o su l'Invio dall'ultimo campo lingua.",
        "   Consiglio: usare l'Invio se si aggiunge una serie di voci.",
    };
    return FrameLook::JoinedLines(lines);
}

// Changes the Text role alone, on a copy of the field's palette, so its other colours stay as they
// were.
void colourText(QLineEdit* field, bool red) {
    QPalette look = field->palette();
    look.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
    field->setPalette(look);
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// The shell's two lists must exist before this runs, because filters and click handlers are
// attached to them here. The panel and its widgets are children of area, which deletes them; they
// start hidden until Command opens the editor.
EditorPanel::EditorPanel(PanelShell& shell, QWidget* area) : QObject(area), m_shell(shell) {
    m_frame = new QFrame(area);
    FrameLook::SetUp(m_frame, QStringLiteral("FrameAggiorna"),
                     QStringLiteral("ISTRUZIONI PER L'AGGIORNAMENTO"), 354.75, 174);
    m_label5 = new QLabel(m_frame);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setTextFormat(Qt::PlainText);
    m_label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text starts 30 pixels down and is 72 shorter than the frame, which leaves 42 pixels
    // below it for the OK button.
    m_label5->setGeometry(10, 30, m_frame->width() - 20, m_frame->height() - 72);
    m_frameOk = FrameLook::AddOkButton(m_frame, QStringLiteral("Command1"));
    m_frame->hide();

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto makeField = [&](const char* name, const char* spokenName, double widthPt,
                         double heightPt) {
        auto* field = new QLineEdit(area);
        field->setObjectName(QString::fromLatin1(name));
        field->setAccessibleName(QString::fromLatin1(spokenName));
        field->setFont(fixed);
        field->resize(Units::fromPoints(widthPt), Units::fromPoints(heightPt));
        // Keys reach eventFilter before the field handles them, which is what lets fieldKeyPressed
        // consume Enter.
        field->installEventFilter(this);
        field->hide();
        return field;
    };
    m_lez = makeField("LEZ", "Lezione", 20.25, 15);
    m_cri = makeField("CRI", "Critico", 12.75, 18);
    m_ingl = makeField("INGL", "Inglese", 189, 15);
    m_ital = makeField("ITAL", "Mia lingua", 230.25, 15);
    // textChanged also fires when the program sets the text, so the colour follows a selected
    // entry as well as typing.
    connect(m_ingl, &QLineEdit::textChanged, this,
            [this](const QString& t) { colourText(m_ingl, t.size() >= kEnglishRedFrom); });
    connect(m_ital, &QLineEdit::textChanged, this,
            [this](const QString& t) { colourText(m_ital, t.size() >= kMineRedFrom); });

    auto makeButton = [&](const char* name, const char* caption, const char* tip, double widthPt) {
        auto* button = new QPushButton(QString::fromUtf8(caption), area);
        button->setObjectName(QString::fromLatin1(name));
        // A screen reader says the caption, as a voice command names it, then the tooltip.
        button->setToolTip(QString::fromUtf8(tip));
        button->setAccessibleDescription(QString::fromUtf8(tip));
        button->resize(Units::fromPoints(widthPt), Units::fromPoints(12.75));
        button->hide();
        return button;
    };
    m_ccan = makeButton("Ccan", "C", "Cancella", 12.75);
    m_cmod = makeButton("Cmod", "M", "Modifica", 12.75);
    m_cadd = makeButton("Cadd", "A", "Aggiungi", 12.75);
    m_cpul = makeButton("Cpul", "Pulisci work area", "Pulisci campi qui sotto", 84.75);
    m_ccome = makeButton("Ccome", "?", "Istruzioni per aggiornamenti", 12.75);
    connect(m_ccan, &QPushButton::clicked, this, &EditorPanel::DeleteClicked);
    connect(m_cmod, &QPushButton::clicked, this, &EditorPanel::ModifyClicked);
    connect(m_cadd, &QPushButton::clicked, this, &EditorPanel::AddClicked);
    // The focus is moved here and not in ClearWorkArea, which also runs after an undo or redo,
    // when the keyboard should stay where it is.
    connect(m_cpul, &QPushButton::clicked, this, [this] {
        ClearWorkArea();
        m_lez->setFocus(); // a new entry starts from its lesson
    });
    connect(m_ccome, &QPushButton::clicked, this, &EditorPanel::InstructionsClicked);
    m_label2 = new QLabel(area);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->resize(Units::fromPoints(23.25), Units::fromPoints(12));
    m_label2->hide();

    screenTabOrder();

    m_undo = new QUndoStack(this);
    // The stack's index moves on a push, an undo and a redo alike, so this one connection covers
    // all three.
    connect(m_undo, &QUndoStack::indexChanged, this, &EditorPanel::historyChanged);

    // Both objects are needed: key events arrive at the table itself, mouse events at its
    // viewport.
    for (QTableView* list : {m_shell.listaVoci(), m_shell.listaCri()}) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    connect(m_shell.listaVoci(), &QTableView::clicked, this, &EditorPanel::ListaVociClicked);
    connect(m_shell.listaCri(), &QTableView::clicked, this, &EditorPanel::ListaCriClicked);
}

// Looks a field up by its object name, case included; an unknown name gives nullptr.
QLineEdit* EditorPanel::field(const QString& name) const {
    if (name == QLatin1String("LEZ"))
        return m_lez;
    if (name == QLatin1String("CRI"))
        return m_cri;
    if (name == QLatin1String("INGL"))
        return m_ingl;
    if (name == QLatin1String("ITAL"))
        return m_ital;
    return nullptr;
}

QPushButton* EditorPanel::workButton(const QString& name) const {
    for (QPushButton* b : {m_ccan, m_cmod, m_cadd, m_cpul, m_ccome})
        if (b->objectName() == name)
            return b;
    return nullptr;
}

// The callers use two combinations: A alone for a new entry, and C alone for an entry just
// selected or modified. M is enabled later by fieldKeyPressed, once a key is typed while A is
// disabled.
void EditorPanel::setButtons(bool del, bool mod, bool add) {
    m_ccan->setEnabled(del);
    m_cmod->setEnabled(mod);
    m_cadd->setEnabled(add);
}

void EditorPanel::showWorkArea(bool show) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_lez, m_cri, m_ingl, m_ital, m_ccan, m_cmod,
                                                      m_cadd, m_cpul, m_ccome})
        w->setVisible(show);
    // Opening starts with empty fields and no selected entry, whatever was left from last time.
    // The status label is not shown with the rest, since showStatus brings it up when there is an
    // outcome to tell.
    if (show) {
        setButtons(false, false, true);
        nOld = 0;
        clearFields();
    } else {
        m_label2->hide();
    }
}

// The fields in the order they stand on screen: lesson, flag, English, my language.
void EditorPanel::screenTabOrder() {
    QWidget::setTabOrder(m_lez, m_cri);
    QWidget::setTabOrder(m_cri, m_ingl);
    QWidget::setTabOrder(m_ingl, m_ital);
    QWidget::setTabOrder(m_ital, m_ccan);
}

void EditorPanel::clearFields() {
    for (QLineEdit* f : {m_lez, m_cri, m_ingl, m_ital})
        f->clear();
}

// The row is placed 22 points above the bottom of the client area; subtracting areaTop turns that
// into the area's own coordinates. With a client height of 600, an areaTop of 40 and 22 points
// coming to 29 pixels, top is 531.
void EditorPanel::layoutWorkArea(int clientHeight, int areaTop) {
    const int top = clientHeight - Units::fromPoints(22) - areaTop;
    m_lez->move(Units::fromPoints(5), top);
    m_cri->move(Units::fromPoints(30), top);
    m_ingl->move(Units::fromPoints(47.25), top);
    m_ital->move(Units::fromPoints(237), top);
    const int buttonTop = top - Units::fromPoints(15);
    m_ccan->move(Units::fromPoints(6), buttonTop);
    m_cmod->move(Units::fromPoints(24), buttonTop);
    m_cadd->move(Units::fromPoints(42), buttonTop);
    m_cpul->move(Units::fromPoints(60), buttonTop);
    // Placed from the right edge of the button before it, so m_cpul has to be moved first; the
    // status label follows this button in the same way.
    m_ccome->move(m_cpul->x() + m_cpul->width() + Units::fromPoints(5), buttonTop);
    m_label2->move(m_ccome->x() + m_ccome->width() + Units::fromPoints(5), buttonTop);
}

// Opens the editor or closes it, depending on the menu item's present caption.
void EditorPanel::Command() {
    m_shell.beginPanelCommand(PanelShell::Editor);
    QAction* item = m_shell.menu(QStringLiteral("menuAggiorna"));
    // The caption is the open or closed state, compared without its mnemonic. Both branches must
    // therefore change it: a caption other than kEditorOpen is taken to mean that the editor is
    // open.
    if (MnemonicKeeper::Plain(item->text()) == kEditorOpen) {
        m_shell.panelState = PanelShell::Editor;
        m_shell.sfondo()->hide();
        m_shell.setButtonPressed(6, true);
        m_shell.label0()->setText(kAllTitle);
        m_shell.label0()->show();
        m_shell.label1()->setText(
            QStringLiteral("Totale voci = %1").arg(m_shell.vocabulary().count()));
        m_shell.placeTotalLabel();
        m_shell.label1()->show();
        m_shell.LayoutMainWindow();
        m_shell.listaVoci()->viewport()->setCursor(Qt::PointingHandCursor);
        m_shell.listaVoci()->show();
        m_shell.listaVoci()->clearSelection();
        m_shell.chkCri()->hide();
        m_shell.label8()->hide();
        item->setText(QStringLiteral("Chiudi aggiornamento"));
        // These menus stay disabled while the editor is open; the closing branch enables the same
        // three again, so the two lists of names must match.
        for (const char* name : {"menuView", "menuTest", "menuOptions"})
            m_shell.setMenuEnabled(QString::fromLatin1(name), false);
        m_shell.setSaveEnabled(true);
        showWorkArea(true);
        m_lez->setFocus();
        return;
    }
    m_shell.panelState = PanelShell::NoPanel;
    m_shell.setButtonPressed(6, false);
    m_shell.LayoutMainWindow();
    m_shell.listaVoci()->viewport()->unsetCursor();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_shell.listaVoci(), m_shell.label0(), m_shell.label1()})
        w->hide();
    item->setText(kEditorOpen);
    m_shell.setSaveEnabled(true);
    for (const char* name : {"menuView", "menuTest", "menuOptions"})
        m_shell.setMenuEnabled(QString::fromLatin1(name), true);
    m_frame->hide();
    showWorkArea(false);
    // The lessons are tallied once on closing, after whatever edits were made, and not at each
    // edit.
    m_shell.TallyLessons();
    m_shell.sfondo()->show();
}

// ---- the lists ----

void EditorPanel::ListaVociClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // While the listening button is down, a click speaks the word and leaves the work area alone.
    if (QAction* listening = m_shell.button(5); listening && listening->isChecked()) {
        speak(index, QStringLiteral("Qualche malfunzionamento..."));
        return;
    }
    // Rows count from 0 and vocabulary positions from 1, so row 4 is position 5.
    selectEntry(index.row() + 1);
}

void EditorPanel::ListaCriClicked(const QModelIndex& index) {
    if (index.isValid())
        speak(index, QStringLiteral("Qualche malfunzionamento ..."));
}

// Takes the English text from the index's own model, so it serves both lists and works whichever
// column was clicked. SpeakText returns after the word has been heard, so the click handler waits
// for it.
void EditorPanel::speak(const QModelIndex& index, const QString& failure) {
    const QString english =
        index.model()->index(index.row(), VocabularyList::EnglishColumn).data().toString();
    if (!m_shell.services().speech.SpeakText(english))
        m_shell.services().dialogs.Message(failure, QStringLiteral("Attenzione"),
                                           Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}

// Brings an entry into the work area. A position outside the list changes nothing, so an earlier
// selection survives.
void EditorPanel::selectEntry(int position) {
    const VocabularyList& list = m_shell.vocabulary();
    if (!list.isValidPosition(position))
        return;
    nOld = position;
    m_shell.listaVoci()->selectRow(position - 1);
    const VocabularyEntry& e = list.at(position);
    ShownText::Show(m_lez, e.lesson);
    ShownText::Show(m_cri, e.criticalFlag);
    ShownText::Show(m_ingl, e.english);
    ShownText::Show(m_ital, e.myLanguage);
    // C can be used at once, while M waits for a key in a field. Disabling A is also what makes
    // fieldKeyPressed treat the fields as an existing entry.
    setButtons(true, false, false);
    m_label2->hide();
    // Typing may have left the flag out of the tab order; a newly selected entry gets the full
    // order back.
    screenTabOrder();
}

// ---- keys ----

// The keys of "Annulla" and "Ripeti" in the menu.
bool EditorPanel::isHistoryKey(const QKeyEvent* key) const {
    // Compared with the shortcuts the menu actions really have, so a change of shortcut there
    // needs none here.
    const QKeySequence pressed(key->keyCombination());
    for (const char* name : {"menuAnnulla", "menuRipeti"})
        if (const QAction* item = m_shell.menu(QString::fromLatin1(name)))
            if (item->shortcuts().contains(pressed))
                return true;
    return false;
}

// Returning true stops the event, false lets it go on to the watched widget. History keys are
// tested first, before a field's key is taken as typing, so they neither hide the status nor
// enable M.
bool EditorPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A field would take Ctrl+Z for its own text; in the editor it takes back the last change
    // of the list, wherever the keyboard is. Left unclaimed here, the key goes to the menu's
    // shortcut; when there is nothing to take back it does nothing at all.
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
        isHistoryKey(static_cast<QKeyEvent*>(event))) {
        for (QLineEdit* f : {m_lez, m_cri, m_ingl, m_ital})
            if (watched == f)
                return true;
    }
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (QLineEdit* f : {m_lez, m_cri, m_ingl, m_ital})
            if (watched == f)
                return fieldKeyPressed(f, key);
        // Keyboard users bring the current entry into the work area (or hear it) as a
        // click would.
        auto* list = qobject_cast<QTableView*>(watched);
        // The cast gives null for a viewport, so the keys count only on a table itself, and then
        // only with a current row.
        if (list && (isEnter(key) || key == Qt::Key_Space) && list->currentIndex().isValid()) {
            if (list == m_shell.listaVoci())
                ListaVociClicked(list->currentIndex());
            else
                ListaCriClicked(list->currentIndex());
            return true;
        }
        return false;
    }
    // A click on the empty space below the rows changes nothing, not even the highlight.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseButtonRelease) {
        // The event's position and indexAt both use viewport coordinates, so no conversion is
        // needed. Presses, releases and double clicks are all stopped, or the table would still
        // act on part of the click.
        for (QTableView* list : {m_shell.listaVoci(), m_shell.listaCri()})
            if (watched == list->viewport() &&
                !list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
                return true;
    }
    return false;
}

// Handles a key before the field receives it, so text() is still the text without that key. The
// result is the event filter's: true consumes the key, false lets the field have it.
bool EditorPanel::fieldKeyPressed(QLineEdit* field, int key) {
    // Moving between fields and pressing Shift alone are not edits.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift ||
        key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return false;
    // The status speaks of the previous action, and it goes as soon as a new edit begins.
    m_label2->hide();
    // Typing a lesson or an English text leads on past the flag, seldom typed, to the next
    // text, as when a series of words is entered.
    if (field == m_lez)
        QWidget::setTabOrder(m_lez, m_ingl);
    else if (field == m_ingl)
        QWidget::setTabOrder(m_ingl, m_ital);
    if (field == m_ital) {
        // Enter in the last field adds the entry. On success the focus returns to the English
        // field with the lesson still filled in, ready for the next word; on failure it stays, or
        // checkFields has put it on the faulty field.
        if (isEnter(key) && m_cadd->isEnabled()) {
            if (addEntry())
                m_ingl->setFocus();
            return true;
        }
        // A disabled A means an existing entry is being edited. Keys are not compared with the
        // stored text, so an arrow key enables M too.
        if (!m_cadd->isEnabled())
            m_cmod->setEnabled(true);
        if (isEnter(key)) {
            // The result is not needed: a rejected entry has already been reported, and Enter is
            // consumed either way.
            modifyEntry();
            return true;
        }
        return false;
    }
    if (!m_cadd->isEnabled())
        m_cmod->setEnabled(true);
    // Keeps the last two characters already there before the key goes in: "123" becomes "23".
    if (field == m_lez && m_lez->text().size() > 2)
        m_lez->setText(m_lez->text().right(2));
    if (field == m_cri && m_cri->text() != QLatin1String("c") &&
        m_cri->text() != QLatin1String(" "))
        m_cri->setText(QStringLiteral(" "));
    return false;
}

// ---- the buttons ----

void EditorPanel::showStatus(const QString& text) {
    m_label2->setText(text);
    // The label is sized after its text is set, since each message has its own width; its place
    // comes from layoutWorkArea.
    m_label2->adjustSize();
    m_label2->show();
}

void EditorPanel::showCount() {
    m_shell.label1()->setText(QStringLiteral("Numero voci =%1").arg(m_shell.vocabulary().count()));
}

void EditorPanel::changeStored() {
    m_shell.setSaveEnabled(true);
}

// Returns to the state for a new entry: empty fields, nothing selected, A alone enabled and the
// tab order of the screen.
void EditorPanel::ClearWorkArea() {
    clearFields();
    screenTabOrder();
    setButtons(false, false, true);
    nOld = 0;
    m_shell.listaVoci()->clearSelection();
    m_label2->hide();
}

void EditorPanel::DeleteClicked() {
    if (nOld == 0 || !m_shell.vocabulary().isValidPosition(nOld))
        return;
    // Copied before the push, because pushing runs the deletion at once and the position may then
    // belong to another entry.
    const VocabularyEntry gone = m_shell.vocabulary().at(nOld);
    m_undo->push(new EntryEdit(m_shell.vocabulary(), EntryEdit::Delete, nOld, gone, gone,
                               &m_shell.wordMemory()));
    // The fields keep the deleted entry's text and A is enabled, so it can be corrected and added
    // again as a new entry.
    setButtons(false, false, true);
    nOld = 0;
    m_shell.listaVoci()->clearSelection();
    showCount();
    showStatus(QStringLiteral("Cancellazione - OK"));
    changeStored();
}

// Fills check from the four fields and returns whether the entry is accepted. When it is not, the
// message has already been shown, so callers just stop.
bool EditorPanel::checkFields(EntryCheck& check) {
    check = CheckEntryFields(m_lez->text(), m_cri->text(), m_ingl->text(), m_ital->text());
    if (check.accepted())
        return true;
    m_shell.services().dialogs.Message(check.message, QString(), Dialogs::Icon::None,
                                       Dialogs::Buttons::Ok);
    // The user goes on where the fault is.
    QLineEdit* const fields[] = {nullptr, m_lez, m_cri, m_ingl, m_ital};
    // check.field indexes the array and must lie between 0 and 4: 3 leads to the English field,
    // while 0 names no field and leaves the focus alone.
    if (QLineEdit* f = fields[check.field])
        f->setFocus();
    return false;
}

void EditorPanel::ModifyClicked() {
    modifyEntry();
}

// Replaces the selected entry with the fields' content. False means that nothing was selected or
// that the fields were rejected; the list is then unchanged.
bool EditorPanel::modifyEntry() {
    VocabularyList& list = m_shell.vocabulary();
    if (nOld == 0 || !list.isValidPosition(nOld))
        return false;
    EntryCheck check;
    if (!checkFields(check))
        return false;
    // The old entry is read while it is still in the list. The stack owns the edit once it is
    // pushed, yet its position is read afterwards, so the push must not merge it away or make it
    // obsolete.
    auto* edit = new EntryEdit(list, EntryEdit::Modify, nOld, list.at(nOld), check.entry,
                               &m_shell.wordMemory());
    m_undo->push(edit);
    // While the list keeps itself sorted the entry may have moved; it stays selected.
    nOld = edit->position();
    m_shell.listaVoci()->selectRow(nOld - 1);
    setButtons(true, false, false);
    showStatus(QStringLiteral("Modifica - OK"));
    changeStored();
    return true;
}

void EditorPanel::AddClicked() {
    if (addEntry())
        m_ingl->setFocus();
}

// True means the user can go on to the next word: the entry was added, or was declined as a
// duplicate. False means the fields were rejected or the list is full.
bool EditorPanel::addEntry() {
    nOld = 0;
    EntryCheck check;
    if (!checkFields(check))
        return false;
    VocabularyList& list = m_shell.vocabulary();
    // Tested before the duplicates, so that nobody is asked to confirm an entry that could not be
    // added.
    if (refusedAsFull())
        return false;
    // Asks once for each entry with exactly the same English text, case included. If a word stands
    // in lessons 3 and 7 there are two questions, and the first answer other than Yes ends the
    // addition.
    for (const VocabularyEntry& e : list.entries()) {
        if (e.english != check.entry.english)
            continue;
        const QString question =
            QStringLiteral("Voce già presente in Lez.= %1\r\n Eng.= %2\r\n Oth.= %3\r\n\r\n"
                           " Aggiungere egualmente?")
                .arg(e.lesson, e.english, e.myLanguage);
        const auto answer =
            m_shell.services().dialogs.Message(question, QStringLiteral("DUPLICATO ..."),
                                               Dialogs::Icon::None, Dialogs::Buttons::YesNo);
        if (answer != Dialogs::Button::Yes) {
            showStatus(QStringLiteral("Aggiunta - NON ESEGUITA"));
            return true; // refused by the user: the next word can be typed
        }
    }
    // The 0 stands where the other edits give an existing position; where the entry ended up is
    // read from the edit after the push.
    auto* edit = new EntryEdit(list, EntryEdit::Add, 0, {}, check.entry);
    m_undo->push(edit);
    m_shell.listaVoci()->clearSelection();
    m_shell.listaVoci()->scrollTo(list.index(edit->position() - 1, 0));
    // The lesson and the flag are kept, so a series of words for one lesson needs just the two
    // texts.
    m_ingl->clear();
    m_ital->clear();
    setButtons(false, false, true);
    showCount();
    showStatus(QStringLiteral("Aggiunta - OK"));
    changeStored();
    return true;
}

void EditorPanel::InstructionsClicked() {
    m_label5->setText(instructionsText());
    m_frame->show();
    m_frame->raise();
    m_shell.growToFit(m_frame);
    m_frameOk->setFocus();
}

// A saved list longer than positions can count could never be opened again.
bool EditorPanel::refusedAsFull() {
    // True means refused, with the user already told. At kMaxEntries - 1 one more entry is still
    // accepted; at kMaxEntries it is not.
    if (m_shell.vocabulary().count() < kMaxEntries)
        return false;
    m_shell.services().dialogs.Message(
        QStringLiteral("Il vocabolario ha già %1 voci, il massimo che il programma può tenere: la "
                       "voce non è stata aggiunta.")
            .arg(kMaxEntries),
        QString(), Dialogs::Icon::None, Dialogs::Buttons::Ok);
    return true;
}

// ---- undo ----

namespace {
// Whether taking the step back (or making it again) would bring an entry into the list.
bool stepAddsEntry(const QUndoCommand* step, bool undoing) {
    // Undoing a deletion or redoing an addition puts an entry in; a modification does neither. A
    // command of another type, or a null one, makes the cast null and the answer false.
    const auto* edit = dynamic_cast<const EntryEdit*>(step);
    return edit && edit->isLive() && edit->kind() == (undoing ? EntryEdit::Delete : EntryEdit::Add);
}
} // namespace

void EditorPanel::Undo() {
    if (!m_undo->canUndo())
        return;
    // An import may have filled the list since the entry was deleted.
    if (stepAddsEntry(m_undo->command(m_undo->index() - 1), true) && refusedAsFull())
        return;
    m_undo->undo();
    afterHistoryStep();
}

void EditorPanel::Redo() {
    if (!m_undo->canRedo())
        return;
    // index() is the command that redo would run, and the one before it is what undo would take
    // back. With five commands and index 3, undo concerns command 2 and redo command 3, counted
    // from 0.
    if (stepAddsEntry(m_undo->command(m_undo->index()), false) && refusedAsFull())
        return;
    m_undo->redo();
    afterHistoryStep();
}

// The entry in the work area may have gone or moved: the work area starts afresh.
void EditorPanel::afterHistoryStep() {
    ClearWorkArea();
    // Undo and redo can also come while the editor is closed, when the count label is not this
    // panel's to write.
    if (m_shell.panelState == PanelShell::Editor)
        showCount();
    else
        m_shell.TallyLessons(); // the lessons follow; closing the editor would have done it
    changeStored();
}

void EditorPanel::forgetHistory() {
    // Drops the recorded steps without running them: the vocabulary stays as it is, and earlier
    // edits can no longer be undone or redone.
    m_undo->clear();
}
