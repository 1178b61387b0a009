#include "core/reviewgrade.h"

ReviewGrade GradeAnswer(const AnswerFacts& facts) {
    if (facts.helpUsed || (facts.letters > 0 && qint64(facts.wrongKeys) * 2 >= facts.letters))
        return ReviewGrade::Again;
    if (facts.late())
        return facts.wrongKeys == 0 ? ReviewGrade::Hard : ReviewGrade::Again;
    // A wrong key counts each keystroke that left the text wrong, so one alone was undone by the
    // very next key.
    if (facts.wrongKeys > 1)
        return ReviewGrade::Hard;
    if (facts.wrongKeys == 1)
        return ReviewGrade::Good;
    // Compared in whole numbers: a third of a 10-second limit is 3 1/3 seconds. (In 64 bits:
    // the counts may come from a file edited by hand.)
    if (qint64(facts.seconds) * 3 <= facts.timeLimit)
        return ReviewGrade::Easy;
    return ReviewGrade::Good;
}

QString GradeName(ReviewGrade grade) {
    switch (grade) {
    case ReviewGrade::Again:
        return QStringLiteral("ancora");
    case ReviewGrade::Hard:
        return QStringLiteral("difficile");
    case ReviewGrade::Good:
        return QStringLiteral("bene");
    case ReviewGrade::Easy:
        break;
    }
    return QStringLiteral("facile");
}
