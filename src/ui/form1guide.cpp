// The guide when no browser shows it: the same page in a window of the program's own, or, when
// it is not a page on this computer, a word saying why it cannot be opened.

#include "ui/form1.h"

#include "platform/dialogs.h"
#include "ui/guidewindow.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

void Form1::ShowGuideHere(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address, QDir::currentPath(), QUrl::AssumeLocalFile);
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_services.dialogs.Message(
            url.isLocalFile()
                ? QStringLiteral("Le istruzioni non si possono aprire: il file %1 non c'è.")
                      .arg(QDir::toNativeSeparators(path.isEmpty() ? address : path))
                : QStringLiteral("Le istruzioni non si possono aprire: non c'è un browser per "
                                 "mostrare la pagina\r\n%1")
                      .arg(address),
            QStringLiteral("Istruzioni generali"), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    if (!m_guide)
        m_guide = new GuideWindow(path, this);
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

GuideWindow* Form1::guideWindow() const {
    return m_guide;
}
