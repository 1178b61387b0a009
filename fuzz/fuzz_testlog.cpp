// Feeds arbitrary bytes to the reader of the history of tests. Every line must split into
// nine fields that give the line back when joined again, and a line written from those
// fields must read back as the same nine fields.

#include "core/testlog.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const QStringList lines = DecodeTestLogLines(bytes);
    for (const QString& line : lines) {
        require(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        const QStringList fields = SplitTestLogLine(line);
        require(fields.size() == 9);
        // Missing separators come back as empty fields, so the join may only add them.
        const QString joined = fields.join(QLatin1Char(';'));
        require(joined.startsWith(line));
        require(joined.mid(line.size()).count(QLatin1Char(';')) == joined.size() - line.size());
        if (line.count(QLatin1Char(';')) >= 8)
            require(joined == line);
        // What the writer puts in a file is read back as the same line.
        const QStringList again = DecodeTestLogLines(line.toUtf8() + "\r\n");
        if (!line.isEmpty() && !line.startsWith(QChar(0xFEFF)))
            require(again == QStringList{line});
    }
    return 0;
}
