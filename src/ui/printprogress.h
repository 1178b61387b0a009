#pragma once

#include "ui/printlayout.h"

#include <QVector>

// "Progressi": the chart of the history of tests, the reviews due in the coming days and the
// words hardest to remember, under the student's name when one was given. Each chart has its
// summary in words under it.
class PrintProgressSheet : public PrintLayout {
public:
    using PrintLayout::PrintLayout;

protected:
    int layOut() override;
    void drawBody(QPainter& painter, int page) const override;

private:
    struct Row {
        QVector<QStringList> cells;
        double top = 0, height = 0;
    };
    void drawHistory(QPainter& painter, const QRectF& box) const;
    void drawForecast(QPainter& painter, const QRectF& box) const;
    void drawTableHeader(QPainter& painter, double top) const;
    QVector<double> columnLefts() const;

    QVector<double> m_columnWidths;
    QVector<Row> m_rows;
    QVector<int> m_firstRow; // per page, one past the last at the end
    // Page 1, from the top.
    double m_studentTop = 0, m_historyTop = 0, m_historySummaryTop = 0, m_forecastTop = 0,
           m_forecastSummaryTop = 0, m_tableTop = 0, m_headerHeight = 0;
    QRectF m_historyBox, m_forecastBox;
    QStringList m_historySummary, m_forecastSummary;
};
