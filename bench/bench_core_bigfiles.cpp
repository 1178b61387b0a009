// The largest files the program reads, in the shapes that cost most: how long reading one
// takes and its peak memory, as megabytes and as a multiple of the file's size. Each run reads
// in a child process of its own, so that each peak is its own and a runaway one is stopped
// (at 4 GB) instead of taking the machine with it. The last ones run the program's --check
// and --import on such files. The goal for each: at most four times the file, under 3 s.

#include "core/engreader.h"
#include "core/importpreview.h"
#include "core/wordmemory.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The file: `head`, then `unit` over and over, then `tail`, `megabytes` in all (or just under).
QByteArray fileOf(int megabytes, const QByteArray& head, const QByteArray& unit,
                  const QByteArray& tail = {}) {
    const qsizetype size = qsizetype(megabytes) << 20;
    QByteArray bytes = head;
    bytes.reserve(size);
    while (bytes.size() + unit.size() + tail.size() <= size)
        bytes += unit;
    return bytes + tail;
}

// A field of /proc/self/status, in kilobytes.
long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

struct Measure {
    double seconds = 0;
    long peakKb = 0; // above what the process held before the reading
};

// Runs read(path) in a child process and returns what it cost; false when the child failed.
bool measureInChild(const QString& path, void (*read)(const QString&), Measure& out) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const rlimit limit{rlim_t(4) << 30, rlim_t(4) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        // The peak starts from what the child holds now.
        if (const int fd = ::open("/proc/self/clear_refs", O_WRONLY); fd >= 0) {
            [[maybe_unused]] const auto written = ::write(fd, "5", 1);
            ::close(fd);
        }
        const long before = statusKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        read(path);
        Measure m{timer.nsecsElapsed() / 1e9, statusKb("VmHWM:") - before};
        const bool sent = ::write(pipeFds[1], &m, sizeof m) == ssize_t(sizeof m);
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeFds[1]);
    const bool got = pid > 0 && ::read(pipeFds[0], &out, sizeof out) == ssize_t(sizeof out);
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program itself with the arguments, its output thrown away; its peak is the whole
// process's, the program's own start included.
bool measureProgram(const QStringList& arguments, Measure& out) {
    QList<QByteArray> args{QByteArray(QUARVELO_BINARY)};
    for (const QString& a : arguments)
        args << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return false;
    out = {timer.nsecsElapsed() / 1e9, usage.ru_maxrss};
    // 0 or 1: read, with or without refused lines; 2 is a refusal of the whole file.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

// Writes the file and reports on each measure `take` makes of it.
template <typename Take>
void run(benchmark::State& state, const QByteArray& bytes, const char* name, Take take) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    const double megabytes = double(bytes.size()) / (1 << 20);
    for (auto _ : state) {
        Measure m;
        if (!take(dir, path, m)) {
            state.SkipWithError("the reading failed or ran out of memory");
            return;
        }
        state.SetIterationTime(m.seconds);
        state.counters["file_MB"] = megabytes;
        state.counters["peak_MB"] = double(m.peakKb) / 1024;
        state.counters["peak_x_file"] = double(m.peakKb) / 1024 / megabytes;
    }
}

void run(benchmark::State& state, const QByteArray& bytes, const char* name,
         void (*read)(const QString&)) {
    run(state, bytes, name, [read](const QTemporaryDir&, const QString& path, Measure& m) {
        return measureInChild(path, read, m);
    });
}

// As --check reads a vocabulary, and as the window's Open does.
void readEng(const QString& path) {
    EngReadResult result;
    QString error;
    ReadEngFile(path, result, error);
    benchmark::DoNotOptimize(result.problemCount);
}

// As --import and the import dialog read a word list: the file and its preview.
void readImport(const QString& path) {
    ImportPreview preview;
    QString error;
    preview.loadFile(path, error);
    benchmark::DoNotOptimize(preview.refusalCount());
}

// As the window reads the memory of a vocabulary when it opens it ("NAME.ripasso" beside
// "NAME.eng").
void readMemory(const QString& path) {
    WordMemory memory;
    QStringList problems;
    QString error;
    QString vocabulary = path;
    vocabulary.replace(QStringLiteral(".ripasso"), QStringLiteral(".eng"));
    memory.load(vocabulary, problems, error);
    benchmark::DoNotOptimize(memory.size());
}

// And as a save does with it: read, add what the file has, write it again.
void saveMemory(const QString& path) {
    QString vocabulary = path;
    vocabulary.replace(QStringLiteral(".ripasso"), QStringLiteral(".eng"));
    WordMemory memory;
    QStringList problems;
    QString error;
    memory.load(vocabulary, problems, error);
    memory.record(
        {QStringLiteral("01"), QStringLiteral(" "), QStringLiteral("new"), QStringLiteral("nuova")},
        {1766400000, 0, 4, 10, 0, false});
    memory.save(vocabulary, error);
    benchmark::DoNotOptimize(memory.size());
}

const QByteArray kMemoryHead = "Quarvelo ripasso 1\n";
const QByteArray kReview = "2026-12-22T10:00:00Z I 4/10s 0e - bene";

// Lines of a memory file up to `megabytes`, each made by line(i).
template <typename Line> QByteArray memoryOf(int megabytes, Line line) {
    const qsizetype size = qsizetype(megabytes) << 20;
    QByteArray bytes = kMemoryHead;
    bytes.reserve(size);
    for (qint64 i = 0;; ++i) {
        const QByteArray next = line(i);
        if (bytes.size() + next.size() > size)
            break;
        bytes += next;
    }
    return bytes;
}

QByteArray distinctWordLine(qint64 i) {
    const QByteArray n = QByteArray::number(i);
    return "word" + n + "\tparola" + n + "\t2026-12-24\t2.31\t5.00\t" + kReview + "\n";
}

QByteArray sameWordLine(qint64 i) {
    // Each line a review of its own, a minute after the one before.
    char when[32];
    const qint64 secs = 1766397600 + 60 * i;
    const QDateTime t = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    std::snprintf(when, sizeof when, "%s", t.toString(Qt::ISODate).toLatin1().constData());
    return QByteArray("house\tcasa\t2026-12-24\t2.31\t5.00\t") + when + " I 4/10s 0e - bene\n";
}

void BM_MemoryUnreadableLines(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), kMemoryHead, "x\n"), "bad.ripasso", readMemory);
}
void BM_MemoryUnreadableReviews(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), kMemoryHead, "a\tb\t\t\t\t" + kReview + "\tx\n"),
        "reviews.ripasso", readMemory);
}
void BM_MemoryOneWordRepeated(benchmark::State& state) {
    run(state, memoryOf(int(state.range(0)), sameWordLine), "same.ripasso", readMemory);
}
void BM_MemoryDistinctWords(benchmark::State& state) {
    run(state, memoryOf(int(state.range(0)), distinctWordLine), "words.ripasso", readMemory);
}
void BM_MemoryWordsOfFiveReviews(benchmark::State& state) {
    // As a memory used for a while: each word reviewed several times.
    run(state,
        memoryOf(int(state.range(0)),
                 [](qint64 i) {
                     QByteArray line = distinctWordLine(i);
                     line.chop(1);
                     for (int r = 0; r < 4; ++r)
                         line += "\t2026-12-2" + QByteArray::number(3 + r) +
                                 "T10:00:00Z I 4/10s 0e - bene";
                     return line + '\n';
                 }),
        "reviewed.ripasso", readMemory);
}
void BM_MemoryLongText(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), kMemoryHead, "e", "\tb\t\t\t\t" + kReview + "\n"),
        "text.ripasso", readMemory);
}
void BM_MemorySaveDistinctWords(benchmark::State& state) {
    run(state, memoryOf(int(state.range(0)), distinctWordLine), "save.ripasso", saveMemory);
}
void BM_CsvOneRowOfCommas(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, ","), "commas.csv", readImport);
}

const QByteArray kKvtmlHead = "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\">\n<entries>\n";
const QByteArray kKvtmlTail = "</entries>\n</kvtml>\n";

void BM_CsvShortRows(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, "a,b\n"), "short.csv", readImport);
}
void BM_CsvRefusedRows(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, "a\n"), "refused.csv", readImport);
}
void BM_CsvQuotedRows(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, "\"a\"\"\",\"b\"x\n"), "quoted.csv", readImport);
}
void BM_EngBadLines(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, "00 \n"), "bad.eng", readEng);
}
void BM_EngBadBracketLines(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, "01   a(\r\n"), "brackets.eng", readEng);
}
void BM_EngFullLines(benchmark::State& state) {
    const QByteArray line = "01 c " + QByteArray(50, 'e') + QByteArray(50, 'i') + "\r\n";
    run(state, fileOf(int(state.range(0)), {}, line), "full.eng", readEng);
}
void BM_KvtmlManyAttributes(benchmark::State& state) {
    // One element of as many attributes as the file can hold: a0="" a1="" ...
    QByteArray bytes = kKvtmlHead + "<entry id=\"1\"";
    const qsizetype size = qsizetype(state.range(0)) << 20;
    for (int i = 0; bytes.size() < size - 64; ++i)
        bytes += " a" + QByteArray::number(i) + "=\"\"";
    run(state, bytes + "/>\n" + kKvtmlTail, "attributes.kvtml", readImport);
}
void BM_KvtmlDeepNesting(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), kKvtmlHead, "<a>"), "deep.kvtml", readImport);
}
void BM_KvtmlLongText(benchmark::State& state) {
    const QByteArray head = kKvtmlHead + "<entry id=\"1\"><translation id=\"0\"><text>";
    run(state,
        fileOf(int(state.range(0)), head, "a", "</text></translation></entry>\n" + kKvtmlTail),
        "text.kvtml", readImport);
}
void BM_KvtmlManyEntries(benchmark::State& state) {
    run(state,
        fileOf(int(state.range(0)), kKvtmlHead,
               "<entry id=\"e\"><translation id=\"0\"><text>a</text></translation>"
               "<translation id=\"1\"><text>b</text></translation></entry>\n",
               kKvtmlTail),
        "entries.kvtml", readImport);
}
void BM_KvtmlTinyEntries(benchmark::State& state) {
    // Every entry with an id of its own, so that none is a repetition of another.
    QByteArray bytes = kKvtmlHead;
    const qsizetype size = qsizetype(state.range(0)) << 20;
    bytes.reserve(size);
    for (int i = 0; bytes.size() < size - 64; ++i)
        bytes += "<entry id=\"" + QByteArray::number(i) + "\"/>";
    run(state, bytes + kKvtmlTail, "tiny.kvtml", readImport);
}
void BM_CsvLongLessonCell(benchmark::State& state) {
    // One row whose lesson cell is the whole file, as when a wrong column is taken for it.
    run(state, fileOf(int(state.range(0)), "Inglese,Italiano,Lezione\na,b,", "x"), "cell.csv",
        readImport);
}
void BM_CsvLongTextCell(benchmark::State& state) {
    // One text as long as the file, with a bracket that tidying would act on.
    run(state, fileOf(int(state.range(0)), "a,b(", "x", ")\n"), "text.csv", readImport);
}
void BM_CsvUtf16Rows(benchmark::State& state) {
    // As a spreadsheet saves "Unicode text": UTF-16 with a byte-order mark.
    run(state, fileOf(int(state.range(0)), "\xFF\xFE", QByteArray("a\0\t\0b\0\n\0", 8)),
        "unicode.txt", readImport);
}

// The two commands of the largest files, whole.
void BM_CheckCommandBadLines(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, "00 \n"), "bad.eng",
        [](const QTemporaryDir&, const QString& path, Measure& m) {
            return measureProgram({QStringLiteral("--check"), path}, m);
        });
}
void BM_ImportCommandShortRows(benchmark::State& state) {
    run(state, fileOf(int(state.range(0)), {}, "a,b\n"), "short.csv",
        [](const QTemporaryDir& dir, const QString& path, Measure& m) {
            const QString out = dir.filePath(QStringLiteral("out.eng"));
            QFile::remove(out);
            return measureProgram({QStringLiteral("--import"), path, out}, m);
        });
}
} // namespace

#define BIG_FILE(bench)                                                                            \
    BENCHMARK(bench)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
BIG_FILE(BM_CsvShortRows);
BIG_FILE(BM_CsvRefusedRows);
BIG_FILE(BM_CsvQuotedRows);
BIG_FILE(BM_CsvLongLessonCell);
BIG_FILE(BM_CsvLongTextCell);
BIG_FILE(BM_CsvUtf16Rows);
BIG_FILE(BM_EngBadLines);
BIG_FILE(BM_EngBadBracketLines);
BIG_FILE(BM_EngFullLines);
BIG_FILE(BM_KvtmlManyAttributes);
BIG_FILE(BM_KvtmlDeepNesting);
BIG_FILE(BM_KvtmlLongText);
BIG_FILE(BM_KvtmlManyEntries);
BIG_FILE(BM_KvtmlTinyEntries);
BIG_FILE(BM_CsvOneRowOfCommas);
BIG_FILE(BM_MemoryUnreadableLines);
BIG_FILE(BM_MemoryUnreadableReviews);
BIG_FILE(BM_MemoryOneWordRepeated);
BIG_FILE(BM_MemoryDistinctWords);
BIG_FILE(BM_MemoryWordsOfFiveReviews);
BIG_FILE(BM_MemoryLongText);
BIG_FILE(BM_MemorySaveDistinctWords);
BIG_FILE(BM_CheckCommandBadLines);
BIG_FILE(BM_ImportCommandShortRows);
BENCHMARK_MAIN();
