#pragma once

#include "core/engformat.h"
#include "core/filesystem.h"
#include "core/vocabularyentry.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Writing the vocabulary back to a .eng file: a settings line, the ruler line and one
// fixed-column line per entry, every line ended by CR LF.

// The save dialog adds no extension, so the name gets ".eng" unless it already ends with it
// in any letter case: "lista" -> "lista.eng", "LISTA.ENG" unchanged, "notes.txt" ->
// "notes.txt.eng".
QString AppendEngExtension(const QString& path);

// The encoding a save uses: UTF-8 when the file was read as UTF-8, or when Windows-1252 cannot
// give the texts back as they are (a character it lacks, or bytes that the reader would take
// for UTF-8); otherwise Windows-1252.
EngEncoding ChooseWriteEncoding(const QVector<VocabularyEntry>& entries, EngEncoding readEncoding);

// An Italian message naming the first entry (lesson and English text) that cannot be written in
// its columns: a text longer than 50 characters, or a line break in any field, which would split
// the line. Empty when every entry can be written.
QString FindOverlongText(const QVector<VocabularyEntry>& entries);

// The whole file: "@@ " + country + " 1=ita 2=fra 3=ger 4=spa 0=others", the ruler line and one
// 105-character line per entry, in list order, all ended by CR LF. A country outside 0..9 is
// written as 0, so the reader always finds one digit in column 4. The lesson and the flag are
// fitted to their two and one columns. When Windows-1252 is asked for but cannot give the texts
// back faithfully, the file is written in UTF-8 instead (see ChooseWriteEncoding). Texts that
// FindOverlongText reports are not checked here: WriteEngFile refuses them.
QByteArray FormatEngFile(const QVector<VocabularyEntry>& entries, int countryCode,
                         EngEncoding encoding);

// Writes the file at path so that it is never left half-written: the new text goes to a hidden
// temporary file beside it, which replaces the old one only once it is complete, on the disk
// and closed without an error; the folder is then synced, so that the new name survives a power
// cut too. A temporary file that an earlier, interrupted save of the same file left is removed.
// The permission bits of a file being replaced are kept; when path is a symbolic link, the file
// it points to is replaced and the link stays. Writes nothing when FindOverlongText reports an
// entry, or when the existing file is read-only. On failure returns false and sets error to an
// Italian message naming the file and the reason; unless the message says otherwise, any
// existing file is then unchanged. All file operations go through fs.
bool WriteEngFile(const QString& path, const QVector<VocabularyEntry>& entries, int countryCode,
                  EngEncoding encoding, QString& error, FileSystem& fs = FileSystem::system());

// The safe replacement WriteEngFile makes, for any bytes: a hidden temporary file beside path,
// synced and closed without an error before it takes the file's place, then the folder synced.
// On failure returns false with an Italian reason; *oldFileKept (when given) tells whether the
// file that was there is still as it was.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& reason,
                    FileSystem& fs = FileSystem::system(), bool* oldFileKept = nullptr);
