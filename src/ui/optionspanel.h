#pragma once

#include "core/lessonchoice.h"

#include <QFrame>
#include <QVector>
#include <functional>

class PanelShell;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QLabel;
class QRadioButton;
class QSpinBox;
struct ReviewCounts;

// The options panel: which lessons take part in a test and in which order words come.
class OptionsPanel : public QFrame {
    Q_OBJECT
public:
    explicit OptionsPanel(PanelShell& shell, QWidget* parent = nullptr);

    // Box 0 is "Tutte", 1..20 the lessons (null before the first BuildLessonBoxes).
    QCheckBox* ckles(int index) const;
    QRadioButton* option(int order) const; // 1..5, 5 the review order
    QPushButton* command5() const { return m_ok; }
    QPushButton* command4() const { return m_restart; }

    void BuildLessonBoxes();
    // Checks "Tutte" and enables the boxes of lessons that have entries.
    void tallyBoxes(const std::array<int, 21>& lessonState);

    LessonChoice choice() const;
    int selectedOrder() const; // 0 when none is selected
    void selectOrder(int order);

    // The review order: what it would ask today for the lessons chosen, and its settings.
    void setReviewCounter(std::function<ReviewCounts(const LessonChoice&)> counter);
    void showReviewCounts();
    QLabel* reviewCountsLabel() const { return m_reviewCounts; }
    QSpinBox* retentionBox() const { return m_retention; }
    QSpinBox* newWordsBox() const { return m_newWords; }
    // Shown beside "Ricordo %", which stays the student's choice.
    void setRecommendedRetention(int percent);
    QLabel* recommendationLabel() const { return m_recommendation; }

    // Opening and confirming the panel; Confirm returns false when the user chose to stay.
    void Open();
    bool Confirm();

signals:
    // A lesson box or order button changed: the word drawn for the next question is void.
    void choiceTouched();
    // The review order's settings changed: the chance of recall to keep, in percent, and the
    // new words a day.
    void retentionChanged(int percent);
    void newWordsPerDayChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lessonBoxChanged(int index, bool checked);
    void buildReviewBox(class QButtonGroup* group);

    PanelShell& m_shell;
    QGroupBox* m_lessons = nullptr;
    QVector<QCheckBox*> m_ckles;
    QVector<QRadioButton*> m_options;
    QPushButton* m_ok = nullptr;
    QPushButton* m_restart = nullptr;
    QLabel* m_reviewCounts = nullptr;
    QSpinBox* m_retention = nullptr;
    QSpinBox* m_newWords = nullptr;
    QLabel* m_recommendation = nullptr;
    std::function<ReviewCounts(const LessonChoice&)> m_counter;
};
