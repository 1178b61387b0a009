// --pdf as a student or a teacher runs it, without a display: what pdftotext reads back from
// each kind of print of the sample vocabulary, where long texts go, and what is refused.

#include "core/engreader.h"
#include "core/wordmemory.h"
#include "support/fixtures.h"
#include "support/programrun.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Runs the program with --pdf and reads the result back through the external tools pdftotext and
// pdffonts, comparing its words with those of the vocabulary itself. The helpers reduce a PDF to
// pages, drop the lines the print adds by itself and split the rest into words; the vocabulary's
// texts go through the same word splitter, so both sides lose numbers and spacing alike. Raw
// reading keeps the drawing order, which lets the tests check order and repetition as well as
// presence. The sample is only read or copied, and the prints go to temporary directories.
const QString kSample = QStringLiteral(QUARVELO_SOURCE_DIR "/examples/esempio.eng");

// The pages of a PDF as pdftotext reads them, in the order the texts were drawn.
QStringList pdfPages(const QString& pdf, const QStringList& options = {QStringLiteral("-raw")}) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    // An empty list stands for a tool that is missing, too slow or failing.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages give three pieces, the last one
    // blank. Only that last piece goes; a blank page in the middle still counts.
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines every page has, and those of each kind that are the print's own words.
const QList<QRegularExpression>& furniture() {
    // Built once, on the first call. The patterns are tried on single trimmed lines, and those
    // without a closing $ accept whatever follows, so a vocabulary text printed as a line starting
    // with "Scrivi " would vanish from the words compared.
    static const QList<QRegularExpression> lines = [] {
        QList<QRegularExpression> all;
        for (const char* pattern : {"^(Elenco|Verifica|Schede|Progressi) · .+ · .+ \\d{4}( · .*)?$",
                                    "^Pagina \\d+ di \\d+$",
                                    "^INGLESE (ITALIANO|MIA LINGUA)$",
                                    "^parola critica$",
                                    "^Lezione \\d+$",
                                    "^Punteggio$",
                                    "^/ \\d+$",
                                    "^Nome Classe Data$",
                                    "^Scrivi ",
                                    "^Soluzioni$",
                                    "^Storia delle prove$",
                                    "^Risult.Prova 'Cs'$",
                                    "^Prove, dalla prima all'ultima$",
                                    "^Prove: \\d+; ",
                                    "^Ripassi dei prossimi giorni$",
                                    "^oggi( \\+\\d+)*$",
                                    "^Nei prossimi \\d+ giorni: ",
                                    "^Le parole più difficili$",
                                    "^Inglese ITALIANO Lez. Ripassi Errori Ricordo$",
                                    "^Studente: "})
            all << QRegularExpression(QString::fromUtf8(pattern));
        return all;
    }();
    return lines;
}

// Numbers (of questions, of the table, of the charts' scales) are no entry's words.
bool isNumber(const QString& word) {
    // Matches 12, 12., +3, 1,5 and 50%, but not 3a or a lone sign.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+([.,]\\d+)?[.%]?$"));
    return number.match(word).hasMatch();
}

// Runs of whitespace count as one break and an empty text gives no words, so a text wrapped
// between words gives the same result as one on a single line.
QStringList wordsOf(const QString& text) {
    QStringList words;
    for (const QString& w :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (!isNumber(w))
            words << w;
    return words;
}

// The words of the pages less the print's own lines.
QStringList entryWordsOf(const QStringList& pages) {
    QStringList words;
    for (const QString& page : pages)
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            // Trimmed first because the patterns are anchored at the start of the line.
            const QString bare = line.trimmed();
            const bool own = std::any_of(
                furniture().begin(), furniture().end(),
                [&](const QRegularExpression& re) { return re.match(bare).hasMatch(); });
            if (!own)
                words += wordsOf(bare);
        }
    return words;
}

// An empty lesson list means all lessons. Entries keep the order of the file, not the order in
// which the lessons are listed, and a failed read gives an empty list.
QVector<VocabularyEntry> sampleEntries(const QList<int>& lessons) {
    EngReadResult read;
    QString error;
    if (!ReadEngFile(kSample, read, error))
        return {};
    QVector<VocabularyEntry> chosen;
    for (const VocabularyEntry& e : read.entries)
        if (lessons.isEmpty() || lessons.contains(e.lessonNumber()))
            chosen << e;
    return chosen;
}

// Looks for the heading as a whole line, so the word inside a longer line does not count.
bool isKeyPage(const QString& page) {
    return page.split(QLatin1Char('\n')).contains(QStringLiteral("Soluzioni"));
}

// Whether the fonts of the PDF are all embedded, as pdffonts lists them.
bool fontsEmbedded(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdffonts"), {pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return false;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    int fonts = 0;
    // The first two lines are the column titles and the dashes under them.
    for (const QString& line : lines.mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        // Counted from the end because a type such as CID TrueType is two words. In "X CID
        // TrueType Identity-H yes yes yes 5 0" there are nine parts, and index 9 - 5 = 4 is emb.
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // name type... encoding emb sub uni id gen: "emb" is the fifth from the end.
        if (f.size() < 6 || f.at(f.size() - 5) != QLatin1String("yes"))
            return false;
        ++fonts;
    }
    // A PDF that lists no font at all counts as a failure.
    return fonts > 0;
}
} // namespace

class TstCommandLinePdf : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

    // The sample copied into the folder, so that nothing is written beside the checkout's.
    QString sampleCopy() {
        const QString copy = at(QStringLiteral("esempio.eng"));
        // Copied on the first call and reused by later ones.
        if (!QFile::exists(copy))
            QFile::copy(kSample, copy);
        return copy;
    }

    TextRun makePdf(const QStringList& arguments) {
        return AsText(
            runProgram(QStringList{QStringLiteral("--pdf")} + arguments, withoutDisplay()));
    }

private slots:
    void printsEveryChosenEntryOnceInOrder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("lessons");
        QTest::newRow("list, every lesson") << "elenco" << QStringList{} << QList<int>{};
        // The list of numbers spells out what the --lessons text means, range included, because
        // the expected words are chosen by it; the two must be changed together.
        QTest::newRow("list, lessons 2,5-7")
            << "elenco" << QStringList{"--lessons", "2,5-7"} << QList<int>{2, 5, 6, 7};
        QTest::newRow("cards, every lesson") << "schede" << QStringList{} << QList<int>{};
        QTest::newRow("cards, lesson 20")
            << "schede" << QStringList{"--lessons", "20"} << QList<int>{20};
    }
    void printsEveryChosenEntryOnceInOrder() {
        QFETCH(QString, kind);
        QFETCH(QStringList, options);
        QFETCH(QList<int>, lessons);
        const QString out = at(kind + QStringLiteral(".pdf"));
        const TextRun run = makePdf(QStringList{kind, sampleCopy(), out} + options);
        QCOMPARE(run.exitCode, 0);
        const QStringList pages = pdfPages(out);
        QVERIFY(!pages.isEmpty());
        // The page count the program reports must agree with what pdftotext finds.
        QVERIFY(run.err.startsWith(
            QStringLiteral("Pagine scritte in %1: %2").arg(out).arg(pages.size())));
        QStringList expected;
        const QVector<VocabularyEntry> entries = sampleEntries(lessons);
        QVERIFY(!entries.isEmpty());
        for (const VocabularyEntry& e : entries)
            expected << wordsOf(e.english) << wordsOf(e.myLanguage);
        // Compared as whole lists, so a word missing, doubled or out of place fails.
        QCOMPARE(entryWordsOf(pages), expected);
        // Ten cards go on a page, rounded up: 10 entries give 19 / 10 = 1 page, 11 give 20 / 10 =
        // 2.
        if (kind == QLatin1String("schede"))
            QCOMPARE(pages.size(), int((entries.size() + 9) / 10));
        QVERIFY(fontsEmbedded(out));
    }

    // The questions show one side of each word, the key the other, numbered alike.
    void writtenTestShowsOneSideAndKeysTheOther_data() {
        QTest::addColumn<QString>("direction");
        QTest::newRow("from English") << "from-english";
        QTest::newRow("to English") << "to-english";
        QTest::newRow("mixed") << "mixed";
    }
    void writtenTestShowsOneSideAndKeysTheOther() {
        QFETCH(QString, direction);
        const QString out = at(QStringLiteral("verifica-%1.pdf").arg(direction));
        const TextRun run = makePdf(
            {"verifica", sampleCopy(), out, "--lessons", "1-4,20", "--direction", direction});
        QCOMPARE(run.exitCode, 0);
        const QStringList pages = pdfPages(out);
        QStringList questionPages, keyPages;
        // Once a page bears the key's heading, the pages after it belong to the key too, even if
        // they lack the heading themselves.
        for (const QString& page : pages)
            (isKeyPage(page) || !keyPages.isEmpty() ? keyPages : questionPages) << page;
        QVERIFY(!questionPages.isEmpty());
        QVERIFY(!keyPages.isEmpty());
        const QStringList questions = entryWordsOf(questionPages), key = entryWordsOf(keyPages);
        const QVector<VocabularyEntry> entries = sampleEntries({1, 2, 3, 4, 20});
        // The first page shows the score out of the number of entries asked.
        QVERIFY(pages.constFirst().contains(QStringLiteral("/ %1").arg(entries.size())));
        // Positions in the two word lists. They move forward entry by entry, by as many words as
        // that entry has on the side shown there.
        qsizetype q = 0, k = 0;
        int shownEnglish = 0;
        const auto follows = [](const QStringList& words, qsizetype at, const QStringList& part) {
            return words.mid(at, part.size()) == part;
        };
        for (const VocabularyEntry& e : entries) {
            const QStringList english = wordsOf(e.english), mine = wordsOf(e.myLanguage);
            // A one-way direction rules out the other branch, while mixed allows both. If both
            // fit, English counts as the side shown.
            const bool asked = direction != QLatin1String("to-english") &&
                               follows(questions, q, english) && follows(key, k, mine);
            const bool askedMine = direction != QLatin1String("from-english") &&
                                   follows(questions, q, mine) && follows(key, k, english);
            QVERIFY2(asked || askedMine, qPrintable(e.english));
            // For "to get up" against "alzarsi", asked from English, q moves by three and k by
            // one.
            q += asked ? english.size() : mine.size();
            k += asked ? mine.size() : english.size();
            shownEnglish += asked;
        }
        // Words left over in either list would belong to no entry.
        QCOMPARE(q, questions.size());
        QCOMPARE(k, key.size());
        if (direction == QLatin1String("mixed"))
            QVERIFY(shownEnglish > 0 && shownEnglish < entries.size());
    }

    // The hardest words of the sample under the student's name, the one least likely to be
    // remembered first, and the history's summary.
    void progressListsTheHardestWords() {
        // A folder of its own, since the memory and log written beside this copy would otherwise
        // lie next to the one the other tests share.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("esempio.eng"));
        QVERIFY(QFile::copy(kSample, path));
        const QVector<VocabularyEntry> lesson1 = sampleEntries({1});
        QVERIFY(lesson1.size() >= 3);
        WordMemory memory;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The three reviews have the same age, so only how they went can set the order: the second
        // word is hardest, then the third, then the first.
        memory.record(lesson1.at(0), {now - 3 * 86400, 0, 3, 10, 0, false}); // clean and quick
        memory.record(lesson1.at(1), {now - 3 * 86400, 0, 9, 10, 4, true});  // wrong keys, help
        memory.record(lesson1.at(2), {now - 3 * 86400, 0, 5, 10, 2, false}); // wrong keys, in time
        QString error;
        QVERIFY2(memory.save(path, error), qPrintable(error));
        // Two trials; the summary takes its last values from the second line, which ends in 1040
        // and 1.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("esempio.log")),
                          "29/12/2026;10:00:00;10:05:00;371;0; TUTTE;4;1012;0\r\n"
                          "29/12/2026;10:00:00;10:09:00;371;1; TUTTE;8;1040;1\r\n"));
        // The student's name reaches the program through the user's settings, which the child
        // process reads by itself; sync writes them out before the child starts.
        QSettings settings(QStringLiteral("Quarvelo"), QStringLiteral("Quarvelo"));
        settings.setValue(QStringLiteral("stampa/studente"), QStringLiteral("Anna Rossi"));
        settings.sync();

        const QString out = folder.filePath(QStringLiteral("progressi.pdf"));
        const TextRun made = makePdf({"progressi", path, out});
        // Removed before the first check, because a failing QCOMPARE returns at once and would
        // leave the name in the user's settings.
        settings.remove(QStringLiteral("stampa/studente"));
        QCOMPARE(made.exitCode, 0);
        const QStringList pages = pdfPages(out);
        // value(0) gives an empty string when there are no pages, so the check fails instead of
        // reading out of range.
        QVERIFY(pages.value(0).contains(QStringLiteral("Studente: Anna Rossi")));
        QVERIFY(pages.value(0).contains(
            QStringLiteral("Prove: 2; ultimo Risult.Prova: 1040; ultimo 'Cs': 1.")));
        QStringList expected;
        for (int i : {1, 2, 0})
            expected << wordsOf(lesson1.at(i).english) << wordsOf(lesson1.at(i).myLanguage);
        QCOMPARE(entryWordsOf(pages), expected);
    }

    // A long text takes more lines in its own cell, never the room of the one beside it.
    void longTextsWrapInTheirCells() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("lunghe.eng"));
        const QString longEnglish =
            QStringLiteral("aaaa aaaaaaa aaaaa aaaaaaaaa aaaaaa aaaaaaa aaaaa");
        // Fifty letters with no space offer no natural place to wrap.
        const QString longWord = QString(50, QLatin1Char('b'));
        QVERIFY(writeFile(path, QStringLiteral("@@ 1\r\n%1\r\n%2\r\n")
                                    .arg(dataLine("01  ", longEnglish, longWord),
                                         dataLine("01  ", longWord.left(49), longEnglish))
                                    .toLatin1()));
        for (const char* kind : {"elenco", "schede"}) {
            const QString out = folder.filePath(QString::fromLatin1(kind) + ".pdf");
            QCOMPARE(makePdf({kind, path, out}).exitCode, 0);
            const QStringList boxes = pdfPages(out, {QStringLiteral("-bbox")});
            QCOMPARE(boxes.size(), 1);
            // Every word of the left column ends before any of the right column begins.
            static const QRegularExpression word(
                QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                               "xMax=\"([\\d.]+)\"[^>]*>([ab]+)</word>"));
            double leftEnd = 0, rightStart = 1e9, pageEnd = 0;
            int letters = 0;
            const auto pageWidth = QRegularExpression(QStringLiteral("<page width=\"([\\d.]+)\""))
                                       .match(boxes.constFirst());
            QVERIFY(pageWidth.hasMatch());
            for (auto it = word.globalMatch(boxes.constFirst()); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // The heading's words lie in the top margin's band.
                if (m.captured(2).toDouble() < 60)
                    continue;
                const double left = m.captured(1).toDouble(), right = m.captured(3).toDouble();
                // A word belongs to the left column if it starts before the middle of the page
                // plus five points, about 302.5 on A4.
                const bool english = left < pageWidth.captured(1).toDouble() / 2 + 5;
                (english ? leftEnd : pageEnd) = std::max(english ? leftEnd : pageEnd, right);
                if (!english)
                    rightStart = std::min(rightStart, left);
                // Letters are counted, not words, since a broken word comes back as several
                // pieces.
                letters += int(m.captured(4).size());
            }
            QVERIFY2(leftEnd < rightStart, kind);
            // Inside the 15 mm margin of A4 (595 points wide).
            QVERIFY2(pageEnd <= pageWidth.captured(1).toDouble() - 42, kind);
            // The long text has 43 letters a and is printed twice; with 50 and 49 letters b that
            // makes 185. Fewer would mean text cut off.
            QCOMPARE(letters, 2 * longEnglish.count(QLatin1Char('a')) + 50 + 49);
        }
    }

    void refusesWhatItCannotDo_data() {
        QTest::addColumn<QStringList>("arguments");
        // IN and out.pdf are placeholders: the test puts real paths in their place in the
        // arguments, and does the same for IN in the expected reason.
        QTest::addColumn<QString>("reason"); // how stderr begins
        QTest::newRow("unknown kind") << QStringList{"lista", "IN", "out.pdf"}
                                      << "quarvelo: tipo di stampa sconosciuto: lista";
        // Becomes lista.pdf.log, so having .pdf inside the name is not enough.
        QTest::newRow("not a PDF name") << QStringList{"elenco", "IN", "IN.log"}
                                        << "quarvelo: il file di uscita deve finire con .pdf";
        QTest::newRow("lessons past 20")
            << QStringList{"elenco", "IN", "out.pdf", "--lessons", "3-21"}
            << "quarvelo: lezioni non valide: 3-21 (da 1 a 20)";
        QTest::newRow("lessons not a list")
            << QStringList{"elenco", "IN", "out.pdf", "--lessons", "tre"}
            << "quarvelo: lezioni non valide: tre (per esempio 1,3-5)";
        QTest::newRow("unknown direction")
            << QStringList{"verifica", "IN", "out.pdf", "--direction", "su"}
            << "quarvelo: verso sconosciuto: su";
        // The vocabulary holds lesson 2 alone, so lesson 1 is a valid choice with nothing in it.
        QTest::newRow("no entries in the lessons")
            << QStringList{"elenco", "IN", "out.pdf", "--lessons", "1", "--direction", "mixed"}
            << "quarvelo: nessuna voce nelle lezioni scelte";
        // The vocabulary's name ends in .pdf, so this gets past the check of the ending and
        // reaches the comparison of the two files.
        QTest::newRow("over the vocabulary itself")
            << QStringList{"elenco", "IN", "IN"} << "IN e IN sono lo stesso file";
    }
    void refusesWhatItCannotDo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // A vocabulary named as a PDF, of lesson 2 alone, and an older PDF beside it.
        const QString in = folder.filePath(QStringLiteral("lista.pdf"));
        const QByteArray vocabulary =
            QStringLiteral("@@ 1\r\n%1\r\n").arg(dataLine("02  ", "dog", "cane")).toLatin1();
        QVERIFY(writeFile(in, vocabulary));
        const QString out = folder.filePath(QStringLiteral("out.pdf"));
        QVERIFY(writeFile(out, "older"));
        // QFETCH gave a local copy, so the arguments can be changed in place without touching the
        // data row.
        for (QString& a : arguments) {
            a.replace(QStringLiteral("IN"), in);
            if (a == QLatin1String("out.pdf"))
                a = out;
        }
        reason.replace(QStringLiteral("IN"), in);
        const TextRun run = makePdf(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(reason), qPrintable(run.err));
        // A refusal must leave both files as they were, byte for byte, including a PDF from an
        // earlier run.
        QCOMPARE(readFile(in), vocabulary);
        QCOMPARE(readFile(out), QByteArray("older"));
    }
};

QTEST_GUILESS_MAIN(TstCommandLinePdf)
#include "tst_commandline_pdf.moc"
