/*
 * Hands an address to the desktop's handler, completing a missing scheme.
 */
#include "platform/desktopwebopener.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopWebOpener::ShellOpen(const QString& address) {
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}
