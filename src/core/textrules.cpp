#include "core/textrules.h"

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString NormaliseText(const QString& text) {
    qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        open = text.indexOf(QLatin1Char('['));
    // No opening bracket, or the text starts with one: nothing to tidy, commas included.
    if (open <= 0)
        return text;

    QString t = TrimBlanks(text.left(open)) + QLatin1Char(' ') + text.at(open) +
                TrimBlanks(text.mid(open + 1));

    qsizetype close = t.indexOf(QLatin1Char(')'));
    if (close < 0)
        close = t.indexOf(QLatin1Char(']'));
    if (close >= 1)
        t = TrimBlanks(t.left(close)) + t.at(close);

    qsizetype comma = t.indexOf(QLatin1Char(','));
    while (comma > 0) {
        const QString before = TrimBlanks(t.left(comma));
        t = before + QLatin1String(", ") + TrimBlanks(t.mid(comma + 1));
        comma = t.indexOf(QLatin1Char(','), before.size() + 1);
    }
    return t;
}

void NormaliseTexts(QString& linin, QString& linit) {
    linin = NormaliseText(linin);
    linit = NormaliseText(linit);
}

namespace {
int bracketCode(const QString& text, int open, int close, int openSquare, int closeSquare) {
    int code = 0;
    if (text.contains(QLatin1Char('(')))
        code += open;
    if (text.contains(QLatin1Char(')')))
        code += close;
    if (text.contains(QLatin1Char('[')))
        code += openSquare;
    if (text.contains(QLatin1Char(']')))
        code += closeSquare;
    return code;
}
} // namespace

int CheckBrackets(const QString& linin, const QString& linit) {
    const int english = bracketCode(linin, 1, 10, 2, 20);
    if (english != 0 && english != 11 && english != 22)
        return english;
    const int mine = bracketCode(linit, 4, 40, 8, 80);
    return (mine == 0 || mine == 44 || mine == 88) ? 0 : mine;
}
