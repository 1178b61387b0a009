#pragma once

#include "core/engreader.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

// What the modes without a window share: their exit status, how they speak to the terminal,
// and how they read a vocabulary.
enum ExitStatus { AllDone = 0, SomeRefused = 1, NothingDone = 2 };

// Writes the bytes to the stream at once, without waiting for a line end.
void WriteBytes(FILE* stream, const QByteArray& bytes);

// Messages are shared with the windows, which separate their lines with CR LF; a terminal
// wants LF. The text goes to stderr as one line (or block) ended by exactly one LF.
void PrintError(QString text);

// Every refused line of a reading at once ("riga N: reason"), so that a hand-edited file can
// be mended in one pass; `prefix` goes before each (a file's name when there are two files).
void PrintProblems(const EngReadResult& result, const QString& prefix = {});

// Reads the file as the open command does; false (after saying why) when there is nothing to
// work on. With `forRewrite`, a file with refused lines is refused too: writing it back would
// lose them.
bool ReadVocabularyForCommand(const QString& path, EngReadResult& result, bool forRewrite = false);
