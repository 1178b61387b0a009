#pragma once

// What a test window needs of the main window, and nothing more.
class TestWindowHost {
public:
    virtual ~TestWindowHost() = default;

    // The closing sequence every test window runs, by "Ritorno" or by its close box: the log
    // line once a word has been completed in the run, the main window shown again, the
    // editor's fields emptied, no panel open.
    virtual void CloseTestWindow() = 0;
    // "Ritorno", after the closing sequence: the save command told it is the return from a
    // test, so it writes nothing.
    virtual void ReturnFromTest() = 0;
    // The words ran out: the candidates again from the options, for the next test.
    virtual void PrepareSelection() = 0;
};
