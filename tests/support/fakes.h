#pragma once

// Scripted stand-ins for the platform seams: each records every call and answers from a
// queue, so a test can read what the user would have seen and reply to it.

#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "platform/webopener.h"

#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>

class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        QStringList choices; // the captions of a box with buttons of its own
        int defaultChoice = -1;
    };
    struct FileRequest {
        bool save;
        QString title;
        QString folder;
        QString defaultName;
        QStringList filters;
    };

    QVector<Shown> messages;
    QVector<FileRequest> fileRequests;
    QQueue<Button> answers;        // answers to message boxes; when empty: Ok / Yes / Ok
    QQueue<QString> paths;         // answers to file dialogs; when empty: cancel
    QQueue<int> choices;           // answers to boxes with buttons of their own; when empty: -1, no
                                   // answer, so that no test overwrites anything it did not ask for
    QQueue<QString> chosenFilters; // the filter a save dialog was left on; when empty: the first

    Button Message(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
        messages.append({text, title, icon, buttons, {}, -1});
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == Buttons::YesNo ? Button::Yes : Button::Ok;
    }
    int Choose(const QString& text, const QString& title, Icon icon, const QStringList& captions,
               int defaultChoice) override {
        messages.append({text, title, icon, Buttons::Ok, captions, defaultChoice});
        return choices.isEmpty() ? -1 : choices.dequeue();
    }
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override {
        fileRequests.append({false, title, folder, {}, {filter}});
        return paths.isEmpty() ? QString() : paths.dequeue();
    }
    QString SaveFile(const QString& title, const QString& folder, const QString& defaultName,
                     const QStringList& filters, QString* chosenFilter = nullptr) override {
        fileRequests.append({true, title, folder, defaultName, filters});
        const QString filter = chosenFilters.isEmpty() ? filters.value(0) : chosenFilters.dequeue();
        if (chosenFilter)
            *chosenFilter = filter;
        return paths.isEmpty() ? QString() : paths.dequeue();
    }
    QStringList texts() const {
        QStringList t;
        for (const auto& m : messages)
            t << m.text;
        return t;
    }
};

class FakeSpeech : public Speech {
public:
    QStringList spoken;
    QVector<double> paces; // one per text spoken: 1 at the chosen speed, below 1 slower
    bool works = true;
    QStringList unloadable; // voices that Choose refuses
    VoiceChoice choice{QStringLiteral("kal16"), 100};
    QList<VoiceChoice> chosen; // every Choose, as asked
    bool SpeakText(const QString& text) override { return SpeakTextAtPace(text, 1.0); }
    bool SpeakTextAtPace(const QString& text, double pace) override {
        spoken << text;
        paces << pace;
        return works;
    }
    VoiceChoice Choice() const override { return choice; }
    bool Choose(const VoiceChoice& c) override {
        chosen << c;
        choice = c;
        if (!unloadable.contains(c.voice))
            return true;
        choice.voice = QStringLiteral("kal16");
        return false;
    }
};

class FakeSound : public Sound {
public:
    QStringList played;
    int beeps = 0;
    QStringList started; // sounds started without waiting
    void PlaySoundFile(const QString& name) override { played << name; }
    void StartSoundFile(const QString& name) override { started << name; }
    void SystemBeep() override { ++beeps; }
};

class FakeWebOpener : public WebOpener {
public:
    QStringList opened;
    bool opens = true; // false: as a desktop with no browser
    bool ShellOpen(const QString& address) override {
        opened << address;
        return opens;
    }
};
