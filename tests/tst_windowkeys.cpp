// The keys every window answers alike: Tab leads out of each of its controls, tables
// included, and Escape leaves it as its close or OK button would.

#include "core/engwriter.h"
#include "core/importpreview.h"
#include "platform/qtdialogs.h"
#include "support/fixtures.h"
#include "support/mainwindowfixture.h"
#include "ui/form5.h"
#include "ui/guidewindow.h"
#include "ui/historychart.h"
#include "ui/importdialog.h"
#include "ui/restoredialog.h"
#include "ui/testwindow.h"
#include "ui/voicedialog.h"
#include "ui/wordstatisticswindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

class TstWindowKeys : public QObject, MainWindowFixture {
    Q_OBJECT
private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        makeMainWindow();
        const QString path = dir->filePath(QStringLiteral("lista.eng"));
        QString error;
        QVERIFY(WriteEngFile(path, entriesOf({"01|house|casa", "01|dog|cane", "02|cat|gatto"}), 1,
                             EngEncoding::Windows1252, error));
        QVERIFY(w->OpenVocabularyFile(path));
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup() {
        deleteMainWindow();
        dir.reset();
    }

    void windowsOfTheirOwn_data();
    void windowsOfTheirOwn();
    void listsAndHistoryOfTheMainWindow_data();
    void listsAndHistoryOfTheMainWindow();
    void enterAfterTheSynonymsGoesOn();

private:
    // Each control Tab can reach lets the keyboard go on from it; a table with Shift+Tab and
    // Ctrl+Tab as well.
    static void tabLeavesEveryControl(QWidget* window);
    std::unique_ptr<QTemporaryDir> dir;
};

void TstWindowKeys::tabLeavesEveryControl(QWidget* window) {
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QList<QWidget*> stops;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
            !c->focusProxy() && c->window() == window)
            stops << c;
    QVERIFY2(!stops.isEmpty(), qPrintable(window->objectName()));
    if (stops.size() == 1)
        return; // Tab comes back to it: there is nowhere else to go
    for (QWidget* c : std::as_const(stops)) {
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys{{Qt::Key_Tab, Qt::NoModifier}};
        // A page's Tab goes from link to link; Ctrl+Tab leaves it.
        if (qobject_cast<QTextBrowser*>(c))
            keys = {{Qt::Key_Tab, Qt::ControlModifier},
                    {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
        else if (qobject_cast<QAbstractItemView*>(c))
            keys << qMakePair(Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier))
                 << qMakePair(Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier))
                 << qMakePair(Qt::Key_Backtab,
                              Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier));
        for (const auto& [key, modifiers] : keys) {
            c->setFocus(Qt::OtherFocusReason);
            QCOMPARE(QApplication::focusWidget(), c);
            QTest::keyClick(c, key, modifiers);
            const QString what = QStringLiteral("%1 %2 (%3) keeps key %4 %5")
                                     .arg(window->objectName(), c->objectName(),
                                          QString::fromLatin1(c->metaObject()->className()))
                                     .arg(int(key))
                                     .arg(int(modifiers));
            QVERIFY2(QApplication::focusWidget() != c, qPrintable(what));
        }
    }
}

void TstWindowKeys::windowsOfTheirOwn_data() {
    QTest::addColumn<QString>("window");
    for (const char* name :
         {"statistics", "chart", "test", "guide", "voice", "about", "import", "restore"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstWindowKeys::windowsOfTheirOwn() {
    QFETCH(QString, window);
    QPointer<QWidget> shown;
    std::unique_ptr<QWidget> owned; // the dialogs, shown here without their own loop
    ImportPreview preview;
    std::function<bool()> closedAsItsButtonWould;
    if (window == QLatin1String("statistics")) {
        w->WordStatisticsCommand();
        shown = w->wordStatistics();
        closedAsItsButtonWould = [&] { return !shown->isVisible(); };
    } else if (window == QLatin1String("chart")) {
        w->ChartCommand();
        shown = w->historyChart();
        // The history under it stays; the chart alone goes.
        closedAsItsButtonWould = [&] { return !shown->isVisible() && w->button(3)->isChecked(); };
    } else if (window == QLatin1String("guide")) {
        web->opens = false; // no browser: the guide comes in a window of its own
        qputenv("QUARVELO_ISTRUZIONI", QUARVELO_SOURCE_DIR "/docs/istruzioni.html");
        w->InstructionsCommand();
        qunsetenv("QUARVELO_ISTRUZIONI");
        shown = w->guideWindow();
        closedAsItsButtonWould = [&] { return !shown->isVisible(); };
    } else if (window == QLatin1String("test")) {
        w->StartTest(Form1::TestToMine);
        shown = w->testWindow();
        // As "Ritorno": the window goes and the main window is back.
        closedAsItsButtonWould = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return shown.isNull() && w->isVisible();
        };
    } else {
        if (window == QLatin1String("voice")) {
            owned = std::make_unique<VoiceDialog>(*speech, *dialogs, w);
        } else if (window == QLatin1String("about")) {
            owned = std::make_unique<Form5>(w);
        } else if (window == QLatin1String("import")) {
            QString error;
            QVERIFY(preview.loadBytes("english;mine\r\nbird;uccello\r\n", ImportFormat::Delimited,
                                      error, QStringLiteral("nuove.csv")));
            owned = std::make_unique<ImportDialog>(preview, QStringLiteral("nuove.csv"), true,
                                                   w->vocabulary().entries(), w);
        } else {
            const QDateTime when = QDateTime::currentDateTime();
            owned = std::make_unique<RestoreDialog>(
                QVector<BackupStore::Copy>{{"a.eng", "lista.eng", when.addDays(-1)},
                                           {"b.eng", "lista.eng", when}},
                w);
        }
        shown = owned.get();
        shown->show();
        closedAsItsButtonWould = [&] {
            return !shown->isVisible() &&
                   static_cast<QDialog*>(shown.data())->result() == QDialog::Rejected;
        };
    }
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    tabLeavesEveryControl(shown);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(closedAsItsButtonWould());
}

void TstWindowKeys::listsAndHistoryOfTheMainWindow_data() {
    QTest::addColumn<int>("panel"); // its toolbar button, as panelState names it
    QTest::newRow("reading") << int(PanelShell::Reading);
    QTest::newRow("listening") << int(PanelShell::Listening);
    QTest::newRow("history") << int(PanelShell::History);
}

void TstWindowKeys::listsAndHistoryOfTheMainWindow() {
    QFETCH(int, panel);
    QTableView* table = panel == PanelShell::History ? w->laStoria() : w->listaVoci();
    if (panel == PanelShell::Reading)
        w->ReadingCommand();
    else if (panel == PanelShell::Listening)
        w->ListeningCommand();
    else
        w->HistoryCommand();
    QVERIFY(table->isVisible());
    QVERIFY(w->button(panel)->isChecked());
    // The history is the only control of its panel; beside a list is its critical-only box.
    for (const auto modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        if (panel == PanelShell::History)
            break;
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Tab, modifiers);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->chkCri()));
    }
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Escape);
    QVERIFY(!table->isVisible());
    QVERIFY(!w->button(panel)->isChecked());
    QCOMPARE(w->panelState, 0);
    // Escape with nothing open closes nothing more.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QVERIFY(dialogs->messages.isEmpty());
}

// The last letter of a word opens its synonyms; Enter pressed at once to go on closes them,
// however soon after they opened, and the next Enter brings the next word: nothing typed after
// it lands in the finished word.
void TstWindowKeys::enterAfterTheSynonymsGoesOn() {
    delete w;
    QtDialogs real;
    real.setClock([] { return qint64(0); }); // every box has only just opened
    w = new Form1(Services{real, *speech, *sound, *web});
    w->show();
    const QString path = dir->filePath(QStringLiteral("sinonimi.eng"));
    QString error;
    QVERIFY(WriteEngFile(path, entriesOf({"01|dog|cane (cagnolino)", "01|cat|gatto"}), 1,
                         EngEncoding::Windows1252, error));
    QVERIFY(w->OpenVocabularyFile(path));
    w->StartTest(Form1::TestToMine);
    QPointer<TestWindow> t = w->testWindow();
    QVERIFY(t && QTest::qWaitForWindowActive(t));
    t->Command1Click();
    QString title;
    bool closedByEnter = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        title = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        closedByEnter = !box->isVisible();
        box->close(); // never left waiting
    });
    QTest::keyClicks(t->textit(), QStringLiteral("cane"));
    QCOMPARE(title, QStringLiteral("Sinonimi di:  dog (entro le Lezioni scelte)"));
    QVERIFY(closedByEnter);
    QApplication::setActiveWindow(t);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t->command1()));
    QTest::keyClick(t->command1(), Qt::Key_Return);
    QVERIFY(t->textit()->text().isEmpty());
    QCOMPARE(t->textin()->text(), QStringLiteral("cat"));
    t->close();
    delete w;
    w = nullptr;
}

QTEST_MAIN(TstWindowKeys)
#include "tst_windowkeys.moc"
