#include "core/versionhistory.h"

#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace {
// "000042-w.eng": numbered in the order they were seen, never by the clock, which two
// computers do not agree on and which may go back.
const QRegularExpression& versionName() {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{6})-([rw])\.eng$)"));
    return re;
}

QByteArray readAll(const QString& path) {
    QByteArray bytes;
    QString reason;
    ReadWholeFile(path, kMaxEngFileBytes, bytes, reason);
    return bytes;
}

// The texts alone begin with a mark of their own, so that they are never taken for a whole entry.
QString entryKey(const VocabularyEntry& e, bool textsOnly = false) {
    if (textsOnly)
        return QLatin1Char('\x1e') + e.english + QLatin1Char('\x1f') + e.myLanguage;
    return e.lesson + QLatin1Char('\x1f') + e.criticalFlag + QLatin1Char('\x1f') + e.english +
           QLatin1Char('\x1f') + e.myLanguage;
}

// Every entry counted, with its lesson and mark or by its texts alone.
QHash<QString, int> tally(const QByteArray& bytes, bool textsOnly = false) {
    QHash<QString, int> counts;
    for (const VocabularyEntry& e : ParseEngBytes(bytes).entries)
        ++counts[entryKey(e, textsOnly)];
    return counts;
}

// Whether `later` shows an entry that `version` added to `before` (or changed: a lesson or a
// mark) and that no version from elsewhere ever held: a change made on this computer, which
// the other could only have from `version` or a later one. Changes that came from the other
// computer prove nothing.
bool showsOwnChanges(const QByteArray& before, const QByteArray& version, const QByteArray& later,
                     const QSet<QString>& fromElsewhere) {
    const QHash<QString, int> b = tally(before), v = tally(version), l = tally(later);
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        const int was = b.value(it.key());
        if (it.value() > was && l.value(it.key()) > was && !fromElsewhere.contains(it.key()))
            return true;
    }
    // A word added here shows by its texts, whatever lesson or mark it has taken since.
    const QHash<QString, int> bt = tally(before, true), vt = tally(version, true),
                              lt = tally(later, true);
    for (auto it = vt.cbegin(); it != vt.cend(); ++it) {
        const int was = bt.value(it.key());
        if (it.value() > was && lt.value(it.key()) > was && !fromElsewhere.contains(it.key()))
            return true;
    }
    return false;
}
} // namespace

VersionHistory::VersionHistory(QString folder) : m_folder(std::move(folder)) {}

QVector<VersionHistory::Version> VersionHistory::versions() const {
    QVector<Version> found;
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.eng")}, QDir::Files, QDir::Name)) {
        const auto m = versionName().match(name);
        if (m.hasMatch())
            found.append({dir.filePath(name), m.captured(2) == QLatin1String("w")});
    }
    return found;
}

bool VersionHistory::noteRead(const QByteArray& bytes) {
    return note(bytes, false);
}

bool VersionHistory::noteWritten(const QByteArray& bytes) {
    return note(bytes, true);
}

bool VersionHistory::note(const QByteArray& bytes, bool writtenHere) {
    if (m_folder.isEmpty())
        return false;
    QVector<Version> all = versions();
    // A version read back that was written here stays ours; one seen again is the newest.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        if (QFileInfo(all[i].path).size() != bytes.size() || readAll(all[i].path) != bytes)
            continue;
        writtenHere = writtenHere || all[i].writtenHere;
        if (i == all.size() - 1 && all[i].writtenHere == writtenHere)
            return true;
        QFile::remove(all[i].path);
        all.removeAt(i);
        break;
    }
    if (!MakePrivateFolders(m_folder))
        return false;
    int next = 1;
    if (!all.isEmpty())
        next = versionName().match(QFileInfo(all.back().path).fileName()).captured(1).toInt() + 1;
    const QString path = QDir(m_folder).filePath(QStringLiteral("%1-%2.eng")
                                                     .arg(next, 6, 10, QLatin1Char('0'))
                                                     .arg(writtenHere ? 'w' : 'r'));
    // Only a guide for later merges, written on every open and save: not synced to the disk
    // as the files themselves are, but never left half-written either.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    all.append({path, writtenHere});
    for (qsizetype i = 0; i + kKept < all.size(); ++i)
        QFile::remove(all[i].path);
    return true;
}

QByteArray VersionHistory::baseFor(const QByteArray& one, const QByteArray& two) const {
    const QVector<Version> all = versions();
    QVector<QByteArray> bytes;
    bytes.reserve(all.size());
    for (const Version& v : all)
        bytes.append(readAll(v.path));
    // The newest of the two that was written here; the other one came from elsewhere.
    qsizetype own = -1;
    QByteArray other;
    for (qsizetype i = all.size() - 1; i >= 0 && own < 0; --i) {
        if (!all[i].writtenHere)
            continue;
        if (bytes[i] == one) {
            own = i;
            other = two;
        } else if (bytes[i] == two) {
            own = i;
            other = one;
        }
    }
    if (own < 0) {
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (bytes[i] != one && bytes[i] != two)
                return bytes[i];
        return {};
    }
    QSet<QString> fromElsewhere;
    // The two themselves are left out: what the other side shows now is what is asked.
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].writtenHere || bytes[i] == one || bytes[i] == two)
            continue;
        for (const bool textsOnly : {false, true}) {
            const QHash<QString, int> t = tally(bytes[i], textsOnly);
            for (auto it = t.cbegin(); it != t.cend(); ++it)
                fromElsewhere.insert(it.key());
        }
    }
    for (qsizetype i = own - 1; i >= 0; --i) {
        if (bytes[i] == one || bytes[i] == two)
            continue;
        // A version that came from elsewhere was there; one written here, if the other side
        // shows what this computer changed in it.
        if (!all[i].writtenHere || i == 0 ||
            showsOwnChanges(bytes[i - 1], bytes[i], other, fromElsewhere))
            return bytes[i];
    }
    return {};
}

QByteArray VersionHistory::overwritten(const QByteArray& file) const {
    const QVector<Version> all = versions();
    if (all.size() < 2 || !all.back().writtenHere)
        return {};
    const QByteArray last = readAll(all.back().path);
    if (last.isEmpty() || last == file)
        return {};
    QSet<QString> fromElsewhere;
    for (qsizetype i = 0; i + 1 < all.size(); ++i) {
        if (all[i].writtenHere)
            continue;
        const QByteArray seen = readAll(all[i].path);
        for (const bool textsOnly : {false, true}) {
            const QHash<QString, int> t = tally(seen, textsOnly);
            for (auto it = t.cbegin(); it != t.cend(); ++it)
                fromElsewhere.insert(it.key());
        }
    }
    const QByteArray before = readAll(all[all.size() - 2].path);
    return showsOwnChanges(before, last, file, fromElsewhere) ? QByteArray() : last;
}
