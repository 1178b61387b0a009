#include "app/terminal.h"

void WriteBytes(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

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
    WriteBytes(stderr, text);
}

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
    if (forRewrite && !result.problems.isEmpty()) {
        PrintProblems(result, path + QStringLiteral(": "));
        PrintError(QStringLiteral("Il file %1 ha righe che il programma non legge: riscriverlo le "
                                  "perderebbe. Correggerle prima.")
                       .arg(path));
        return false;
    }
    return true;
}
