#include "platform/qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The real message boxes, answered by a key press as a user would.
class DialogsTest : public QObject {
    Q_OBJECT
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
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key(key));
        });
        QtDialogs dialogs;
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
        QtDialogs dialogs;
        QCOMPARE(
            dialogs.Choose(QStringLiteral("?"), QString(), Dialogs::Icon::Warning, captions, 1),
            expected);
        // The buttons appear in the order given, whatever roles the style would sort by.
        QCOMPARE(shown, captions);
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
