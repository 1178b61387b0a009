#pragma once

// The main window over scripted services, made afresh for each test function: a test class
// derives from this beside QObject, calls makeMainWindow() in init() and deleteMainWindow()
// in cleanup(), and reads what the user saw through the fakes.

#include "support/fakes.h"
#include "ui/form1.h"

class MainWindowFixture {
protected:
    FakeDialogs* dialogs = nullptr;
    FakeSpeech* speech = nullptr;
    FakeSound* sound = nullptr;
    FakeWebOpener* web = nullptr;
    Form1* w = nullptr;

    // Fresh fakes and a shown main window over them.
    void makeMainWindow() {
        dialogs = new FakeDialogs;
        speech = new FakeSpeech;
        sound = new FakeSound;
        web = new FakeWebOpener;
        w = new Form1(Services{*dialogs, *speech, *sound, *web});
        w->show();
    }
    void deleteMainWindow() {
        delete w;
        delete dialogs;
        delete speech;
        delete sound;
        delete web;
        w = nullptr;
        dialogs = nullptr;
        speech = nullptr;
        sound = nullptr;
        web = nullptr;
    }
};
