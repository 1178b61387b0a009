#include "core/italiantext.h"

namespace {

// Whether the Italian name of n >= 1 starts with a vowel: the name starts with that of its
// leading group of three digits (1 alone is "uno", but 1000 is "mille").
bool nameStartsWithVowel(int n) {
    int group = n;
    bool thousands = false;
    while (group >= 1000) {
        group /= 1000;
        thousands = true;
    }
    return (group == 1 && !thousands) || group == 8 || group == 11 ||
           (group >= 80 && group <= 89) || (group >= 800 && group <= 899);
}

} // namespace

QString PercentWithArticle(int percent) {
    const QString number = QString::number(percent) + QStringLiteral(" %");
    if (percent == 0)
        return QStringLiteral("lo ") + number; // lo zero
    if (percent > 0 && nameStartsWithVowel(percent))
        return QStringLiteral("l'") + number;
    return QStringLiteral("il ") + number;
}

QString ReviewCount(int n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" ripasso") : QStringLiteral(" ripassi"));
}
