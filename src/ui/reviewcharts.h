#pragma once

#include <QWidget>

class QBarSeries;
class QLabel;
class QLineSeries;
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

    QBarSeries* forecastSeries() const { return m_forecast; }
    QBarSeries* doneSeries() const { return m_done; }
    QLineSeries* rememberedSeries() const { return m_remembered; }
    // What the charts show, in words, for a screen reader too.
    QLabel* summary() const { return m_summary; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const VocabularyList& m_list;
    const WordMemory& m_memory;
    QBarSeries* m_forecast = nullptr;
    QBarSeries* m_done = nullptr;
    QLineSeries* m_remembered = nullptr;
    QLabel* m_summary = nullptr;
    class QValueAxis* m_forecastAxis = nullptr;
    class QValueAxis* m_doneAxis = nullptr;
};
