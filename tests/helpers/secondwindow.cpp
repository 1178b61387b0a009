// A second program on the same files, for the tests that need two real processes: a main
// window over scripted dialogs, or just a lock, driven by one command per line on stdin.
// Every message box it shows is printed as "message <title>: <text>" (line breaks as " / "),
// and every command ends with one line "= <result>".
//
//   hold PATH      takes the lock of PATH alone: = held | elsewhere PID | unavailable
//   open PATH      opens PATH in the window: = opened | not opened
//   add L|E|M      appends an entry (lesson, English, my language) and marks it unsaved: = added
//   choose N       the answer to the next box with buttons of its own (-1: closed)
//   answer yes|no  the answer to the next yes/no question
//   save PATH[|OTHER]  Save, choosing PATH in the dialog and OTHER in a second one, if one is
//                  asked for: = saved | cancelled | failed | withheld | not needed
//   quit

#include "core/vocabularylock.h"
#include "support/fakes.h"
#include "ui/form1.h"

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {
void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

class PrintingDialogs : public FakeDialogs {
public:
    Button Message(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
        print(text, title);
        return FakeDialogs::Message(text, title, icon, buttons);
    }
    int Choose(const QString& text, const QString& title, Icon icon, const QStringList& captions,
               int defaultChoice) override {
        print(text, title);
        return FakeDialogs::Choose(text, title, icon, captions, defaultChoice);
    }

private:
    static void print(const QString& text, const QString& title) {
        QString flat = text;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
        say(QStringLiteral("message %1: %2").arg(title, flat));
    }
};

QString outcomeName(Form1::SaveOutcome outcome) {
    switch (outcome) {
    case Form1::SaveOutcome::Saved:
        return QStringLiteral("saved");
    case Form1::SaveOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case Form1::SaveOutcome::Failed:
        return QStringLiteral("failed");
    case Form1::SaveOutcome::Withheld:
        return QStringLiteral("withheld");
    case Form1::SaveOutcome::Incomplete:
        return QStringLiteral("incomplete");
    case Form1::SaveOutcome::NotNeeded:
        break;
    }
    return QStringLiteral("not needed");
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintingDialogs dialogs;
    FakeSpeech speech;
    FakeSound sound;
    FakeWebOpener web;
    Form1 window(Services{dialogs, speech, sound, web});
    VocabularyLock lock;

    std::string raw;
    while (std::getline(std::cin, raw)) {
        const QString line = QString::fromStdString(raw).trimmed();
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("quit"))
            break;
        if (command == QLatin1String("hold")) {
            switch (lock.hold(argument)) {
            case VocabularyLock::Outcome::Held:
                say(QStringLiteral("= held"));
                break;
            case VocabularyLock::Outcome::HeldElsewhere:
                say(QStringLiteral("= elsewhere %1").arg(lock.holder().pid));
                break;
            case VocabularyLock::Outcome::Unavailable:
                say(QStringLiteral("= unavailable"));
                break;
            }
        } else if (command == QLatin1String("open")) {
            say(window.OpenVocabularyFile(argument) ? QStringLiteral("= opened")
                                                    : QStringLiteral("= not opened"));
        } else if (command == QLatin1String("add")) {
            const QStringList f = argument.split(QLatin1Char('|'));
            window.vocabulary().append({f.value(0), QStringLiteral(" "), f.value(1), f.value(2)});
            window.setSaveEnabled(true);
            say(QStringLiteral("= added"));
        } else if (command == QLatin1String("choose")) {
            dialogs.choices.enqueue(argument.toInt());
            say(QStringLiteral("= ok"));
        } else if (command == QLatin1String("answer")) {
            dialogs.answers.enqueue(argument == QLatin1String("yes") ? Dialogs::Button::Yes
                                                                     : Dialogs::Button::No);
            say(QStringLiteral("= ok"));
        } else if (command == QLatin1String("save")) {
            dialogs.paths.clear();
            for (const QString& path : argument.split(QLatin1Char('|')))
                dialogs.paths.enqueue(path);
            say(QStringLiteral("= ") + outcomeName(window.SaveCommand()));
        } else {
            say(QStringLiteral("= unknown command"));
        }
    }
    return 0;
}
