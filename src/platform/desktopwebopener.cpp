#include "platform/desktopwebopener.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Whether a page can be shown at all. Without a desktop of its own, xdg-open tries a browser it
// knows of and, finding none, fails after the call has already returned: that is foreseen here.
bool desktopHasABrowser() {
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("BROWSER"))
        return true;
    const bool opener = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    if (opener && !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP"))
        return true;
    for (const char* browser : {"x-www-browser", "firefox", "firefox-esr", "chromium",
                                "google-chrome", "epiphany", "konqueror", "falkon"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty())
            return opener;
    return false;
#else
    return true;
#endif
}

} // namespace

bool DesktopWebOpener::ShellOpen(const QString& address) {
    return desktopHasABrowser() && QDesktopServices::openUrl(QUrl::fromUserInput(address));
}
