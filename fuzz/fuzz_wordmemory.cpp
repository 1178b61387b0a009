// Feeds arbitrary bytes to the reader of the memory of the words, as held and as found on the
// disk. The input is two files, split at the first "\f\f": the first is read as the memory a
// window holds, the second is the file beside the vocabulary. Whatever was kept must be
// written as a file that reads back without a problem and writes again to the same bytes; a
// save must either put every word held, and every word of the file on the disk, in the file,
// or leave that file as it was and set the words held aside beside it.

#include "core/wordmemory.h"
#include "fuzzinput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every word of `part` is in `whole`, with all its reviews.
bool holdsAll(const WordMemory& whole, const WordMemory& part) {
    for (int i = 0; i < part.size(); ++i) {
        const WordRecord& w = part.word(i);
        const int at = whole.indexOf(w.english, w.myLanguage);
        if (at < 0)
            return false;
        for (const Review& r : w.reviews)
            if (!whole.word(at).reviews.contains(r))
                return false;
    }
    return true;
}

void roundTrip(const WordMemory& memory) {
    const QByteArray written = memory.format();
    WordMemory again;
    again.setUtcOffset(3600);
    QStringList none;
    require(again.parse(written, none));
    require(again.size() == memory.size());
    require(again.format() == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const qsizetype split = bytes.indexOf("\f\f");
    const QByteArray held = split < 0 ? bytes : bytes.left(split);
    const QByteArray onDisk = split < 0 ? QByteArray() : bytes.mid(split + 2);

    WordMemory memory;
    memory.setUtcOffset(3600);
    QStringList problems;
    memory.parse(held, problems);
    roundTrip(memory);
    if (split < 0)
        return 0;

    static QTemporaryDir dir;
    const QString vocabulary = dir.filePath(QStringLiteral("lista.eng"));
    const QString file = WordMemory::PathFor(vocabulary);
    for (const QString& aside : WordMemory::SetAsidePaths(file))
        QFile::remove(aside);
    require(writeAll(file, onDisk));

    WordMemory disk;
    disk.setUtcOffset(3600);
    QStringList diskProblems;
    const bool diskReadable = disk.parse(onDisk, diskProblems);

    QString error;
    const bool saved = memory.save(vocabulary, error);
    if (!saved) {
        // Only a file that is not a memory file of this version is refused; it stays, and
        // what was held waits beside it.
        require(!diskReadable);
        require(readAll(file) == onDisk);
        const QStringList aside = WordMemory::SetAsidePaths(file);
        require(aside.size() == 1);
        WordMemory setAside;
        setAside.setUtcOffset(3600);
        QStringList none;
        require(setAside.parse(readAll(aside.first()), none));
        require(holdsAll(setAside, memory));
        return 0;
    }
    require(diskReadable);
    WordMemory reread;
    reread.setUtcOffset(3600);
    QStringList rereadProblems;
    require(reread.load(vocabulary, rereadProblems, error));
    require(reread.size() == memory.size());
    require(holdsAll(reread, memory));
    require(holdsAll(reread, disk));
    // What could not be read is still there, as it was.
    require(reread.unreadableLines() == disk.unreadableLines());
    roundTrip(reread);
    return 0;
}
