// Feeds arbitrary bytes to the reader of the memory of the words. Whatever it kept must be
// written as a file that reads back without a problem and writes again to the same bytes.

#include "core/wordmemory.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    WordMemory memory;
    memory.setUtcOffset(3600);
    QStringList problems;
    memory.parse(bytes, problems);
    const QByteArray written = memory.format();

    WordMemory again;
    again.setUtcOffset(3600);
    QStringList none;
    require(again.parse(written, none));
    require(none.isEmpty());
    require(again.size() == memory.size());
    require(again.format() == written);
    return 0;
}
