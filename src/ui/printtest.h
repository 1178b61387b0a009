#pragma once

#include "ui/printlayout.h"

#include <QVector>

// "Verifica": a written test. Each word shows one side, the other is a line to write on; the
// first page has room for the name and a box for the score, and the key follows on pages of
// its own, numbered as the questions are.
class PrintTest : public PrintLayout {
public:
    using PrintLayout::PrintLayout;

protected:
    int layOut() override;
    void drawBody(QPainter& painter, int page) const override;

private:
    struct Row {
        QStringList lines;
        double top = 0, height = 0;
    };
    QString instruction() const;
    int flow(QVector<Row>& rows, double firstTop, double laterTop, QVector<int>& firstRow) const;

    QVector<bool> m_showsEnglish;
    QVector<Row> m_questions, m_answers;
    QVector<int> m_firstQuestion, m_firstAnswer; // per page of each part, one past at the end
    int m_questionPages = 0;
    double m_numberWidth = 0, m_promptWidth = 0, m_nameHeight = 0, m_keyHeadingHeight = 0;
};
