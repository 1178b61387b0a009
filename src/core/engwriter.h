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

// How a replacement went, beyond its success or failure.
struct WriteReport {
    // Whether the file that was there (if any) is still as it was. False after a success, and
    // after a failure that came once the new file had taken its place (a folder sync that
    // failed): a copy taken before is then the only previous version left.
    bool oldFileKept = true;
    // Once the new file is in place: what it could not take over from the one it replaced
    // (owner, group, permissions), as a whole Italian message; empty when nothing.
    QString warning;
};

// Writes the file at path so that it is never left half-written: the new text goes to a hidden
// temporary file beside it, which replaces the old one only once it is complete, on the disk
// and closed without an error; the folder is then synced, so that the new name survives a power
// cut too. A temporary file that an earlier, interrupted save of the same file left is removed.
// The owner, group and permission bits of a file being replaced are kept where the system
// allows (the report's warning says what was not); when path is a symbolic link, the file it
// points to is replaced and the link stays. Writes nothing when FindOverlongText reports an
// entry, when the existing file is not a plain file (a folder, a pipe, a device), or when it is
// read-only: no write permission for anybody, or none for this user. On failure returns false
// and sets error to an Italian message naming the file and the reason; unless the message says
// otherwise, any existing file is then unchanged. All file operations go through fs. The bytes
// meant for the file are left in *bytes when given, whether or not they were written.
bool WriteEngFile(const QString& path, const QVector<VocabularyEntry>& entries, int countryCode,
                  EngEncoding encoding, QString& error, FileSystem& fs = FileSystem::system(),
                  WriteReport* report = nullptr, QByteArray* bytes = nullptr);

// The safe replacement WriteEngFile makes, for any bytes, with the same refusals: a hidden
// temporary file beside path, synced and closed without an error before it takes the file's
// place, then the folder synced. A file that is not there yet is created with newFileMode
// (less the umask). On failure returns false with an Italian reason.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& reason,
                    FileSystem& fs = FileSystem::system(), WriteReport* report = nullptr,
                    mode_t newFileMode = 0666);

// Removes from the folder the temporary files that saves of any file in it left when they were
// stopped before putting them in place (a process killed, a machine that lost power): those of
// this user, with the program's mark, that no running save is still writing.
void RemoveStaleTemporaries(const QString& folder, FileSystem& fs = FileSystem::system());
