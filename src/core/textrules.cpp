#include "core/textrules.h"

#include <initializer_list>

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

namespace {
// Narrows [begin, end) of text to leave out its leading and trailing blanks.
void trimRange(QStringView text, qsizetype& begin, qsizetype& end) {
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
}

QString joined(std::initializer_list<QStringView> parts) {
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (const QStringView part : parts)
        text.append(part);
    return text;
}

// One pass of the tidying rules. Each step rebuilds the text only when it would change it, so a
// text already in this form (every text of a file this program wrote) costs no copy.
// `cutBeforeOpening` tells whether the pass cut the text at a closing bracket that stood
// before the opening one.
QString tidyOnce(const QString& text, bool& cutBeforeOpening) {
    cutBeforeOpening = false;
    qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        open = text.indexOf(QLatin1Char('['));
    // No opening bracket, or the text starts with one: nothing to tidy, commas included.
    if (open <= 0)
        return text;

    QString t = text;
    qsizetype openAt = open; // where the opening bracket is once its blanks are tidied
    {
        qsizetype headBegin = 0, headEnd = open;
        trimRange(t, headBegin, headEnd);
        qsizetype tailBegin = open + 1, tailEnd = t.size();
        trimRange(t, tailBegin, tailEnd);
        const bool tidy =
            headBegin == 0 && headEnd == open - 1 && tailBegin == open + 1 && tailEnd == t.size();
        if (!tidy) {
            const QStringView v(t);
            t = joined({v.sliced(headBegin, headEnd - headBegin), u" ", v.sliced(open, 1),
                        v.sliced(tailBegin, tailEnd - tailBegin)});
            openAt = headEnd - headBegin + 1;
        }
    }

    // The first closing bracket anywhere in the text, even one before the opening bracket:
    // stored files hold entries such as «dog [n.] (hound», kept as «dog [n.]».
    qsizetype close = t.indexOf(QLatin1Char(')'));
    if (close < 0)
        close = t.indexOf(QLatin1Char(']'));
    if (close > 0) {
        cutBeforeOpening = close < openAt;
        qsizetype begin = 0, end = close;
        trimRange(t, begin, end);
        if (!(begin == 0 && end == close && close == t.size() - 1)) {
            const QStringView v(t);
            t = joined({v.sliced(begin, end - begin), v.sliced(close, 1)});
        }
    }

    qsizetype comma = t.indexOf(QLatin1Char(','));
    while (comma > 0) {
        qsizetype headBegin = 0, headEnd = comma;
        trimRange(t, headBegin, headEnd);
        qsizetype tailBegin = comma + 1, tailEnd = t.size();
        trimRange(t, tailBegin, tailEnd);
        const qsizetype headSize = headEnd - headBegin;
        if (!(headBegin == 0 && headEnd == comma && tailBegin == comma + 2 &&
              tailEnd == t.size())) {
            const QStringView v(t);
            t = joined(
                {v.sliced(headBegin, headSize), u", ", v.sliced(tailBegin, tailEnd - tailBegin)});
        }
        comma = t.indexOf(QLatin1Char(','), headSize + 1);
    }
    return t;
}

// A pass that cuts at a closing bracket standing before the opening one leaves a text whose
// first bracket is another one, and the next pass tidies that; a pass that cuts nothing there
// gives a text the rules leave as it is, and the pass after a cut never cuts there again. So
// the rules stop changing a text after two passes at most (checked over every text of up to
// nine letters, blanks, brackets and commas); the bound only keeps a mistake from looping.
constexpr int kMaxTidyPasses = 4;
} // namespace

// The rules as they stand, repeated until the text stops changing: where one pass already
// gives such a text (nearly always) that is the result, and a tidied text is never changed by
// tidying it again, so a saved file reads back as it was written.
QString NormaliseText(const QString& text) {
    bool cutBeforeOpening = false;
    QString t = tidyOnce(text, cutBeforeOpening);
    for (int pass = 1; cutBeforeOpening && pass < kMaxTidyPasses; ++pass)
        t = tidyOnce(t, cutBeforeOpening);
    return t;
}

BracketScan ScanBrackets(QStringView text) {
    BracketScan found;
    qsizetype round = -1;
    qsizetype square = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > u']') // most characters: letters and the rest above the brackets
            continue;
        if (c == u'(' && round < 0)
            round = i;
        if (c == u'[' && square < 0)
            square = i;
        if (c == u'(' || c == u')' || c == u'[' || c == u']')
            found.any = true;
    }
    // Tidying works on the first "(", or on the first "[" when there is no "(".
    found.tidies = round > 0 || (round < 0 && square > 0);
    return found;
}

void NormaliseTexts(QString& linin, QString& linit) {
    linin = NormaliseText(linin);
    linit = NormaliseText(linit);
}

namespace {
int bracketCode(QStringView text, int open, int close, int openSquare, int closeSquare) {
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

int CheckBrackets(QStringView linin, QStringView linit) {
    const int english = bracketCode(linin, 1, 10, 2, 20);
    if (english != 0 && english != 11 && english != 22)
        return english;
    const int mine = bracketCode(linit, 4, 40, 8, 80);
    return (mine == 0 || mine == 44 || mine == 88) ? 0 : mine;
}
