#pragma once

#include <QWidget>

class QLabel;
class QLineSeries;
class QValueAxis;
class VocabularyList;
class WordMemory;

// Two charts of the memory of the words, for the chart window: the reviews due on each of the
// next 30 days, and the reviews done on each of the last 30 days with the share remembered.
class ReviewCharts : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDays = 30;

    ReviewCharts(const VocabularyList& list, const WordMemory& memory, QWidget* parent = nullptr);

    // Drawn again from the memory as it is now.
    void Rebuild();

    // One point per day: x is the day (0 today; -29 .. 0 for the reviews done).
    QLineSeries* forecastSeries() const { return m_forecast; }
    QLineSeries* doneSeries() const { return m_done; }
    QLineSeries* rememberedSeries() const { return m_remembered; }
    // What the charts show, in words, for a screen reader too.
    QLabel* summary() const { return m_summary; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const VocabularyList& m_list;
    const WordMemory& m_memory;
    QLineSeries* m_forecast = nullptr;
    QLineSeries* m_done = nullptr;
    QLineSeries* m_remembered = nullptr;
    QLabel* m_summary = nullptr;
    QValueAxis* m_forecastAxis = nullptr;
    QValueAxis* m_doneAxis = nullptr;
};
