#pragma once

#include <QString>

class WebOpener {
public:
    virtual ~WebOpener() = default;
    // Opens an address with the desktop's default handler; failures are ignored.
    virtual void ShellOpen(const QString& address) = 0;
};
