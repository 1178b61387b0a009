/*
 * Gives the commands without a window their common steps: printing, reading a vocabulary and its
 * memory, guarding the output file and replacing it with a copy kept. A command checks the output
 * against the input, reads, and then writes, and each step answers with a bool. When a step fails,
 * its reason has already been printed here, so the caller only returns its exit status.
 * VocabularyHasEntries differs: it prints nothing, and its false is an answer, not a failure.
 */
#include "app/terminal.h"

#include "core/backupstore.h"
#include "core/filesystem.h"
#include "core/studyfiles.h"
#include "core/testlog.h"
#include "core/wordmemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

// Flushed at once, so that text sent to stdout and stderr in turn comes out in the order of the
// calls.
void WriteBytes(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Ends the text with a line break only where it lacks one: "a\r\nb" is printed as "a\nb\n", and
// "a\n" stays as it is.
void PrintError(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    WriteBytes(stderr, text.toUtf8());
}

void PrintProblems(const EngReadResult& result, const QString& prefix) {
    QByteArray text;
    for (const EngLineProblem& problem : result.problems)
        text +=
            (prefix + QStringLiteral("riga %1: %2\n").arg(problem.lineNumber).arg(problem.reason()))
                .toUtf8();
    // The list may hold fewer problems than were counted. With 100 listed and 130 counted, one
    // last line tells of the other 30.
    if (result.problemCount > result.problems.size())
        text +=
            (prefix + MoreLinesText(result.problemCount - result.problems.size()) + u'\n').toUtf8();
    WriteBytes(stderr, text);
}

// Without forRewrite, a file with refused lines still gives true and nothing is printed about
// them: the caller must report result.problemCount itself. With forRewrite a single refused line
// is enough to stop, because the file would be written again from the entries alone.
bool ReadVocabularyForCommand(const QString& path, EngReadResult& result, bool forRewrite) {
    QString error;
    if (!ReadEngFile(path, result, error)) {
        PrintError(error);
        return false;
    }
    if (result.tooManyEntries) {
        PrintProblems(result);
        PrintError(TooManyEntriesMessage(path));
        return false;
    }
    if (forRewrite && result.problemCount > 0) {
        PrintProblems(result, path + QStringLiteral(": "));
        PrintError(QStringLiteral("Il file %1 ha righe che il programma non legge: riscriverlo le "
                                  "perderebbe. Correggerle prima.")
                       .arg(path));
        return false;
    }
    return true;
}

// The output is checked before anything is read. The refused lines are printed here, so a caller
// must not print them again.
bool ReadCommandInput(const QString& in, const QString& out, EngReadResult& result) {
    if (!CheckOutputIsNotInput(in, out) || !ReadVocabularyForCommand(in, result))
        return false;
    PrintProblems(result);
    return true;
}

// Only a failed load gives false; single problems in the memory are printed and the command goes
// on with what was loaded.
bool LoadMemoryForCommand(const QString& vocabularyPath, WordMemory& memory) {
    QStringList problems;
    QString error;
    if (!memory.load(vocabularyPath, problems, error)) {
        PrintError(error);
        return false;
    }
    for (const QString& problem : std::as_const(problems))
        PrintError(problem);
    return true;
}

bool CheckOutputIsNotInput(const QString& in, const QString& out) {
    const QString inName = QDir::toNativeSeparators(in), outName = QDir::toNativeSeparators(out);
    if (IsSameFile(in, out)) {
        PrintError(QStringLiteral("%1 e %2 sono lo stesso file: il programma non scrive sopra il "
                                  "file che sta leggendo. Non è stato scritto nulla.")
                       .arg(inName, outName));
        return false;
    }
    // The files that go with IN hold what its windows recorded; a vocabulary written there
    // would cost the student the tests' history or the memory of the words.
    // They are those of the file itself, whichever name or link leads to it.
    QString companion;
    // Only None lets the command go on; the other cases just choose the words for the message
    // below the switch.
    switch (StudyFiles::companionOf(in, out)) {
    case StudyFiles::Companion::None:
        return true;
    case StudyFiles::Companion::Log:
        companion = QStringLiteral("la storia delle prove");
        break;
    case StudyFiles::Companion::Memory:
        companion = QStringLiteral("il file di ripasso");
        break;
    }
    PrintError(QStringLiteral("%1 è %2 di %3: il programma non lo sostituisce. Non è stato "
                              "scritto nulla.")
                   .arg(outName, companion, inName));
    return false;
}

// In doubt the answer is true, since it serves to keep a file from being emptied: one that cannot
// be read, or holds nothing but refused lines, counts as having entries. A missing or zero-length
// file does not.
bool VocabularyHasEntries(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return false;
    EngReadResult read;
    QString error;
    if (!ReadEngFile(path, read, error))
        return true;
    return !read.entries.isEmpty() || !read.problems.isEmpty() || read.tooManyEntries;
}

// For a command whose result is empty. The caller works out outHasEntries, because what counts as
// an entry depends on the kind of file: the export command looks with its own reader.
bool CheckEmptyResultKeepsOutput(const QString& out, bool outHasEntries) {
    if (!outHasEntries)
        return true;
    PrintError(QStringLiteral("Nessuna voce da scrivere: %1, che ne ha, non è stato sostituito.")
                   .arg(QDir::toNativeSeparators(out)));
    return false;
}

bool ReplaceKeepingACopy(const QString& out, const QString& copyExtension,
                         const std::function<bool(QString& error, WriteReport& report)>& write) {
    BackupStore backups;
    // The first callback is for a copy that could not be made: it tells why, and its false
    // declines to replace the file without one.
    const Replacement done = ReplaceKeepingACopy(
        backups, out, copyExtension,
        [&](const QString& error) {
            PrintError(error + QStringLiteral("\nIl file %1 non è stato scritto: senza una copia "
                                              "di sicurezza il programma non lo sostituisce.")
                                   .arg(QDir::toNativeSeparators(out)));
            return false;
        },
        write);
    // The callback has already printed the reason, so a second message is not needed.
    if (done.refusedWithoutCopy)
        return false;
    if (!done.written) {
        QString error = done.error;
        // The copy was made but the write failed: the message also says where the earlier version
        // is.
        if (!done.copy.isEmpty())
            error += QStringLiteral("\nLa versione precedente è conservata in\n%1")
                         .arg(QDir::toNativeSeparators(done.copy));
        PrintError(error);
        return false;
    }
    // A warning comes with a file that was written, so it is printed and the result is still true.
    if (!done.report.warning.isEmpty())
        PrintError(done.report.warning);
    return true;
}

// The copy is kept under "eng" whatever the name of out, while an export keeps its copy under the
// output's own extension.
bool WriteVocabularyForCommand(const QString& out, const QVector<VocabularyEntry>& entries,
                               int countryCode, EngEncoding encoding) {
    return ReplaceKeepingACopy(out, QStringLiteral("eng"),
                               [&](QString& error, WriteReport& report) {
                                   return WriteEngFile(out, entries, countryCode, encoding, error,
                                                       FileSystem::system(), &report);
                               });
}
