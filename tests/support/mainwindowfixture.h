#pragma once

// The main window over scripted services, made afresh for each test function: a test class
// derives from this beside QObject, calls makeMainWindow() in init() and deleteMainWindow()
// in cleanup(), and reads what the user saw through the fakes. Each window starts from the
// default settings.

#include "support/fakes.h"
#include "ui/form1.h"
#include "ui/programsettings.h"

class MainWindowFixture {
protected:
    FakeDialogs* dialogs = nullptr;
    FakeSpeech* speech = nullptr;
    FakeSound* sound = nullptr;
    FakeWebOpener* web = nullptr;
    Form1* w = nullptr;

    // Fresh fakes and a shown main window over them; keepSettings starts it from the settings
    // an earlier window of the test left, as the next run of the program would.
    void makeMainWindow(bool keepSettings = false) {
        if (!keepSettings)
            ProgramSettings().clear();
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
