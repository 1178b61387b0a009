#pragma once

#include "core/engformat.h"
#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/vocabularyentry.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdio>
#include <functional>

// What the modes without a window share: their exit status, how they speak to the terminal,
// and how they read a vocabulary.
enum ExitStatus { AllDone = 0, SomeRefused = 1, NothingDone = 2 };

// Writes the bytes to the stream at once, without waiting for a line end.
void WriteBytes(FILE* stream, const QByteArray& bytes);

// Messages are shared with the windows, which separate their lines with CR LF; a terminal
// wants LF. The text goes to stderr as one line (or block) ended by exactly one LF.
void PrintError(QString text);

class WordMemory;

// The refused lines of a reading at once ("riga N: reason"), so that a hand-edited file can
// be mended in one pass: the first kListedLines of them, then how many more there are.
// `prefix` goes before each (a file's name when there are two files).
void PrintProblems(const EngReadResult& result, const QString& prefix = {});

// Reads the file as the open command does; false (after saying why) when there is nothing to
// work on. With `forRewrite`, a file with refused lines is refused too: writing it back would
// lose them.
bool ReadVocabularyForCommand(const QString& path, EngReadResult& result, bool forRewrite = false);

// A command never writes over the file it reads: false, after saying so, when out is in itself,
// by the same name, another name or through a link (the same device and inode), or is the log
// or the memory file that goes with in, or with the file in leads to, or with another name of it.
bool CheckOutputIsNotInput(const QString& in, const QString& out);

// What most commands do first: the output checked against the input, the input read, and
// its refused lines told; false (after saying why) when there is nothing to work on.
bool ReadCommandInput(const QString& in, const QString& out, EngReadResult& result);

// The memory beside the vocabulary, for a command that reads it: false (after saying why) when
// its file cannot be read; the lines it could not read are told, as the window tells them.
bool LoadMemoryForCommand(const QString& vocabularyPath, WordMemory& memory);

// Whether the vocabulary at path holds any data line, taken or refused. A file that is not
// there, empty or not a plain file holds none; one that cannot be read as a vocabulary is
// taken to hold some, since nobody can tell what it would lose.
bool VocabularyHasEntries(const QString& path);

// A result without entries never replaces a file that has some: false, after saying so, when
// outHasEntries. Called only for a result without entries (asking costs a reading of out).
bool CheckEmptyResultKeepsOutput(const QString& out, bool outHasEntries);

// Replaces or creates the file at out through write, as the window's save does, and says what
// went wrong: an existing file is copied to the folder of copies first (the copy ending in
// copyExtension), and without that copy it is not replaced. After a failure the copy goes only
// while the old file is still whole. A warning of a replacement that was made (an owner that
// could not be kept) is printed too.
bool ReplaceKeepingACopy(const QString& out, const QString& copyExtension,
                         const std::function<bool(QString& error, WriteReport& report)>& write);

// ReplaceKeepingACopy with a vocabulary's copy and WriteEngFile.
bool WriteVocabularyForCommand(const QString& out, const QVector<VocabularyEntry>& entries,
                               int countryCode, EngEncoding encoding);
