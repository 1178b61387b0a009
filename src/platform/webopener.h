#pragma once

#include <QString>

class WebOpener {
public:
    virtual ~WebOpener() = default;
    // Opens an address with the desktop's default handler. False when the desktop has nothing
    // to show it with, so that the caller can show it otherwise.
    virtual bool ShellOpen(const QString& address) = 0;
};
