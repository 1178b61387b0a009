#pragma once

#include <QDialog>

// The about box.
class Form5 : public QDialog {
    Q_OBJECT
public:
    explicit Form5(QWidget* parent = nullptr);
};
