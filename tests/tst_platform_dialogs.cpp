#include "platform/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The real message boxes, answered by a key press as a user would.
class DialogsTest : public QObject {
    Q_OBJECT

    qint64 m_now = 0;

    // A box whose clock the test moves: it has been open long enough for keys to count.
    void openLongAgo(QtDialogs& dialogs) {
        m_now = 0;
        dialogs.setClock([this] { return m_now; });
        QTimer::singleShot(0, [this] { m_now = QtDialogs::kTypingGuardMs; });
    }

private slots:
    void answersFromTheKeyboard_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        using B = Dialogs::Buttons;
        using A = Dialogs::Button;
        QTest::addRow("yes/no, Enter takes Yes")
            << int(B::YesNo) << int(Qt::Key_Return) << int(A::Yes);
        QTest::addRow("yes/no, Escape is no answer")
            << int(B::YesNo) << int(Qt::Key_Escape) << int(A::Cancel);
        QTest::addRow("ok/cancel, Escape cancels")
            << int(B::OkCancel) << int(Qt::Key_Escape) << int(A::Cancel);
        QTest::addRow("ok/cancel, Enter is OK")
            << int(B::OkCancel) << int(Qt::Key_Return) << int(A::Ok);
        QTest::addRow("ok alone, Escape is OK") << int(B::Ok) << int(Qt::Key_Escape) << int(A::Ok);
    }

    void answersFromTheKeyboard() {
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(int, expected);
        QString title;
        QtDialogs dialogs;
        openLongAgo(dialogs);
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key(key));
        });
        const auto answer = dialogs.Message(QStringLiteral("Finire davvero ?"), QString(),
                                            Dialogs::Icon::Question, Dialogs::Buttons(buttons));
        QCOMPARE(int(answer), expected);
        QCOMPARE(title, QStringLiteral("Quarvelo")); // no title of its own: the program's name
    }

    void yesNoBoxShowsOnlyYesAndNo() {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton* b : box->buttons())
                if (b->isVisible())
                    shown << b->text();
            box->button(QMessageBox::No)->click();
        });
        QtDialogs dialogs;
        QCOMPARE(dialogs.Message(QStringLiteral("?"), QStringLiteral("Attenzione !"),
                                 Dialogs::Icon::None, Dialogs::Buttons::YesNo),
                 Dialogs::Button::No);
        QCOMPARE(shown.size(), 2);
    }

    // A box with buttons of its own: shown in order, Enter takes the default one, Escape is no
    // answer, and a click gives the index of the button clicked.
    void chooseAnswersWithTheIndexOfItsButton_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        QTest::addRow("Enter takes the default") << "enter" << 1;
        QTest::addRow("Escape is no answer") << "escape" << -1;
        QTest::addRow("a click on the third") << "click" << 2;
    }

    void chooseAnswersWithTheIndexOfItsButton() {
        QFETCH(QString, action);
        QFETCH(int, expected);
        const QStringList captions{QStringLiteral("Primo"), QStringLiteral("Secondo"),
                                   QStringLiteral("Terzo")};
        QStringList shown;
        QtDialogs dialogs;
        openLongAgo(dialogs);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QAbstractButton* third = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->isVisible()) {
                    shown << b->text();
                    if (b->text() == captions.last())
                        third = b;
                }
            if (action == QLatin1String("click"))
                third->click();
            else
                QTest::keyClick(box,
                                action == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
        });
        QCOMPARE(
            dialogs.Choose(QStringLiteral("?"), QString(), Dialogs::Icon::Warning, captions, 1),
            expected);
        // The buttons appear in the order given, whatever roles the style would sort by.
        QCOMPARE(shown, captions);
    }

    // Keys typed on after Enter in the editor reach the question that Enter opened: in its
    // first half second they are dropped, whichever part of the box has the keyboard; after
    // it they answer as usual.
    void keysTypedOnDoNotAnswerAFreshQuestion_data() {
        QTest::addColumn<int>("key");      // or 0: the underlined letter of the answer's button
        QTest::addColumn<bool>("toFocus"); // to the focused button rather than the box
        QTest::addColumn<int>("answerLater");
        using A = Dialogs::Button;
        QTest::addRow("space on the default button") << int(Qt::Key_Space) << true << int(A::Yes);
        QTest::addRow("Enter") << int(Qt::Key_Return) << false << int(A::Yes);
        QTest::addRow("the letter of Yes") << 0 << false << int(A::Yes);
        QTest::addRow("the letter of No") << 0 << false << int(A::No);
        QTest::addRow("Escape") << int(Qt::Key_Escape) << false << int(A::Cancel);
    }

    void keysTypedOnDoNotAnswerAFreshQuestion() {
        QFETCH(int, key);
        QFETCH(bool, toFocus);
        QFETCH(int, answerLater);
        QtDialogs dialogs;
        m_now = 1000;
        dialogs.setClock([this] { return m_now; });
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // A failed check must not leave the box waiting for ever.
            const auto closeBox = qScopeGuard([box] { box->close(); });
            QWidget* target = toFocus ? static_cast<QWidget*>(box->defaultButton()) : box;
            QVERIFY(target);
            if (key == 0) {
                QAbstractButton* answer = box->button(
                    answerLater == int(Dialogs::Button::Yes) ? QMessageBox::Yes : QMessageBox::No);
                key = QKeySequence::mnemonic(answer->text())[0].key();
                QVERIFY(key != 0);
            }
            for (const qint64 after : {0, 200, int(QtDialogs::kTypingGuardMs) - 1}) {
                m_now = 1000 + after;
                QTest::keyClick(target, Qt::Key(key));
            }
            QCoreApplication::processEvents();
            // Nothing answered, nor on its way to an answer (a button's click shows it pressed
            // first).
            stillOpen = box->isVisible();
            for (QAbstractButton* b : box->buttons())
                stillOpen = stillOpen && !b->isDown();
            m_now = 1000 + QtDialogs::kTypingGuardMs;
            QTest::keyClick(target, Qt::Key(key));
            // A click on a button would animate first; let it end.
            QTRY_VERIFY(!box->isVisible());
        });
        const auto answer = dialogs.Message(QStringLiteral("Voce già presente in Lez.= 01"),
                                            QStringLiteral("DUPLICATO ..."), Dialogs::Icon::None,
                                            Dialogs::Buttons::YesNo);
        QVERIFY(stillOpen);
        QCOMPARE(int(answer), answerLater);
    }

    // A box with only OK asks nothing: Enter pressed at once on it goes on (the synonyms
    // shown as a word is completed, and Enter pressed to go on), while a space or a letter
    // typed on is still held for its first moments.
    void enterGoesOnFromABoxThatAsksNothing() {
        QtDialogs dialogs;
        m_now = 1000;
        dialogs.setClock([this] { return m_now; });
        bool heldTheSpace = false, tookEnter = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            const auto closeBox = qScopeGuard([box] { box->close(); });
            QTest::keyClick(box->defaultButton() ? static_cast<QWidget*>(box->defaultButton())
                                                 : box,
                            Qt::Key_Space);
            QCoreApplication::processEvents();
            heldTheSpace = box->isVisible();
            QTest::keyClick(box, Qt::Key_Return);
            QCoreApplication::processEvents();
            tookEnter = !box->isVisible();
        });
        const auto answer = dialogs.Message(QStringLiteral("(Lez.01)   dog = cane"),
                                            QStringLiteral("Sinonimi di:  cane"),
                                            Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        QVERIFY(heldTheSpace);
        QVERIFY(tookEnter);
        QCOMPARE(answer, Dialogs::Button::Ok);
    }

    // The window manager cuts a title wider than its box: the box is as wide as its title
    // and the title bar's buttons need, but never wider than the screen.
    void boxesAreWideEnoughForTheirTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fitsTheScreen");
        QTest::addRow("the synonyms of a word")
            << QStringLiteral("Sinonimi di:  cucciolo di cane (entro le Lezioni scelte)") << true;
        QTest::addRow("longer than any screen") << QString(400, QLatin1Char('W')) << false;
    }

    void boxesAreWideEnoughForTheirTitle() {
        QFETCH(QString, title);
        QFETCH(bool, fitsTheScreen);
        int width = 0;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            width = box->width();
            box->close();
        });
        QtDialogs dialogs;
        dialogs.Message(QStringLiteral("cane"), title, Dialogs::Icon::Information,
                        Dialogs::Buttons::Ok);
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const QFontMetrics metrics(font);
        // The title, and room for at least an icon and three buttons beside it.
        const int needed = metrics.horizontalAdvance(title) + 4 * metrics.height();
        if (fitsTheScreen)
            QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
        QVERIFY(width <= QGuiApplication::primaryScreen()->availableGeometry().width());
    }

    // The busy pointer never stands over a question; once answered, it is back as it was.
    void busyPointerIsOffWhileABoxIsOpen() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        bool pointerDuringBox = true;
        QTimer::singleShot(0, [&] {
            pointerDuringBox = QGuiApplication::overrideCursor() != nullptr;
            QApplication::activeModalWidget()->close();
        });
        QtDialogs dialogs;
        dialogs.Message(QStringLiteral("Terminati i vocaboli scelti ... ripartenza?"),
                        QStringLiteral("Ripartenza..."), Dialogs::Icon::None,
                        Dialogs::Buttons::OkCancel);
        QVERIFY(!pointerDuringBox);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Two filters may share an extension: the save dialog tells which one was left selected.
    void saveDialogTellsTheChosenFilter() {
        QTemporaryDir dir;
        const QStringList filters = {QStringLiteral("Uno (*.csv)"), QStringLiteral("Due (*.csv)")};
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectNameFilter(filters.at(1));
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        QtDialogs dialogs;
        QString chosen;
        QCOMPARE(dialogs.SaveFile(QStringLiteral("Esporta"), dir.path(), QStringLiteral("out.csv"),
                                  filters, &chosen),
                 path);
        QCOMPARE(chosen, filters.at(1));
    }
};

QTEST_MAIN(DialogsTest)
#include "tst_platform_dialogs.moc"
