// Import of the largest word list the vocabulary can hold, preview included: reading the
// bytes, guessing separator and encoding, splitting, the text rules on every row and the
// duplicate check against an open vocabulary.

#include "core/importpreview.h"
#include "core/vocabularyexport.h"

#include <benchmark/benchmark.h>

namespace {
QByteArray bigCsv(EngEncoding encoding) {
    QString text = QStringLiteral("Inglese;Italiano;Lezione;Critica\r\n");
    text.reserve(kMaxEntries * 60);
    for (int i = 0; i < kMaxEntries; ++i) {
        text += QStringLiteral("word number %1;").arg(i);
        // Some rows carry alternatives, which the text rules tidy; some need quotes.
        text += i % 5 == 0   ? QStringLiteral("parola(una,due) %1;").arg(i)
                : i % 7 == 0 ? QStringLiteral("\"città; \"\"n\"\" %1\";").arg(i)
                             : QStringLiteral("città %1;").arg(i);
        text += QString::number(i % 20 + 1) +
                (i % 3 == 0 ? QStringLiteral(";c\r\n") : QStringLiteral(";\r\n"));
    }
    if (encoding == EngEncoding::Utf8)
        return text.toUtf8();
    QByteArray bytes;
    EncodeEng(text, EngEncoding::Windows1252, bytes);
    return bytes;
}

void importPreview(benchmark::State& state, EngEncoding encoding) {
    const QByteArray bytes = bigCsv(encoding);
    const QVector<VocabularyEntry> open(200, VocabularyEntry{"01", " ", "word number 7", "x"});
    for (auto _ : state) {
        ImportPreview preview;
        QString error;
        preview.loadBytes(bytes, ImportFormat::Delimited, error, QStringLiteral("list.csv"));
        preview.setExisting(open);
        benchmark::DoNotOptimize(preview.rows().size());
        // The open vocabulary leaves room for all but 200 of them; those are refused.
        if (preview.rows().size() + preview.duplicateCount() + preview.refusalCount() !=
            kMaxEntries)
            state.SkipWithError("rows lost");
    }
}

void BM_ImportCsv32767_Windows1252(benchmark::State& state) {
    importPreview(state, EngEncoding::Windows1252);
}
void BM_ImportCsv32767_Utf8(benchmark::State& state) {
    importPreview(state, EngEncoding::Utf8);
}

void BM_ImportKvtml32767(benchmark::State& state) {
    QVector<VocabularyEntry> entries;
    for (int i = 0; i < kMaxEntries; ++i)
        entries.append({QStringLiteral("%1").arg(i % 20 + 1, 2, 10, QLatin1Char('0')),
                        i % 3 ? QStringLiteral(" ") : QStringLiteral("c"),
                        QStringLiteral("word %1").arg(i), QStringLiteral("parola %1").arg(i)});
    const QByteArray bytes = FormatExport(entries, 1, ExportFormat::Kvtml);
    for (auto _ : state) {
        ImportPreview preview;
        QString error;
        preview.loadBytes(bytes, ImportFormat::Kvtml, error);
        benchmark::DoNotOptimize(preview.rows().size());
    }
}
} // namespace

BENCHMARK(BM_ImportCsv32767_Windows1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv32767_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportKvtml32767)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
