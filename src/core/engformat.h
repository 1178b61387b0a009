#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Byte-level conventions of the .eng file, shared by the reader and the writer.
enum class EngEncoding { Windows1252, Utf8 };

// Width of each text column of a data line, and of the whole line, in characters.
inline constexpr int kEngTextWidth = 50;
inline constexpr int kEngLineWidth = 105;

// Columns count characters: one beyond the 16-bit range is two UTF-16 units but one column.
// (A lone surrogate half counts as one.)
qsizetype CharacterCount(QStringView text);
// The UTF-16 index `count` characters after `from`, or the end of the text if it is shorter.
qsizetype AdvanceCharacters(QStringView text, qsizetype from, qsizetype count);

// A CR or LF in a text would end its data line early and split the entry in two.
bool HasLineBreak(QStringView text);

// Windows-1252 unless the bytes are valid UTF-8 holding at least one multi-byte sequence
// (or start with a UTF-8 byte-order mark, which is dropped).
EngEncoding DetectEncoding(const QByteArray& bytes);
QString DecodeEng(QByteArrayView bytes, EngEncoding encoding);
// Writes the characters of Windows-1252 bytes to out, which has room for one per byte; returns
// the end. Every byte has a character, so this never fails.
QChar* DecodeWindows1252(QByteArrayView bytes, QChar* out);

// Encodes text; returns false when the encoding cannot represent every character.
bool EncodeEng(const QString& text, EngEncoding encoding, QByteArray& out);
// True when Windows-1252 can hold every character of the text.
bool FitsWindows1252(const QString& text);
// The Windows-1252 byte of one character, or -1 when the code page has none.
int Windows1252Byte(QChar c);

// Splits at CR LF, LF or a lone CR. A line end at the very end adds no empty line.
QStringList SplitLines(const QString& text);
