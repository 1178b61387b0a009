#pragma once

#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

// A picture drawn at the widget's size; the main window centres it and crops what is outside.
class BackgroundPicture : public QWidget {
    Q_OBJECT
public:
    BackgroundPicture(const QString& resource, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSvgRenderer m_renderer;
    QPixmap m_cache;
};
