/*
 * Turns the program's arguments into a CommandLine and runs what it asks for. One table of modes
 * drives it all: ParseCommandLine registers its names with Qt's parser and checks the arguments
 * against it, UsageText prints it, and RunCommandLine calls the function the chosen row names.
 * Parsing prints nothing and runs nothing; a mistake comes back as a line with an error text. The
 * small run functions unpack the values by position, so they rely on the order in which parsing
 * put them.
 */
#include "app/commandline.h"

#include "app/duecommand.h"
#include "app/importexportcommands.h"
#include "app/pdfcommand.h"
#include "app/speechcommands.h"
#include "app/terminal.h"

#include "core/engreader.h"
#include "core/engwriter.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>

namespace {

// Any code outside 1 to 4 keeps its number in the text: 0 gives "0 (altre)".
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

// The accepted entries go to stdout and everything else to stderr, so the listing can be piped
// without messages in it.
int runCheck(const QString& path) {
    EngReadResult result;
    if (!ReadVocabularyForCommand(path, result))
        return NothingDone;

    const QLatin1Char tab('\t');
    QString listing;
    // 64 characters an entry is only a starting size that saves reallocations; longer entries
    // still fit, since the string grows.
    listing.reserve(result.entries.size() * 64);
    for (const VocabularyEntry& e : result.entries) {
        listing += e.lesson + tab + e.criticalFlag + tab + e.english + tab + e.myLanguage +
                   QLatin1Char('\n');
    }
    WriteBytes(stdout, listing.toUtf8());

    PrintProblems(result);
    // Lines kept with a text left as it stands are no fault of the file: the status stays.
    QByteArray notes;
    for (const EngLineNote& note : result.notes)
        notes += QStringLiteral("riga %1: %2\n").arg(note.lineNumber).arg(note.reason()).toUtf8();
    WriteBytes(stderr, notes);
    const QString country =
        result.countryCode ? countryText(*result.countryCode) : QStringLiteral("non indicata");
    PrintError(QStringLiteral("Voci lette: %1; righe rifiutate: %2; nazione: %3")
                   .arg(result.entries.size())
                   .arg(result.problemCount)
                   .arg(country));
    // Refused lines alone decide between the two statuses; the notes printed above do not count.
    return result.problemCount == 0 ? AllDone : SomeRefused;
}

// The output is written only after the input was read and the empty case settled, so each earlier
// return leaves it untouched. Refused lines do not stop the writing: the accepted entries are
// saved and the status tells of the rest.
int runNormalise(const QString& in, const QString& out) {
    EngReadResult result;
    if (!ReadCommandInput(in, out, result))
        return NothingDone;
    // With no entries read, writing would replace the output with an empty vocabulary, so this
    // check, told whether the output has entries, can stop it first.
    if (result.entries.isEmpty() && !CheckEmptyResultKeepsOutput(out, VocabularyHasEntries(out)))
        return NothingDone;

    // A file without a settings line gets one, saying "others".
    const int country = result.countryCode.value_or(0);
    if (!WriteVocabularyForCommand(out, result.entries, country,
                                   ChooseWriteEncoding(result.entries, result.encoding)))
        return NothingDone;
    QString countryNote = countryText(country);
    if (!result.countryCode)
        countryNote += QStringLiteral(", non indicata in %1").arg(in);
    // One arg() call for all: a name such as "lista%2.eng" must not take a number's place.
    PrintError(QStringLiteral("Voci scritte in %1: %2; righe rifiutate: %3; nazione: %4")
                   .arg(out, QString::number(result.entries.size()),
                        QString::number(result.problemCount), countryNote));
    return result.problemCount == 0 ? AllDone : SomeRefused;
}
// values.at() needs no check of its own here: ParseCommandLine has already refused a count of
// arguments that differs from the mode's valueNames.
int runCheckMode(const QStringList& values, const QStringList&) {
    return runCheck(values.at(0));
}
int runNormaliseMode(const QStringList& values, const QStringList&) {
    return runNormalise(values.at(0), values.at(1));
}
// The first two values are the arguments; the third is the --fields option, empty if it was not
// given.
int runImportMode(const QStringList& values, const QStringList& switches) {
    // Three states: true for --header, false for --no-header, and unset when neither was given,
    // which passes the question on to RunImportCommand. ParseCommandLine refuses both together, so
    // the order of the tests does not matter.
    std::optional<bool> header;
    if (switches.contains(QLatin1String("header")))
        header = true;
    else if (switches.contains(QLatin1String("no-header")))
        header = false;
    return RunImportCommand(values.at(0), values.at(1), header, values.value(2));
}
int runExportMode(const QStringList& values, const QStringList& switches) {
    return RunExportCommand(values.at(0), values.at(1),
                            switches.contains(QLatin1String("csv-semicolon")));
}
// The clock is read here and passed in, so the command works with one moment throughout.
int runDueMode(const QStringList& values, const QStringList&) {
    return RunDueCommand(values.at(0), QDateTime::currentSecsSinceEpoch());
}

// Qt's own options for a window program (style, platform, geometry...): accepted and left to
// QApplication, which takes them out of the arguments, but not listed in the usage text.
const QStringList kQtValueOptions = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger"};
const QStringList kQtFlagOptions = {"reverse", "widgetcount", "nograb", "dograb"};

// One letter takes one dash and longer names two: "v" gives "-v", "speak" gives "--speak".
QString dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The argument as the user wrote it, for a message about it.
QString writtenAs(const QStringList& args, const QString& name) {
    // The first item is the program's own name and is skipped.
    for (const QString& arg : args.mid(1)) {
        QString bare = arg;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        // Dashes and value are stripped only to compare. For the name "colour", the argument
        // "-colour=red" matches and "-colour" is returned, with the single dash the user typed.
        if (bare.section(QLatin1Char('='), 0, 0) == name)
            return arg.section(QLatin1Char('='), 0, 0);
    }
    return dashed(name);
}

// QCommandLineParser explains in English; the program speaks Italian.
QString parseError(const QCommandLineParser& parser, const QStringList& args) {
    // Unknown options are asked for by name and not read from the error text, and only the first
    // is reported.
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("opzione sconosciuta: %1")
            .arg(writtenAs(args, parser.unknownOptionNames().constFirst()));
    // These two patterns depend on the exact English wording of Qt's messages. If it differs,
    // neither matches and Qt's own text is returned at the end, so an error is still shown.
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
    static const QRegularExpression unexpected(
        QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    const QString text = parser.errorText();
    if (const QRegularExpressionMatch m = missing.match(text); m.hasMatch())
        return QStringLiteral("manca il valore dopo %1").arg(m.captured(1));
    if (const QRegularExpressionMatch m = unexpected.match(text); m.hasMatch())
        return QStringLiteral("%1 non prende un valore con =").arg(m.captured(1));
    return text;
}

// For normalise this gives "--normalise vuole 2 argomenti: ENTRATA USCITA".
QString argumentsWanted(const CommandLineMode& mode) {
    const qsizetype n = mode.valueNames.size();
    return QStringLiteral("--%1 vuole %2 %3: %4")
        .arg(mode.name)
        .arg(n)
        .arg(n == 1 ? QStringLiteral("argomento") : QStringLiteral("argomenti"))
        .arg(mode.valueNames.join(QLatin1Char(' ')));
}

// "speak TESTO [--voice NOME] --wav USCITA.wav": the mode, its switches, its arguments and
// its options.
QString modeSynopsis(const CommandLineMode& mode) {
    QStringList words{mode.name};
    for (const CommandLineSwitch& s : mode.switches)
        words << QStringLiteral("[--%1]").arg(s.name);
    words += mode.valueNames;
    for (const CommandLineModeOption& o : mode.options) {
        const QString option = QStringLiteral("--%1 %2").arg(o.name, o.valueName);
        // Square brackets mark what may be left out, so a required option such as --wav stands
        // without them.
        words << (o.required ? option : QLatin1Char('[') + option + QLatin1Char(']'));
    }
    return words.join(QLatin1Char(' '));
}

// The options that go with modes, each once, as the parser is to know them.
QList<CommandLineModeOption> modeOptions() {
    // If two modes share an option name, the first one in the table supplies its value name.
    QList<CommandLineModeOption> all;
    QStringList seen;
    for (const CommandLineMode& mode : CommandLineModes())
        for (const CommandLineModeOption& o : mode.options)
            if (!seen.contains(o.name)) {
                seen << o.name;
                all << o;
            }
    return all;
}

// "--speak" (or "--a o --b"): the modes that take the option.
QString modesTaking(const QString& option) {
    QStringList names;
    for (const CommandLineMode& mode : CommandLineModes())
        for (const CommandLineModeOption& o : mode.options)
            if (o.name == option)
                names << QStringLiteral("--") + mode.name;
    return names.join(QStringLiteral(" o "));
}

// Accepts a null mode, meaning that none was chosen, and then finds nothing. The pointer returned
// leads into the mode's own list, so it is good only as long as that mode is.
const CommandLineModeOption* optionOf(const CommandLineMode* mode, const QString& name) {
    if (mode)
        for (const CommandLineModeOption& o : mode->options)
            if (o.name == name)
                return &o;
    return nullptr;
}

int runVoicesMode(const QStringList& values, const QStringList&) {
    return RunVoicesCommand(values);
}
// The values arrive as TESTO, voice, speed, wav, with an empty string for an option not given.
// "--speak ciao --wav a.wav" arrives as "ciao", "", "", "a.wav".
int runSpeakMode(const QStringList& values, const QStringList&) {
    return RunSpeakCommand(values);
}
// Three arguments come first, then lessons and direction, each possibly empty.
int runPdfMode(const QStringList& values, const QStringList&) {
    return RunPdfCommand(values);
}

CommandLine wrong(const QString& reason) {
    CommandLine line;
    line.action = CommandLine::Action::WrongUsage;
    line.error = reason;
    return line;
}
} // namespace

// Adding a row here is enough for a mode to be parsed, listed in the usage and run. The order
// inside a row matters: arguments, then options, are passed to the run function by position, so
// moving an option means changing the function that reads it. The list is static because
// CommandLine keeps a pointer to one of its rows.
const QList<CommandLineMode>& CommandLineModes() {
    static const QList<CommandLineMode> modes = {
        {QStringLiteral("check"),
         {QStringLiteral("FILE.eng")},
         QStringLiteral("controlla il vocabolario: le voci accettate sullo standard output,\n"
                        "le righe rifiutate sullo standard error"),
         runCheckMode,
         {}},
        {QStringLiteral("normalise"),
         {QStringLiteral("ENTRATA"), QStringLiteral("USCITA")},
         QStringLiteral("legge ENTRATA come \"Apri\" e la scrive in USCITA come \"Salva\",\n"
                        "senza le righe rifiutate (USCITA è usato così com'è, senza aggiungere "
                        ".eng)"),
         runNormaliseMode,
         {}},
        {QStringLiteral("import"),
         {QStringLiteral("ELENCO"), QStringLiteral("USCITA.eng")},
         QStringLiteral(
             "importa un elenco CSV, TSV o KVTML, o un pacchetto Anki (.apkg, .colpkg),\n"
             "in USCITA (creato, o completato se esiste); --fields sceglie i campi\n"
             "del pacchetto per nome o numero da 1"),
         runImportMode,
         {{QStringLiteral("header"), QStringLiteral("la prima riga dà i nomi delle colonne")},
          {QStringLiteral("no-header"),
           QStringLiteral("la prima riga è una voce, anche se sembra dare dei nomi")}},
         {{QStringLiteral("fields"), QStringLiteral("INGLESE,TRADUZIONE")}}},
        {QStringLiteral("export"),
         {QStringLiteral("FILE.eng"), QStringLiteral("USCITA.csv|.tsv|.kvtml|.apkg")},
         QStringLiteral("esporta il vocabolario per altri programmi"),
         runExportMode,
         {{QStringLiteral("csv-semicolon"),
           QStringLiteral("CSV con \";\" e BOM, come lo apre un foglio di calcolo italiano")}}},
        {QStringLiteral("voices"),
         {},
         QStringLiteral("elenca le voci: nome, descrizione, predefinita o non disponibile"),
         runVoicesMode},
        {QStringLiteral("speak"),
         {QStringLiteral("TESTO")},
         QStringLiteral("scrive TESTO detto dalla voce (predefinita: kal16) alla velocità S\n"
                        "in percento (50-150, predefinita 100) in un file WAV a 16 kHz, mono, "
                        "16 bit"),
         runSpeakMode,
         {},
         {{QStringLiteral("voice"), QStringLiteral("NOME"), false},
          {QStringLiteral("speed"), QStringLiteral("S"), false},
          {QStringLiteral("wav"), QStringLiteral("USCITA.wav"), true}}},
        {QStringLiteral("due"),
         {QStringLiteral("FILE.eng")},
         QStringLiteral("le parole da ripassare oggi e le date dei prossimi ripassi"),
         runDueMode},
        {QStringLiteral("pdf"),
         {QStringLiteral("elenco|verifica|schede|progressi"), QStringLiteral("FILE.eng"),
          QStringLiteral("USCITA.pdf")},
         QStringLiteral("scrive in un PDF (A4) l'elenco delle parole, una verifica scritta con le\n"
                        "soluzioni, le schede da piegare o i progressi, delle lezioni L (per\n"
                        "esempio 1,3-5; predefinite tutte); la verifica mostra l'inglese,\n"
                        "la traduzione o l'uno e l'altra a caso secondo --direction\n"
                        "(predefinito from-english)"),
         runPdfMode,
         {},
         {{QStringLiteral("lessons"), QStringLiteral("L"), false},
          {QStringLiteral("direction"), QStringLiteral("from-english|to-english|mixed"), false}},
         true},
    };
    return modes;
}

QString UsageText() {
    // Descriptions may hold line breaks; each following line gets the same six spaces as the
    // first.
    auto indented = [](const QString& text) {
        return QStringLiteral("      ") +
               QString(text).replace(QLatin1Char('\n'), QStringLiteral("\n      "));
    };
    QString text = QStringLiteral("Uso:\n"
                                  "  quarvelo [FILE.eng]\n"
                                  "      apre il programma, con il vocabolario indicato\n");
    for (const CommandLineMode& mode : CommandLineModes()) {
        text += QStringLiteral("  quarvelo --%1\n").arg(modeSynopsis(mode));
        text += indented(mode.description) + QLatin1Char('\n');
        for (const CommandLineSwitch& s : mode.switches)
            text +=
                indented(QStringLiteral("--%1: %2").arg(s.name, s.description)) + QLatin1Char('\n');
    }
    text += QStringLiteral("  quarvelo --help\n"
                           "      mostra questo testo\n"
                           "  quarvelo --version\n"
                           "      mostra la versione del programma\n"
                           "Stato di uscita: 0 nessuna riga rifiutata, 1 alcune righe rifiutate,\n"
                           "2 file non letto o non scritto, o argomenti sbagliati.");
    return text;
}

// Registers every known name, parses, then checks from the general to the particular: help and
// version, a single mode, switches and options that suit it, and last the number of arguments. The
// first mistake found is the one reported. Without a mode, the line describes the window to open.
CommandLine ParseCommandLine(const QStringList& args) {
    QCommandLineParser parser;
    // Qt's own options are written with one dash (-style fusion); so may ours be.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Each switch, and the modes that take it.
    QMap<QString, QStringList> switchModes;
    for (const CommandLineMode& mode : CommandLineModes()) {
        parser.addOption(QCommandLineOption(mode.name));
        for (const CommandLineSwitch& s : mode.switches) {
            // The parser accepts a name only once, so a switch shared by modes is added the first
            // time, while each mode is still recorded below.
            if (!switchModes.contains(s.name))
                parser.addOption(QCommandLineOption(s.name));
            switchModes[s.name] << dashed(mode.name);
        }
    }
    for (const CommandLineModeOption& o : modeOptions()) {
        QCommandLineOption option(o.name);
        // It is the value name that makes the parser expect a value after the option.
        option.setValueName(o.valueName);
        parser.addOption(option);
    }
    for (const QString& name : kQtValueOptions) {
        QCommandLineOption option(name);
        // Without a value name, "fusion" in "-style fusion" would be left as a positional argument
        // and taken for the vocabulary to open.
        option.setValueName(QStringLiteral("VALORE"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : kQtFlagOptions) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // Parsing takes the first item for the program's name, so an empty list returns a default
    // CommandLine instead.
    if (args.isEmpty())
        return {};
    if (!parser.parse(args))
        return wrong(parseError(parser, args));
    // Help comes before the checks on modes, so "--check --help" shows the text although the file
    // is missing. An unknown option has already failed in parse() and wins over help.
    if (parser.isSet(help)) {
        CommandLine line;
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (parser.isSet(version)) {
        CommandLine line;
        line.action = CommandLine::Action::Version;
        return line;
    }

    const QStringList positional = parser.positionalArguments();
    const CommandLineMode* chosen = nullptr;
    for (const CommandLineMode& mode : CommandLineModes()) {
        if (!parser.isSet(mode.name))
            continue;
        // "--check --due a.eng" stops here, naming both modes in the order of the table, not in
        // the order typed.
        if (chosen)
            return wrong(
                QStringLiteral("--%1 e --%2 non vanno insieme").arg(chosen->name, mode.name));
        chosen = &mode;
    }
    QStringList switches;
    for (auto it = switchModes.cbegin(); it != switchModes.cend(); ++it) {
        if (!parser.isSet(it.key()))
            continue;
        // A switch needs a mode that lists it: "--export a.eng b.csv --header" is refused with
        // "--header vale solo con --import", and so is --header with no mode at all.
        if (!chosen || !it.value().contains(dashed(chosen->name)))
            return wrong(QStringLiteral("--%1 vale solo con %2")
                             .arg(it.key(), it.value().join(QStringLiteral(" o "))));
        switches << it.key();
    }
    // A switch and its "no-" twin exclude each other by name alone: for "header" the list is
    // searched for "no-header". A new pair named this way is covered without further code.
    for (const QString& s : std::as_const(switches)) {
        if (switches.contains(QStringLiteral("no-") + s))
            return wrong(QStringLiteral("--%1 e --no-%1 non vanno insieme").arg(s));
    }
    // The same rule for options with a value, which are not in switchModes: "--check a.eng --voice
    // kal16" is refused because only speak takes --voice.
    for (const CommandLineModeOption& o : modeOptions())
        if (parser.isSet(o.name) && !optionOf(chosen, o.name))
            return wrong(QStringLiteral("%1 va solo con %2")
                             .arg(writtenAs(args, o.name), modesTaking(o.name)));
    if (chosen) {
        // An empty argument, as an unset shell variable in quotes gives, is refused like a missing
        // one. A mode without valueNames, such as voices, accepts no argument.
        if (positional.size() != chosen->valueNames.size() || positional.contains(QString()))
            return wrong(argumentsWanted(*chosen));
        CommandLine line;
        line.action = CommandLine::Action::Mode;
        line.mode = chosen;
        line.values = positional;
        line.switches = switches;
        // Goes through the options in table order, not in the order typed, so that each has a
        // fixed place after the arguments.
        for (const CommandLineModeOption& o : chosen->options) {
            if (o.required && !parser.isSet(o.name))
                return wrong(
                    QStringLiteral("--%1 vuole --%2 %3").arg(chosen->name, o.name, o.valueName));
            // values() returns every occurrence, which lets a repeated option be refused instead
            // of one value silently winning.
            const QStringList given = parser.values(o.name);
            if (given.size() > 1)
                return wrong(QStringLiteral("--%1 una volta sola").arg(o.name));
            // An option left out still adds an empty string; skipping it would shift the later
            // ones into the wrong place.
            line.values << given.value(0);
        }
        return line;
    }

    if (positional.size() > 1)
        return wrong(QStringLiteral("un solo vocabolario alla volta: %1")
                         .arg(positional.join(QLatin1Char(' '))));
    CommandLine line;
    // Without an argument value(0) gives an empty name, so no file is asked for.
    line.fileToOpen = positional.value(0);
    line.platform = parser.value(QStringLiteral("platform"));
    line.display = parser.value(QStringLiteral("display"));
    return line;
}

// Returns the exit status. For a mode, line.mode has to be set, as ParseCommandLine does together
// with the action.
int RunCommandLine(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Help:
        // Help that was asked for goes to stdout with status AllDone; the same text after a
        // mistake goes to stderr with NothingDone.
        WriteBytes(stdout, (UsageText() + QLatin1Char('\n')).toUtf8());
        return AllDone;
    case CommandLine::Action::Version:
        WriteBytes(stdout, QByteArrayLiteral("Quarvelo " QUARVELO_VERSION "\n"));
        return AllDone;
    case CommandLine::Action::Mode:
        return line.mode->run(line.values, line.switches);
    // Both leave the switch to print the usage; OpenWindow has nothing to run here, and with an
    // empty error no reason is printed before it.
    case CommandLine::Action::WrongUsage:
    case CommandLine::Action::OpenWindow:
        break;
    }
    if (!line.error.isEmpty())
        PrintError(QStringLiteral("quarvelo: ") + line.error);
    PrintError(UsageText());
    return NothingDone;
}
