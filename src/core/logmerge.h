#pragma once

#include <QByteArray>

// Two versions of a test log as one, for a log that two computers appended to before their
// folders met: the lines both begin with, then every line either added after them, each once.
// A line both added is the same line synced back, kept once; lines keep their bytes, and every
// line ends in CR LF. The result does not depend on which version comes first, so that two
// computers merging the same pair write the same file.
QByteArray MergeTestLogBytes(const QByteArray& a, const QByteArray& b);
