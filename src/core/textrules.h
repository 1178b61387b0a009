#pragma once

#include <QString>

// The rules every entry text passes before it enters the list, whether it comes from a
// file or from the editor.

// Removes leading and trailing blanks (spaces only; other characters are kept as typed).
QString TrimBlanks(const QString& text);

// Puts one blank before the first opening bracket and none after it, none before the first
// closing bracket, drops what follows that closing bracket and writes every comma as ", ".
// A text with no opening bracket after its first character is left as it is. The rules are
// applied again while they still change the text, so a tidied text is left as it is by a
// second tidying.
QString NormaliseText(const QString& text);

// What the two rules will find in a text, seen in one pass over it: a text without any bracket
// passes the check, and tidying changes a text only when it has an opening bracket after its
// first character.
struct BracketScan {
    bool any = false;
    bool tidies = false;
};
BracketScan ScanBrackets(QStringView text);

// Normalises the English text, then the my-language text, in place.
void NormaliseTexts(QString& linin, QString& linit);

// 0 when both texts use their brackets correctly; otherwise a code that says which text
// and which brackets are wrong (English 1/10/2/20, my language 4/40/8/80).
int CheckBrackets(QStringView linin, QStringView linit);
