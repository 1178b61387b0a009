#pragma once

#include "platform/dialogs.h"

// Answers every message box with its first button (OK, Yes), closes every question without an
// answer and cancels every file dialog.
class SilentDialogs : public Dialogs {
public:
    Button Message(const QString&, const QString&, Icon, Buttons buttons) override {
        return buttons == Buttons::YesNo ? Button::Yes : Button::Ok;
    }
    int Choose(const QString&, const QString&, Icon, const QStringList&, int) override {
        return -1;
    }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&, const QString&, const QStringList&,
                     QString*) override {
        return {};
    }
};
