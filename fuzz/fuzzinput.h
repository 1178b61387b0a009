#pragma once

// What every fuzz target shares: the input as bytes, and a check that stops the run at once.

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

inline void require(bool condition) {
    if (!condition)
        std::abort();
}

inline QByteArray fuzzBytes(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}
