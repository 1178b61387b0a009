#pragma once

#include "core/lessonchoice.h"

#include <QFrame>
#include <QVector>

class PanelShell;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The options panel: which lessons take part in a test and in which order words come.
class OptionsPanel : public QFrame {
    Q_OBJECT
public:
    explicit OptionsPanel(PanelShell& shell, QWidget* parent = nullptr);

    // Box 0 is "Tutte", 1..20 the lessons (null before the first BuildLessonBoxes).
    QCheckBox* ckles(int index) const;
    QRadioButton* option(int order) const; // 1..4
    QPushButton* command5() const { return m_ok; }
    QPushButton* command4() const { return m_restart; }

    void BuildLessonBoxes();
    // Checks "Tutte" and enables the boxes of lessons that have entries.
    void tallyBoxes(const std::array<int, 21>& lessonState);

    LessonChoice choice() const;
    int selectedOrder() const; // 0 when none is selected
    void selectOrder(int order);

    // Opening and confirming the panel; Confirm returns false when the user chose to stay.
    void Open();
    bool Confirm();

signals:
    // A lesson box or order button changed: the word drawn for the next question is void.
    void choiceTouched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lessonBoxChanged(int index, bool checked);

    PanelShell& m_shell;
    QGroupBox* m_lessons = nullptr;
    QVector<QCheckBox*> m_ckles;
    QVector<QRadioButton*> m_options;
    QPushButton* m_ok = nullptr;
    QPushButton* m_restart = nullptr;
};
