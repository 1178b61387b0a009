#include "core/computertag.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace {
// Thirty bits in six letters of a case-blind alphabet without look-alikes (no 0, 1, 8, 9).
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz234567";
constexpr int kLength = 6;
// Set in every mark, so that no mark is zero.
constexpr quint32 kMarked = quint32(1) << 30;
} // namespace

quint32 ComputerTag::local() {
    static const quint32 tag = [] {
        // The machine id tells apart two computers that share a host name; the host name
        // tells apart two that were cloned from one image.
        return forName(QSysInfo::machineUniqueId() + '/' + QSysInfo::machineHostName().toUtf8());
    }();
    return tag;
}

quint32 ComputerTag::forName(const QByteArray& name) {
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha1);
    const quint32 bits = (quint32(quint8(hash[0])) << 24 | quint32(quint8(hash[1])) << 16 |
                          quint32(quint8(hash[2])) << 8 | quint32(quint8(hash[3]))) >>
                         2;
    return bits | kMarked;
}

QString ComputerTag::format(quint32 tag) {
    if (tag == 0)
        return {};
    QString text(kLength + 1, QLatin1Char('@'));
    for (int i = 0; i < kLength; ++i)
        text[kLength - i] = QLatin1Char(kLetters[(tag >> (5 * i)) & 31]);
    return text;
}

quint32 ComputerTag::parse(QByteArrayView text) {
    if (text.size() != kLength + 1 || text[0] != '@')
        return 0;
    quint32 tag = 0;
    for (int i = 1; i <= kLength; ++i) {
        const char* at = std::char_traits<char>::find(kLetters, 32, text[i]);
        if (!at)
            return 0;
        tag = tag << 5 | quint32(at - kLetters);
    }
    return tag | kMarked;
}
