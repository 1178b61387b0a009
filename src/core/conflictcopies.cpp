#include "core/conflictcopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Each engine puts its mark before the last extension, or at the end of a name without one.
const QRegularExpression& syncthingName() {
    static const QRegularExpression re(
        QStringLiteral(R"(^(.+?)((?:\.sync-conflict-(\d{8})-(\d{6})-([A-Z0-9]{7}))+)(\.[^.]*)?$)"));
    return re;
}

const QRegularExpression& nextcloudName() {
    // Newer clients put the user's name before the date.
    static const QRegularExpression re(QStringLiteral(
        R"(^(.+?) \(conflicted copy (?:(.+) )?(\d{4}-\d{2}-\d{2}) (\d{6})\)(\.[^.]*)?$)"));
    return re;
}

const QRegularExpression& dropboxName() {
    // A second copy of the same day gets a number: "(Marco's conflicted copy 2026-12-29 (1))".
    static const QRegularExpression re(QStringLiteral(
        R"(^(.+?) \((.+)['’]s conflicted copy (\d{4}-\d{2}-\d{2})(?: \(\d+\))?\)(\.[^.]*)?$)"));
    return re;
}

QDateTime timeOf(const QString& date, const QString& time, const QString& dateFormat) {
    const QDate d = QDate::fromString(date, dateFormat);
    const QTime t =
        time.isEmpty() ? QTime(0, 0) : QTime::fromString(time, QStringLiteral("HHmmss"));
    return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
}
} // namespace

std::optional<ConflictCopy> ConflictCopies::recognise(const QString& fileName) {
    ConflictCopy copy;
    QString name = fileName;
    bool found = false;
    // Copies of copies, possibly of two engines: the marks come off one by one.
    for (int round = 0; round < 8; ++round) {
        if (const auto m = syncthingName().match(name); m.hasMatch()) {
            if (!found) {
                copy.engine = ConflictCopy::Engine::Syncthing;
                // Of several marks the last is the newest conflict.
                const QString marks = m.captured(2);
                const qsizetype last = marks.lastIndexOf(QLatin1String(".sync-conflict-"));
                const QStringList parts = marks.mid(last + 15).split(QLatin1Char('-'));
                copy.when = timeOf(parts.value(0), parts.value(1), QStringLiteral("yyyyMMdd"));
                copy.who = parts.value(2);
            }
            name = m.captured(1) + m.captured(6);
        } else if (const auto m = nextcloudName().match(name); m.hasMatch()) {
            if (!found) {
                copy.engine = ConflictCopy::Engine::Nextcloud;
                copy.who = m.captured(2);
                copy.when = timeOf(m.captured(3), m.captured(4), QStringLiteral("yyyy-MM-dd"));
            }
            name = m.captured(1) + m.captured(5);
        } else if (const auto m = dropboxName().match(name); m.hasMatch()) {
            if (!found) {
                copy.engine = ConflictCopy::Engine::Dropbox;
                copy.who = m.captured(2);
                copy.when = timeOf(m.captured(3), QString(), QStringLiteral("yyyy-MM-dd"));
            }
            name = m.captured(1) + m.captured(4);
        } else {
            break;
        }
        found = true;
    }
    if (!found || name.isEmpty())
        return std::nullopt;
    copy.originalName = name;
    copy.path = fileName;
    return copy;
}

QVector<ConflictCopy> ConflictCopies::of(const QString& path) {
    const QFileInfo file(path);
    const QString original = file.fileName();
    QVector<ConflictCopy> copies;
    if (original.isEmpty())
        return copies;
    const QDir folder = file.dir();
    // Every engine's name begins with the file's own name up to its last extension.
    const qsizetype dot = original.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? original.left(dot) : original;
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name == original || !name.startsWith(stem))
            continue;
        std::optional<ConflictCopy> copy = recognise(name);
        if (!copy || copy->originalName != original)
            continue;
        copy->path = folder.filePath(name);
        copies.append(*copy);
    }
    return copies;
}
