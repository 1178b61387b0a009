// The main window's menu bar and toolbar: what each item and button is called, where it sits,
#include "ui/captions.h"
// which keys run it and what it starts. Kept apart from the commands themselves in form1.cpp.
#include "ui/form1.h"

#include "ui/mnemonickeeper.h"
#include "ui/pictures.h"
#include "ui/printcommands.h"
#include "ui/vocabularytransfer.h"
#include "ui/voicedialog.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>

using namespace Captions;

// The menu owns the new action, and m_actions keeps a pointer to it under its object name. Later
// code finds the item by that name and not by its caption, so a caption may change freely. Names
// have to differ: a second insert under the same name would replace the first entry, and lookups
// would then reach the later action.
QAction* Form1::addMenuItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    m_actions.insert(name, action);
    return action;
}

// Builds the menus from left to right, connecting the items as they are made. The order matters
// towards the end: the standard keys, the letters of MnemonicKeeper and the first disabling all
// work on actions that must exist by then. Printing likewise looks up menuEsporta, so that item
// has to be added before it.
void Form1::buildMenus() {
    // A menu goes into m_actions through its menuAction, the entry shown in the menu bar. That
    // lets a whole menu such as menuTest be disabled by name in the same way as a single item such
    // as menuSalva.
    auto addMenu = [this](const QString& name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        m_actions.insert(name, menu->menuAction());
        return menu;
    };
    QMenu* file = addMenu(QStringLiteral("menuFile"), QStringLiteral("File"));
    connect(addMenuItem(file, QStringLiteral("menuNuovo"), QStringLiteral("Nuovo")),
            &QAction::triggered, this, &Form1::NewCommand);
    connect(addMenuItem(file, QStringLiteral("menuApri"), QStringLiteral("Apri")),
            &QAction::triggered, this, &Form1::OpenCommand);
    connect(addMenuItem(file, QStringLiteral("menuSalva"), QStringLiteral("Salva")),
            &QAction::triggered, this, [this] { SaveCommand(); });
    // m_transfer is read through this when the item is chosen, not while the menus are built. It
    // therefore has to exist by the first click, not necessarily before buildMenus; the same holds
    // for menuEsporta and menuRipristina.
    connect(addMenuItem(file, QStringLiteral("menuImporta"), QStringLiteral("Importa…")),
            &QAction::triggered, this, [this] { m_transfer->ImportCommand(); });
    connect(addMenuItem(file, QStringLiteral("menuEsporta"), QStringLiteral("Esporta…")),
            &QAction::triggered, this, [this] { m_transfer->ExportCommand(); });
    // Printing goes with the export: there is something to print when there is to export.
    auto* print = new PrintCommands(*this, this);
    print->setObjectName(QStringLiteral("PrintCommands"));
    QAction* printItem = addMenuItem(file, QStringLiteral("menuStampa"), QStringLiteral("Stampa…"));
    QAction* pdfItem =
        addMenuItem(file, QStringLiteral("menuEsportaPdf"), QStringLiteral("Esporta PDF…"));
    connect(printItem, &QAction::triggered, print, &PrintCommands::PrintCommand);
    connect(pdfItem, &QAction::triggered, print, &PrintCommands::ExportPdfCommand);
    // value() gives null for a name that is not registered, which would leave nothing to connect
    // to. The signal comes when the enabled state of menuEsporta really changes, and carries the
    // new state. If it turns on while a PDF is being written, Stampa comes on but the PDF item
    // gets true && !true, so it stays off and a second export cannot start over the first. With
    // print as the context object, the connection ends when print is destroyed.
    connect(m_actions.value(QStringLiteral("menuEsporta")), &QAction::enabledChanged, print,
            [print, printItem, pdfItem](bool on) {
                printItem->setEnabled(on);
                pdfItem->setEnabled(on && !print->isExporting());
            });
    connect(
        addMenuItem(file, QStringLiteral("menuRipristina"), QStringLiteral("Ripristina copia…")),
        &QAction::triggered, this, [this] { m_transfer->RestoreCommand(); });
    connect(addMenuItem(file, QStringLiteral("menuFine"), QStringLiteral("Esci")),
            &QAction::triggered, this, &Form1::ExitCommand);

    QMenu* view = addMenu(QStringLiteral("menuView"), QStringLiteral("Visualizza"));
    connect(addMenuItem(view, QStringLiteral("menuLeggi"), kReadingOpen), &QAction::triggered, this,
            &Form1::ReadingCommand);
    connect(addMenuItem(view, QStringLiteral("menuAscolta"), kListeningOpen), &QAction::triggered,
            this, &Form1::ListeningCommand);
    connect(addMenuItem(view, QStringLiteral("menuStatistiche"),
                        QStringLiteral("Statistiche delle parole")),
            &QAction::triggered, this, &Form1::WordStatisticsCommand);

    QMenu* edit = addMenu(QStringLiteral("menuEdit"), QStringLiteral("Modifica"));
    connect(addMenuItem(edit, QStringLiteral("menuAggiorna"), kEditorOpen), &QAction::triggered,
            this, &Form1::EditorCommand);
    // The editor deletes without asking; these take a change back and make it again.
    QAction* undo = addMenuItem(edit, QStringLiteral("menuAnnulla"), QStringLiteral("Annulla"));
    // The key comes from the platform's own scheme. The item starts disabled because there is no
    // change to take back yet; the same goes for menuRipeti.
    undo->setShortcut(QKeySequence::Undo);
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, this, &Form1::UndoCommand);
    QAction* redo = addMenuItem(edit, QStringLiteral("menuRipeti"), QStringLiteral("Ripeti"));
    // Both common redo keys are set outright, so that either works whichever one the platform
    // prefers.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, this, &Form1::RedoCommand);

    QMenu* test = addMenu(QStringLiteral("menuTest"), QStringLiteral("Prova"));
    connect(addMenuItem(test, QStringLiteral("menuToEng"), QStringLiteral("Mia lingua -> Inglese")),
            &QAction::triggered, this, [this] { StartTest(TestToEnglish); });
    connect(
        addMenuItem(test, QStringLiteral("menuToMine"), QStringLiteral("Inglese -> Mia lingua")),
        &QAction::triggered, this, [this] { StartTest(TestToMine); });
    connect(addMenuItem(test, QStringLiteral("menuVoce"), QStringLiteral("Che cosa dice?")),
            &QAction::triggered, this, [this] { StartTest(TestListening); });
    connect(addMenuItem(test, QStringLiteral("menuScore"), QStringLiteral("Azzera risultati")),
            &QAction::triggered, this, &Form1::ResetResultsCommand);
    test->addSeparator()->setObjectName(QStringLiteral("spTest1"));
    connect(addMenuItem(test, QStringLiteral("menuStoria"), kHistoryOpen), &QAction::triggered,
            this, &Form1::HistoryCommand);
    connect(addMenuItem(test, QStringLiteral("menuGrafico"), QStringLiteral("Grafico delle prove")),
            &QAction::triggered, this, &Form1::ChartCommand);

    QMenu* options = addMenu(QStringLiteral("menuOptions"), QStringLiteral("Opzioni"));
    QAction* lessons =
        addMenuItem(options, QStringLiteral("menuLezioni"), QStringLiteral("Scelta lezioni"));
    lessons->setShortcut(Qt::Key_F2);
    connect(lessons, &QAction::triggered, this, &Form1::LessonsCommand);
    connect(addMenuItem(options, QStringLiteral("menuCountry"), QStringLiteral("Scelta nazione")),
            &QAction::triggered, this, &Form1::CountryCommand);
    connect(addMenuItem(options, QStringLiteral("menuSuoni"), QStringLiteral("NO suoni")),
            &QAction::triggered, this, &Form1::SoundsCommand);
    connect(addMenuItem(options, QStringLiteral("menuScegliVoce"), QStringLiteral("Voce…")),
            &QAction::triggered, this, [this] {
                // The dialog lives on the stack and exec() blocks until it is closed, so a new one
                // is made each time and none outlives the command.
                VoiceDialog dialog(m_services.speech, m_services.dialogs, this);
                dialog.exec();
            });

    QMenu* help = addMenu(QStringLiteral("menuHelp"), QStringLiteral("Aiuto"));
    QAction* instructions =
        addMenuItem(help, QStringLiteral("menuIstruzioni"), QStringLiteral("Istruzioni generali"));
    instructions->setShortcut(Qt::Key_F1);
    connect(instructions, &QAction::triggered, this, &Form1::InstructionsCommand);
    connect(addMenuItem(help, QStringLiteral("menuRegole"), QStringLiteral("Regole della prova")),
            &QAction::triggered, this, &Form1::RulesCommand);
    help->addSeparator()->setObjectName(QStringLiteral("m10"));
    connect(addMenuItem(help, QStringLiteral("menuInfo"), QStringLiteral("Informazioni")),
            &QAction::triggered, this, &Form1::AboutCommand);

    // The keys every desktop program answers to. They belong to this window only, so a test
    // window, where Ctrl alone speaks the word, keeps all its keys.
    // Where the platform's key scheme has none for Quit (as the Windows-like scheme of a
    // headless session), Ctrl+Q, the key of Linux desktops, stands in.
    auto addStandardKey = [this](const char* name, QKeySequence::StandardKey key) {
        // The name must already have been given to addMenuItem, since the action is used without a
        // null check.
        QAction* action = m_actions.value(QString::fromLatin1(name));
        QList<QKeySequence> keys = action->shortcuts();
        QList<QKeySequence> standard = QKeySequence::keyBindings(key);
        if (standard.isEmpty() && key == QKeySequence::Quit)
            standard.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
        // Keys the action already has are kept in front, and the standard ones are added without
        // repeats. menuIstruzioni starts with F1: where the platform's help key is also F1 the
        // list stays as it is, and where it is another key, both work.
        for (const QKeySequence& sequence : standard) {
            if (!keys.contains(sequence))
                keys.append(sequence);
        }
        // setShortcuts replaces the whole list, which is why the earlier keys were copied into it
        // first.
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    };
    addStandardKey("menuNuovo", QKeySequence::New);
    addStandardKey("menuApri", QKeySequence::Open);
    addStandardKey("menuSalva", QKeySequence::Save);
    addStandardKey("menuFine", QKeySequence::Quit);
    addStandardKey("menuIstruzioni", QKeySequence::HelpContents);

    // Alt and a letter for every menu, a letter for every item, also as captions change.
    MnemonicKeeper::Keep(menuBar());

    // Until a vocabulary is open only File (less Salva) and Aiuto can be used.
    for (const char* name : {"menuView", "menuEdit", "menuTest", "menuOptions", "menuSalva",
                             "menuEsporta", "menuStampa", "menuEsportaPdf"})
        setMenuEnabled(QString::fromLatin1(name), false);
}

// Must run before LayoutMainWindow gets past its check of m_area, because that method then uses
// m_bottBar and button(6) without testing them.
void Form1::buildToolBar() {
    m_bottBar = addToolBar(QStringLiteral("BottBar"));
    m_bottBar->setObjectName(QStringLiteral("BottBar"));
    m_bottBar->setMovable(false);
    m_bottBar->setFloatable(false);
    m_bottBar->setIconSize(QSize(26, 26));
    m_bottBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Together with the blocked context menu, this keeps the main window's own popup from offering
    // to hide the bar.
    m_bottBar->toggleViewAction()->setVisible(false);

    struct ToolButton {
        const char* icon;
        const char* tip;
        std::function<void()> run;
    };
    // The order here is the numbering: open is 1, edit is 6, help is 11. Object names, the
    // checkable range and the enabled test below depend on it, as does button(6) in
    // LayoutMainWindow, so a button inserted in the middle shifts all those after it.
    const ToolButton tools[] = {
        {"open", "Apri", [this] { OpenCommand(); }},
        {"save", "Salva", [this] { SaveCommand(); }},
        {"history", "Storia prove", [this] { HistoryCommand(); }},
        {"read", "Mostra per lettura", [this] { ReadingCommand(); }},
        {"listen", "Mostra per l'ascolto", [this] { ListeningCommand(); }},
        {"edit", "Aggiorna vocaboli", [this] { EditorCommand(); }},
        {"lessons", "Scelta lezioni", [this] { LessonsCommand(); }},
        {"to-english", "All' Inglese", [this] { StartTest(TestToEnglish); }},
        {"flag-none", "Dall' Inglese", [this] { StartTest(TestToMine); }},
        {"listen-test", "Cosa dice?", [this] { StartTest(TestListening); }},
        {"help", "Aiuto", [this] { InstructionsCommand(); }},
    };
    // An empty entry at 0 makes the position in m_buttons equal to the button's number, which
    // starts at 1.
    m_buttons.append(nullptr);
    int index = 1;
    for (const ToolButton& tool : tools) {
        QAction* button = m_bottBar->addAction(Pictures::icon(QString::fromLatin1(tool.icon)),
                                               QString::fromUtf8(tool.tip));
        button->setObjectName(QStringLiteral("BottBar%1").arg(index));
        button->setToolTip(QString::fromUtf8(tool.tip));
        // Buttons 2 to 10 can stay pressed; open and help are plain ones. Those same two are
        // enabled from the start, as they need no vocabulary.
        button->setCheckable(index >= 2 && index <= 10);
        button->setEnabled(index == 1 || index == 11);
        // The command decides whether its button stays pressed, not the click: undo the
        // toggle the click made before running it.
        auto run = tool.run;
        // The lambda holds its own copy of run, because the tools array is gone once buildToolBar
        // returns. With the editor button up, a click first checks it, the handler unchecks it
        // again, and EditorCommand then finds it as it was before the click. setChecked does not
        // emit triggered, so the handler does not call itself.
        connect(button, &QAction::triggered, this, [run, button] {
            if (button->isCheckable())
                button->setChecked(!button->isChecked());
            run();
        });
        m_buttons.append(button);
        ++index;
    }
}
