// The largest files the program reads, in the shapes that cost most: how long reading one
// takes and its peak memory, as megabytes and as a multiple of the file's size. Each run reads
// in a child process of its own, so that each peak is its own and a runaway one is stopped
// (at 4 GB) instead of taking the machine with it.

#include "core/engreader.h"
#include "core/importpreview.h"

#include <QByteArray>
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

void run(benchmark::State& state, const QByteArray& bytes, const char* name,
         void (*read)(const QString&)) {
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
        if (!measureInChild(path, read, m)) {
            state.SkipWithError("the reading failed or ran out of memory");
            return;
        }
        state.SetIterationTime(m.seconds);
        state.counters["file_MB"] = megabytes;
        state.counters["peak_MB"] = double(m.peakKb) / 1024;
        state.counters["peak_x_file"] = double(m.peakKb) / 1024 / megabytes;
    }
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
} // namespace

#define BIG_FILE(bench)                                                                            \
    BENCHMARK(bench)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
BIG_FILE(BM_CsvShortRows);
BIG_FILE(BM_CsvRefusedRows);
BIG_FILE(BM_CsvQuotedRows);
BIG_FILE(BM_EngBadLines);
BIG_FILE(BM_EngBadBracketLines);
BIG_FILE(BM_EngFullLines);
BIG_FILE(BM_KvtmlManyAttributes);
BIG_FILE(BM_KvtmlDeepNesting);
BIG_FILE(BM_KvtmlLongText);
BIG_FILE(BM_KvtmlManyEntries);
BIG_FILE(BM_KvtmlTinyEntries);
BENCHMARK_MAIN();
