#pragma once

#include <QString>

// A percentage after the definite article, as it is read: "il 90 %", "l'80 %", "lo 0 %". The
// article elides before a number whose name starts with a vowel (uno, otto, undici,
// ottanta..., ottocento...).
QString PercentWithArticle(int percent);

// A number of reviews as it is read: "1 ripasso", "0 ripassi", "12 ripassi".
QString ReviewCount(int n);
