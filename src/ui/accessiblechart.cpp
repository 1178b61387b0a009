/*
 * Gives chart views an accessible interface with the chart role, through a factory that Name
 * registers with Qt, and sets the name and description it reports.
 */
#include "ui/accessiblechart.h"

#include <QAccessibleWidget>
#include <QChartView>

namespace {
QAccessibleInterface* chartInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QChartView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    return nullptr;
}
} // namespace

void AccessibleChart::Name(QChartView* view, const QString& title) {
    // The static's initialiser runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(chartInterface);
        return true;
    }();
    Q_UNUSED(installed);
    view->setAccessibleName(title);
}

void AccessibleChart::Describe(QChartView* view, const QString& summary) {
    if (view->accessibleDescription() != summary)
        view->setAccessibleDescription(summary);
}
