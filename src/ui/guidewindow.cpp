#include "ui/guidewindow.h"

#include "ui/windowkeys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

GuideWindow::GuideWindow(const QString& path, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FinestraGuida"));
    const QString title = QStringLiteral("Istruzioni generali");
    setWindowTitle(title);
    setAccessibleName(title);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("TestoGuida"));
    m_browser->setAccessibleName(title);
    // Links to other sites need a browser; those within the page are followed here.
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(QUrl::fromLocalFile(path));
    WindowKeys::LeaveByCtrlTab(m_browser);

    m_close = new QPushButton(QStringLiteral("Chiudi"), this);
    m_close->setObjectName(QStringLiteral("ChiudiGuida"));
    m_close->setAccessibleName(m_close->text());
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addLayout(buttons);
    WindowKeys::CloseOnEscape(this);

    // As wide as the page's widest lines, most of the screen's height, in the middle of it.
    QSize size(fontMetrics().averageCharWidth() * 115, 700);
    if (const QScreen* s = parent ? parent->screen() : screen()) {
        const QRect area = s->availableGeometry();
        size = size.boundedTo(area.size() - QSize(40, 80));
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    resize(size);
    m_browser->setFocus();
}
