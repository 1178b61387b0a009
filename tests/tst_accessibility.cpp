// The program by ear and keyboard: every window and dialog it can show walked as a screen
// reader walks it, and a whole test of each kind taken through the accessibility interfaces
// alone, hearing the word and each outcome.

#include "core/importpreview.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/form5.h"
#include "ui/historychart.h"
#include "ui/importdialog.h"
#include "ui/optionspanel.h"
#include "ui/printdialog.h"
#include "ui/restoredialog.h"
#include "ui/testwindow.h"
#include "ui/voicedialog.h"
#include "ui/wordstatisticswindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Gives an empty string both when the object has no accessible interface and when its name is
// empty, so auditWindow reports either case as a window without a name.
QString nameOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// A name that only repeats what the program calls the thing inside, or the file of its picture,
// or that a screen reader would spell out letter by letter.
bool isInnerName(const QString& name, const QObject* object) {
    // Three or more pairs of one character and a space at the start count as spelt out. "A L L ' I
    // N G L E S E" matches; "A B C" does not, having only two such pairs.
    static const QRegularExpression spelt(QStringLiteral("^(\\S ){3,}"));
    if (spelt.match(name).hasMatch())
        return true;
    // Either half is enough: a start that looks like a resource or file path, or a known extension
    // at the very end, in capitals or not. "bandiera.svg" matches by its end; a caption that
    // mentions a file in mid-sentence passes.
    static const QRegularExpression file(
        QStringLiteral("^(:/|/)|\\.(svg|png|wav|eng|log|csv|tsv|pdf|ripasso|kvtml)$"),
        QRegularExpression::CaseInsensitiveOption);
    // An empty name would equal an empty object name here, so auditWindow rules out empty names
    // before it asks.
    return name == object->objectName() || file.match(name).hasMatch();
}

// The faults quote this text and auditFindsUnnamedControls compares its start, class first and
// then the object name in quotes, so a change of format has to be made in both places.
QString describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             w->window()->objectName());
}

// What a screen reader would find wanting in the window: its faults, one line each.
QStringList auditWindow(QWidget* window) {
    QStringList faults;
    if (nameOf(window).trimmed().isEmpty())
        faults << QStringLiteral("window without a name: ") + describe(window);
    // The search goes through all levels, so it also returns dialogs and menus that merely have
    // this window as an ancestor. The window itself is put in front because findChildren leaves it
    // out.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        // A dialog or menu below this window is its own window(), so it and its contents are
        // passed over here and need an audit of their own.
        if (w->window() != window && w != window)
            continue;
        // The parts of a spin box or a list box speak through it, a table's headers through
        // its header cells, a scrolled area through what it shows.
        QWidget* parent = w->parentWidget();
        if (parent && (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent)))
            continue;
        // A header view is itself a QAbstractItemView; without this skip it would count as a table
        // below and be asked for a name of its own.
        if (qobject_cast<QHeaderView*>(w))
            continue;
        // Only the viewport is left out. Widgets placed inside it have the viewport as parent, not
        // the scroll area, and are still examined.
        if (parent && qobject_cast<QAbstractScrollArea*>(parent) &&
            qobject_cast<QAbstractScrollArea*>(parent)->viewport() == w)
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface)
            continue;
        const QString name = iface->text(QAccessible::Name).trimmed();
        // Any way of taking the focus, even by mouse alone, makes a widget a control. Labels and
        // frames, which normally take none, drop out below unless they are a table or a chart,
        // which need a name even without focus.
        const bool control = w->focusPolicy() != Qt::NoFocus;
        const bool table = qobject_cast<QAbstractItemView*>(w) != nullptr;
        const bool chart = qobject_cast<QChartView*>(w) != nullptr;
        if (!control && !table && !chart)
            continue;
        // An empty name is reported once and not also as an inner name. The checks after this pair
        // are independent, so one widget can give several faults.
        if (name.isEmpty())
            faults << QStringLiteral("no name: ") + describe(w);
        else if (isInnerName(name, w))
            faults << QStringLiteral("inner name \"%1\": ").arg(name) + describe(w);
        // Client is what Qt reports for a plain widget with no role of its own; on something that
        // takes the focus it tells the listener nothing about what can be done there.
        if (control &&
            (iface->role() == QAccessible::NoRole || iface->role() == QAccessible::Client))
            faults << QStringLiteral("no role: ") + describe(w);
        // The name says which chart it is; the description has to carry in words what the picture
        // shows.
        if (chart && iface->text(QAccessible::Description).trimmed().isEmpty())
            faults << QStringLiteral("chart without a text alternative: ") + describe(w);
        // Header cells are children of the table's interface along with the data cells, so the
        // number in the fault is a position among all those children, not a column number.
        if (table)
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* cell = iface->child(i);
                if (cell && cell->role() == QAccessible::ColumnHeader &&
                    cell->text(QAccessible::Name).trimmed().isEmpty())
                    faults << QStringLiteral("header cell %1 without a name: ").arg(i) +
                                  describe(w);
            }
        // Applies only to a button with a picture, no text and a tooltip: what the mouse user
        // reads and what the listener hears must be the same words. A picture without a tooltip is
        // left to the check for an empty name.
        if (auto* button = qobject_cast<QAbstractButton*>(w);
            button && button->text().isEmpty() && !button->icon().isNull() &&
            name != button->toolTip() && !button->toolTip().isEmpty())
            faults << QStringLiteral("pictured button not named by its tooltip: ") + describe(w);
    }
    // The menus' items are controls too.
    for (QMenu* menu : window->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (!action->isSeparator() &&
                action->text().remove(QLatin1Char('&')).trimmed().isEmpty())
                faults
                    << QStringLiteral("menu item without a caption in %1").arg(menu->objectName());
    return faults;
}

// Qt sends its events only while a screen reader listens; the platform is told one does.
void screenReaderRuns(bool on) {
    // A platform may offer no accessibility object, and then nothing is switched.
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

// Every event a screen reader would be sent, with what it would read on the object then.
struct Heard {
    QAccessible::Event type;
    QString name;
    QString description;
};
// The update handler is a plain function and can capture nothing, so it finds the test's list
// through this pointer. The list is a local of the test: null means nobody is recording, and
// cleanup puts it back to null.
QVector<Heard>* g_heard = nullptr;
void hear(QAccessibleEvent* event) {
    if (!g_heard)
        return;
    // An event whose object has no interface is still recorded, with empty texts. The texts are
    // taken now because the object may read differently, or be gone, when the test looks.
    QAccessibleInterface* iface = event->accessibleInterface();
    g_heard->append({event->type(), iface ? iface->text(QAccessible::Name) : QString(),
                     iface ? iface->text(QAccessible::Description) : QString()});
}

// The first control below root, in the order a screen reader walks them, with that name.
QAccessibleInterface* findNamed(QAccessibleInterface* root, const QString& name) {
    if (!root)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child)
            continue;
        // The action interface is required because press uses it unchecked; a label with the same
        // words is passed over. Visibility is not looked at, so a name should belong to one such
        // control in a window: the first match is the one press judges.
        if (child->text(QAccessible::Name) == name && child->actionInterface())
            return child;
        if (QAccessibleInterface* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// False means the button is absent, hidden or disabled, which the help loop in wholeTestByEar
// takes as "not offered yet". True means only that the action was requested; callers check the
// effect.
bool press(QWidget* window, const QString& name) {
    QAccessibleInterface* button = findNamed(QAccessible::queryAccessibleInterface(window), name);
    if (!button || button->state().invisible || button->state().disabled)
        return false;
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// The control that has the focus, as a screen reader finds it from the window.
QAccessibleInterface* focused(QWidget* window) {
    // Goes down from focus child to focus child until there is none or one names itself. With no
    // focus inside, the window's own interface comes back, so type and eraseLast first ask whether
    // the result can be edited.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    for (QAccessibleInterface* child = iface ? iface->focusChild() : nullptr;
         child && child != iface; child = iface->focusChild())
        iface = child;
    return iface;
}

// Keys typed as a screen reader's keyboard echo sees them: one character at a time.
void type(QWidget* window, const QString& text) {
    for (const QChar c : text) {
        // The focus is looked up again for every character, since the window may move it in
        // response to a key: the last letter of a right answer takes it to the next button.
        QAccessibleInterface* box = focused(window);
        QAccessibleEditableTextInterface* edit = box ? box->editableTextInterface() : nullptr;
        // A failed QVERIFY leaves only this helper; the test is marked as failed, but the caller
        // carries on with its next line.
        QVERIFY(edit);
        // Inserting at the character count always appends, wherever the cursor stands: "dog" typed
        // into an empty box goes in at 0, 1 and 2.
        edit->insertText(box->textInterface()->characterCount(), QString(c));
    }
}

void eraseLast(QWidget* window) {
    QAccessibleInterface* box = focused(window);
    QVERIFY(box && box->editableTextInterface());
    // The box must not be empty, or the range would begin at -1. With only "x" in it, n is 1 and
    // the range 0 to 1 removes it.
    const int n = box->textInterface()->characterCount();
    box->editableTextInterface()->deleteText(n - 1, n);
}

// Searches everything recorded since the list was last cleared, in whatever order it came. An
// empty start would match any alert, so the test checks a prompt or outcome before passing it
// here.
bool alerted(const QVector<Heard>& heard, const QString& start) {
    return std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
        return h.type == QAccessible::Alert && h.name.startsWith(start);
    });
}

} // namespace

class TstAccessibility : public QObject, public MainWindowFixture {
    Q_OBJECT
private:
    // Replaced in init and not emptied in cleanup, so the folder is still there while the main
    // window is taken down. Each test, and each data row, gets a new one.
    std::unique_ptr<QTemporaryDir> m_dir;

    void openSample() {
        // The program works on a copy, so anything written to the opened file stays out of the
        // source tree.
        const QString copy = m_dir->filePath(QStringLiteral("esempio.eng"));
        QFile::copy(QStringLiteral(QUARVELO_SOURCE_DIR "/examples/esempio.eng"), copy);
        QVERIFY(w->OpenVocabularyFile(copy));
        dialogs->messages.clear();
    }
    void expectNoFaults(QWidget* window) {
        const QStringList faults = auditWindow(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        makeMainWindow();
    }
    void cleanup() {
        // Done here rather than at the end of the test because a failed check returns early. It
        // must precede deleteMainWindow: widgets being destroyed can still send events, and
        // g_heard would point to a list that no longer exists.
        screenReaderRuns(false);
        QAccessible::installUpdateHandler(nullptr);
        g_heard = nullptr;
        deleteMainWindow();
    }

    // The audit itself finds what a screen reader would miss.
    void auditFindsUnnamedControls() {
        QWidget window;
        window.setObjectName(QStringLiteral("Prova"));
        // Title and object name are equal, yet this is no fault: inner names are looked for only
        // in controls, tables and charts, and a plain window is none of these.
        window.setWindowTitle(QStringLiteral("Prova"));
        auto* picture = new QToolButton(&window);
        picture->setObjectName(QStringLiteral("soloFigura"));
        // With no tooltip set, the check on pictured buttons stays silent and this button yields
        // one fault, not two.
        picture->setIcon(QIcon(QStringLiteral(":/pictures/help.svg")));
        auto* box = new QLineEdit(&window);
        box->setObjectName(QStringLiteral("Textin"));
        box->setAccessibleName(QStringLiteral("Textin"));
        auto* file = new QToolButton(&window);
        file->setObjectName(QStringLiteral("fileName"));
        file->setText(QStringLiteral("bandiera.svg"));
        auto* spelt = new QToolButton(&window);
        spelt->setObjectName(QStringLiteral("spelt"));
        spelt->setText(QStringLiteral("A L L ' I N G L E S E"));
        const QStringList faults = auditWindow(&window);
        // The exact count also shows that the window itself and the checks not aimed at here add
        // nothing. The faults come in the order in which the children were created.
        QCOMPARE(faults.size(), 4);
        QVERIFY(faults.at(0).startsWith(QStringLiteral("no name: QToolButton \"soloFigura\"")));
        QVERIFY(faults.at(1).startsWith(QStringLiteral("inner name \"Textin\"")));
        QVERIFY(faults.at(2).startsWith(QStringLiteral("inner name \"bandiera.svg\"")));
        QVERIFY(faults.at(3).startsWith(QStringLiteral("inner name \"A L L")));
    }

    // The main window, with each of its panels open in turn.
    void mainWindowAndPanels_data() {
        QTest::addColumn<QString>("panel");
        // "none" matches no branch in the test, so that row audits the window as it stands after
        // opening the sample.
        for (const char* panel :
             {"none", "reading", "listening", "editor", "history", "options", "country", "rules"})
            QTest::newRow(panel) << QString::fromLatin1(panel);
    }
    void mainWindowAndPanels() {
        QFETCH(QString, panel);
        openSample();
        if (panel == QLatin1String("reading"))
            w->ReadingCommand();
        else if (panel == QLatin1String("listening"))
            w->ListeningCommand();
        else if (panel == QLatin1String("editor"))
            w->EditorCommand();
        else if (panel == QLatin1String("history"))
            w->HistoryCommand();
        else if (panel == QLatin1String("options"))
            w->LessonsCommand();
        else if (panel == QLatin1String("country"))
            w->CountryCommand();
        else if (panel == QLatin1String("rules"))
            w->RulesCommand();
        expectNoFaults(w);
    }

    void testWindows_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("to English") << int(Form1::TestToEnglish);
        QTest::newRow("from English") << int(Form1::TestToMine);
        QTest::newRow("listening") << int(Form1::TestListening);
    }
    void testWindows() {
        QFETCH(int, kind);
        openSample();
        w->StartTest(kind);
        TestWindow* t = w->testWindow();
        QVERIFY(t);
        // Audited once as opened and again after the two commands, since the controls on show may
        // differ between the stages.
        expectNoFaults(t);
        t->Command1Click();
        t->Command2Click();
        expectNoFaults(t);
        t->Command3Click();
    }

    void chartAndStatistics() {
        openSample();
        w->ChartCommand();
        QVERIFY(w->historyChart());
        // The audit skips widgets whose window() is not the one handed in, so it is given the
        // enclosing window and not the chart.
        expectNoFaults(w->historyChart()->window());
        w->WordStatisticsCommand();
        QVERIFY(w->wordStatistics());
        expectNoFaults(w->wordStatistics()->window());
    }

    void eachDialog_data() {
        QTest::addColumn<QString>("dialog");
        // "print" is handled by the final else of the test; a new row needs its own branch, or it
        // would audit the print dialog again under another name.
        for (const char* d : {"import", "restore", "voice", "about", "print"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void eachDialog() {
        QFETCH(QString, dialog);
        std::unique_ptr<QDialog> shown;
        ImportPreview preview;
        if (dialog == QLatin1String("import")) {
            const QString csv = m_dir->filePath(QStringLiteral("parole.csv"));
            QVERIFY(writeFile(csv, "inglese,italiano\r\ndog,cane\r\ncat,gatto\r\n"));
            QString error;
            QVERIFY2(preview.loadFile(csv, error), qPrintable(error));
            shown = std::make_unique<ImportDialog>(preview, QStringLiteral("parole.csv"), true,
                                                   QVector<VocabularyEntry>{}, w);
        } else if (dialog == QLatin1String("restore")) {
            const QDateTime now = QDateTime::currentDateTime();
            shown = std::make_unique<RestoreDialog>(
                QVector<BackupStore::Copy>{
                    {m_dir->filePath("a.eng"), m_dir->filePath("b.eng"), now}},
                w);
        } else if (dialog == QLatin1String("voice")) {
            shown = std::make_unique<VoiceDialog>(*speech, *MainWindowFixture::dialogs, w);
        } else if (dialog == QLatin1String("about")) {
            shown = std::make_unique<Form5>(w);
        } else {
            shown = std::make_unique<PrintDialog>(QStringLiteral("Stampa"),
                                                  QStringLiteral("Lezioni: tutte"), w);
        }
        // Shown without exec, so no modal loop holds up the test.
        shown->show();
        expectNoFaults(shown.get());
    }

    // A whole test of each kind by ear: started from the toolbar, each word heard, answered
    // key by key (a wrong key first, help bought for the second word), each outcome heard,
    // to the end of the words and back.
    void wholeTestByEar_data() {
        QTest::addColumn<int>("kind");
        // The caption is the accessible name by which press looks for the toolbar button, so it
        // must match letter for letter.
        QTest::addColumn<QString>("button");
        QTest::newRow("from English") << int(Form1::TestToMine) << "Dall' Inglese";
        QTest::newRow("to English") << int(Form1::TestToEnglish) << "All' Inglese";
        QTest::newRow("listening") << int(Form1::TestListening) << "Cosa dice?";
    }
    void wholeTestByEar() {
        QFETCH(int, kind);
        QFETCH(QString, button);
        const QString path = m_dir->filePath(QStringLiteral("tre.eng"));
        QByteArray bytes = "@@ 1 1=ita\r\n";
        for (const QString& line :
             {dataLine("01  ", "dog", "cane"), dataLine("01  ", "cat", "gatto"),
              dataLine("01  ", "house", "casa")})
            bytes += line.toLatin1() + "\r\n";
        QVERIFY(writeFile(path, bytes));
        QVERIFY(w->OpenVocabularyFile(path));
        QVector<Heard> heard;
        g_heard = &heard;
        // As when a screen reader runs: the events are sent, here to the test.
        QAccessible::installUpdateHandler(hear);
        screenReaderRuns(true);

        QVERIFY(press(w, button));
        TestWindow* t = w->testWindow();
        QVERIFY(t);
        QVERIFY(press(t, QStringLiteral("Vai!")));
        // Same words in the same order as in the file written above: round i expects word i.
        const QList<QPair<QString, QString>> words = {
            {"dog", "cane"}, {"cat", "gatto"}, {"house", "casa"}};
        for (int i = 0; i < words.size(); ++i) {
            const auto& [english, mine] = words.at(i);
            // Listening also wants the English word. For the first word, "from English" shows dog
            // and wants cane; "to English" shows cane and wants dog; listening speaks dog and
            // wants dog.
            const bool typesEnglish = kind != Form1::TestToMine;
            const QString answer = typesEnglish ? english : mine;
            // The word, heard in the answer box: shown, or spoken and waited for.
            QAccessibleInterface* box = focused(t);
            QVERIFY(box && box->editableTextInterface());
            const QString prompt = box->text(QAccessible::Description);
            QVERIFY2(prompt.startsWith(QStringLiteral("Parola %1 di 3. ").arg(i + 1)),
                     qPrintable(prompt));
            if (kind == Form1::TestListening) {
                // The word must be spoken, while the prompt ends by saying only that an answer is
                // awaited.
                QCOMPARE(speech->spoken.constLast(), english);
                QVERIFY(prompt.endsWith(QStringLiteral("In attesa della risposta.")));
            } else {
                QVERIFY2(prompt.contains(
                             QStringLiteral(": %1. Scrivi ").arg(typesEnglish ? mine : english)),
                         qPrintable(prompt));
            }
            // The alert must carry the same words as the box's description. From the second round
            // on, the list still holds events of the previous answer, but the word number in the
            // prompt keeps them apart.
            QVERIFY(alerted(heard, prompt));

            // Emptied so that the alert found below can only come from this key. "x" is wrong for
            // every word used here because none begins with it; a new word must not either.
            heard.clear();
            type(t, QStringLiteral("x"));
            QVERIFY(focused(t)->text(QAccessible::Description).startsWith("Tasto sbagliato. "));
            QVERIFY(alerted(heard, QStringLiteral("Tasto sbagliato. ")));
            if (i == 1) {
                // Slow and wrong: help is offered, bought and heard, all in the answer box.
                for (int tick = 0; tick < 30 && !press(t, QStringLiteral("Soccorso")); ++tick)
                    t->Timer1Tick();
                // The loop above drives the timer by hand, so no real time passes, and tries the
                // button before each of at most 30 ticks. If help never appears, these two checks
                // fail.
                QVERIFY(alerted(heard, QStringLiteral("Soccorso disponibile.")));
                QVERIFY(alerted(heard, QStringLiteral("Soccorso: ")));
                QVERIFY(focused(t)->editableTextInterface());
            }
            // The wrong letter goes first, so that the whole answer can be typed from its
            // beginning.
            eraseLast(t);
            heard.clear();
            type(t, answer);
            // Said while the word is still incomplete. The last letter finishes it without any
            // button, and the focus then leaves the answer box.
            QVERIFY(alerted(heard, QStringLiteral("Giusto finora. ")));
            // The outcome, heard on the button the focus moves to.
            QAccessibleInterface* next = focused(t);
            QCOMPARE(next->text(QAccessible::Name), QStringLiteral("Un altro?"));
            const QString outcome = next->text(QAccessible::Description);
            QVERIFY2(outcome.startsWith(QStringLiteral("Giusto: %1.").arg(answer)),
                     qPrintable(outcome));
            QVERIFY(outcome.contains(QStringLiteral("Punti: ")));
            QVERIFY(outcome.contains(QStringLiteral("Fatti =%1").arg(i + 1)));
            // Help was bought only in the second round, so only that outcome has to say that the
            // word has become critical.
            if (i == 1)
                QVERIFY2(outcome.contains(QStringLiteral("con soccorso, ora è critica")),
                         qPrintable(outcome));
            // In the other two kinds the prompt or the answer already gave the Italian word; here
            // it has not appeared until now.
            if (kind == Form1::TestListening)
                QVERIFY(outcome.contains(QStringLiteral("Significa: %1.").arg(mine)));
            QVERIFY(alerted(heard, outcome));
            // Queued before the press, because the question about a new round comes up in response
            // to it. Only the last round, where i is 2 of 3 words, needs an answer waiting.
            if (i + 1 == words.size()) // no new round when the words run out
                dialogs->answers.enqueue(Dialogs::Button::Cancel);
            QVERIFY(press(t, QStringLiteral("Un altro?")));
        }
        QVERIFY(alerted(heard, QStringLiteral("Vocaboli completati.")));
        // The end is both announced as an alert and shown as a message.
        QVERIFY(dialogs->texts().constLast().startsWith(QStringLiteral("Vocaboli completati")));
        QVERIFY(press(t, QStringLiteral("Ritorno")));
        // The window need not be gone when the press returns, so this keeps events running until
        // it is or the wait times out.
        QTRY_VERIFY(!w->testWindow());
    }
};

// Creates the QApplication that widgets need and runs the slots. The .moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
