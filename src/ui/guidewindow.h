#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;

// "Istruzioni generali" in a window of the program's own, for a desktop with no browser to
// show the guide: the same page, its links within it followed here.
class GuideWindow : public QWidget {
    Q_OBJECT
public:
    // path: the guide's HTML file.
    explicit GuideWindow(const QString& path, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    QPushButton* closeButton() const { return m_close; }

private:
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_close = nullptr;
};
