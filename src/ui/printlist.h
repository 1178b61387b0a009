#pragma once

#include "ui/printlayout.h"

#include <QVector>

// "Elenco": the words in two columns, English and the translation, under a heading for each
// lesson; a critical word is in bold with a dot before it.
class PrintList : public PrintLayout {
public:
    using PrintLayout::PrintLayout;

protected:
    int layOut() override;
    void drawBody(QPainter& painter, int page) const override;

private:
    struct Item {
        int entry = -1; // -1 for a lesson's heading
        int lesson = 0;
        QStringList english, myLanguage;
        double top = 0, height = 0;
    };
    double columnsTop(int page) const;

    QVector<Item> m_items;
    QVector<int> m_firstItem; // per page, with one past the last page at the end
    double m_markWidth = 0, m_columnWidth = 0, m_gap = 0, m_headerHeight = 0, m_legendHeight = 0;
};
