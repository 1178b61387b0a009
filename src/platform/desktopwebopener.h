/*
 * Opens web addresses through the desktop, behind the WebOpener interface.
 */
#pragma once

#include "platform/webopener.h"

class DesktopWebOpener : public WebOpener {
public:
    bool ShellOpen(const QString& address) override;
};
