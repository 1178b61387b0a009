#include "app/commandline.h"

#include "app/importexportcommands.h"

#include "core/engreader.h"
#include "core/engwriter.h"

#include <cstdio>

namespace {
const QLatin1String kCheck("--check");
const QLatin1String kNormalise("--normalise");

enum ExitStatus { AllGood = 0, SomeRefused = 1, NothingDone = 2 };

void writeBytes(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Messages are shared with the windows, which separate their lines with CR LF; a terminal
// wants LF.
void printError(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    writeBytes(stderr, (text + QLatin1Char('\n')).toUtf8());
}

QString countryText(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("1 (Italia)");
    case 2:
        return QStringLiteral("2 (Francia)");
    case 3:
        return QStringLiteral("3 (Germania)");
    case 4:
        return QStringLiteral("4 (Spagna)");
    default:
        return QStringLiteral("%1 (altre)").arg(code);
    }
}

// Every refused line at once, so a hand-edited file can be mended in one pass.
void reportProblems(const EngReadResult& result) {
    QByteArray text;
    for (const EngLineProblem& problem : result.problems)
        text +=
            QStringLiteral("riga %1: %2\n").arg(problem.lineNumber).arg(problem.reason()).toUtf8();
    writeBytes(stderr, text);
}

// Reads the file as the open command does; false (after saying why) when there is nothing to
// work on.
bool readVocabulary(const QString& path, EngReadResult& result) {
    QString error;
    if (!ReadEngFile(path, result, error)) {
        printError(error);
        return false;
    }
    if (result.tooManyEntries) {
        reportProblems(result);
        printError(TooManyEntriesMessage(path));
        return false;
    }
    return true;
}

int usage() {
    printError(QStringLiteral(
        "Uso:\n"
        "  quarvelo [FILE.eng]\n"
        "      apre il programma, con il vocabolario indicato\n"
        "  quarvelo --check FILE.eng\n"
        "      controlla il vocabolario: le voci accettate sullo standard output,\n"
        "      le righe rifiutate sullo standard error\n"
        "  quarvelo --normalise ENTRATA USCITA\n"
        "      legge ENTRATA come \"Apri\" e la scrive in USCITA come \"Salva\",\n"
        "      senza le righe rifiutate (USCITA è usato così com'è, senza aggiungere .eng)\n"
        "  quarvelo --import ELENCO USCITA.eng\n"
        "      importa un elenco CSV, TSV o KVTML in USCITA (creato, o completato se esiste)\n"
        "  quarvelo --export FILE.eng USCITA.csv|.tsv|.kvtml\n"
        "      esporta il vocabolario per altri programmi\n"
        "Stato di uscita: 0 nessuna riga rifiutata, 1 alcune righe rifiutate,\n"
        "2 file non letto o non scritto."));
    return NothingDone;
}

int runCheck(const QString& path) {
    EngReadResult result;
    if (!readVocabulary(path, result))
        return NothingDone;

    const QLatin1Char tab('\t');
    QString listing;
    listing.reserve(result.entries.size() * 64);
    for (const VocabularyEntry& e : result.entries) {
        listing += e.lesson + tab + e.criticalFlag + tab + e.english + tab + e.myLanguage +
                   QLatin1Char('\n');
    }
    writeBytes(stdout, listing.toUtf8());

    reportProblems(result);
    // Lines kept with a text left as it stands are no fault of the file: the status stays.
    QByteArray notes;
    for (const EngLineNote& note : result.notes)
        notes += QStringLiteral("riga %1: %2\n").arg(note.lineNumber).arg(note.reason()).toUtf8();
    writeBytes(stderr, notes);
    const QString country =
        result.countryCode ? countryText(*result.countryCode) : QStringLiteral("non indicata");
    printError(QStringLiteral("Voci lette: %1; righe rifiutate: %2; nazione: %3")
                   .arg(result.entries.size())
                   .arg(result.problems.size())
                   .arg(country));
    return result.problems.isEmpty() ? AllGood : SomeRefused;
}

int runNormalise(const QString& in, const QString& out) {
    EngReadResult result;
    if (!readVocabulary(in, result))
        return NothingDone;
    reportProblems(result);

    // A file without a settings line gets one, saying "others".
    const int country = result.countryCode.value_or(0);
    QString error;
    if (!WriteEngFile(out, result.entries, country,
                      ChooseWriteEncoding(result.entries, result.encoding), error)) {
        printError(error);
        return NothingDone;
    }
    QString countryNote = countryText(country);
    if (!result.countryCode)
        countryNote += QStringLiteral(", non indicata in %1").arg(in);
    printError(QStringLiteral("Voci scritte in %1: %2; righe rifiutate: %3; nazione: %4")
                   .arg(out)
                   .arg(result.entries.size())
                   .arg(result.problems.size())
                   .arg(countryNote));
    return result.problems.isEmpty() ? AllGood : SomeRefused;
}
} // namespace

bool IsCommandLineMode(const QStringList& args) {
    return args.size() >= 2 && (args.at(1) == kCheck || args.at(1) == kNormalise ||
                                args.at(1) == kImportOption || args.at(1) == kExportOption);
}

int RunCommandLine(const QStringList& args) {
    if (args.size() == 3 && args.at(1) == kCheck && !args.at(2).isEmpty())
        return runCheck(args.at(2));
    if (args.size() == 4 && args.at(1) == kNormalise && !args.at(2).isEmpty() &&
        !args.at(3).isEmpty())
        return runNormalise(args.at(2), args.at(3));
    if (args.size() == 4 && !args.at(2).isEmpty() && !args.at(3).isEmpty()) {
        if (args.at(1) == kImportOption)
            return RunImportCommand(args.at(2), args.at(3));
        if (args.at(1) == kExportOption)
            return RunExportCommand(args.at(2), args.at(3));
    }
    return usage();
}
