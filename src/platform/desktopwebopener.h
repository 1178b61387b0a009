/*
 * Declares the WebOpener that opens addresses through the desktop.
 */
#pragma once

#include "platform/webopener.h"

class DesktopWebOpener : public WebOpener {
public:
    void ShellOpen(const QString& address) override;
};
