#pragma once

#include "ui/printlayout.h"

#include <QVector>

// "Schede": fold-over flashcards, ten a page, one under the other. Each card has the English
// on its left half and the translation on its right: cut along the dashed lines (the marks in
// the margins show where), fold along the dotted middle, and the two sides are back to back.
class PrintCards : public PrintLayout {
public:
    static constexpr int kCardsPerPage = 10;
    using PrintLayout::PrintLayout;

protected:
    int layOut() override;
    void drawBody(QPainter& painter, int page) const override;
    QString heading() const override;

private:
    struct Side {
        QStringList lines;
        QVector<double> widths;
        double points = 0;
    };
    QRectF grid() const;
    Side fit(const QString& text, double width, double height) const;

    QVector<Side> m_english, m_myLanguage;
};
