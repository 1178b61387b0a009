#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The scoring rules of the tests, shown in a frame of the main window.
class RulesFrame : public QFrame {
    Q_OBJECT
public:
    explicit RulesFrame(QWidget* parent = nullptr);
    static QString rulesText();
    QLabel* label7() const { return m_text; }
    QPushButton* command6() const { return m_ok; }

private:
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};
