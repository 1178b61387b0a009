#pragma once

class QChartView;
class QString;

// A chart, to a screen reader: its role is a chart, its name the title, and its description
// what it shows in words (the summary under it), since its lines cannot be read.
namespace AccessibleChart {
void Name(QChartView* view, const QString& title);
void Describe(QChartView* view, const QString& summary);
} // namespace AccessibleChart
