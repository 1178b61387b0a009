/*
 * Merges conflict copies back into a vocabulary's three files and records enough to do it again
 * later. mergeAll takes the memory, then the log, then the vocabulary: it reads the copies, merges
 * them in memory, writes the file and only afterwards hands each copy to putAway. The versions
 * folder links the calls: noteRead, noteWritten and noteMemoryWritten fill it between merges, and
 * mergeAll looks there for common bases and for content that a sync engine has covered. Copies
 * that were merged but could not be removed are remembered by the hash of their content, which
 * alreadyMerged checks before one is merged again.
 */
#include "core/conflictmerger.h"

#include "core/backupstore.h"
#include "core/engreader.h"
#include "core/engwriter.h"
#include "core/exchangingfilesystem.h"
#include "core/logmerge.h"
#include "core/testlog.h"
#include "core/versionhistory.h"
#include "core/wordmemory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
// Limit for the memory, the log and the conflict copies of all three files; the vocabulary itself
// is read under kMaxEngFileBytes. The product, 268435456, still fits the int in which it is
// computed.
constexpr qint64 kMaxCompanionBytes = 256 * 1024 * 1024;
// Lies in the merged copies folder and holds one hash per line, appended by putAway and searched
// by alreadyMerged.
const QString kMergedList = QStringLiteral("unite.txt");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The hash is 64 hexadecimal digits with no line break in them, so each one fits a line of the
// merged list.
QByteArray hashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Total over all words. mergeAll takes it before and after a merge, and the difference is what one
// copy brought: 120 and then 123 means 3 reviews added.
qint64 reviewCount(const WordMemory& memory) {
    qint64 n = 0;
    for (int i = 0; i < memory.size(); ++i)
        n += memory.word(i).reviews.size();
    return n;
}

// For comparisons and for keepUnseen, where a failed read is not worth a message: the result and
// the reason are dropped.
QByteArray readCopyOf(const QString& path) {
    QByteArray bytes;
    QString reason;
    ReadWholeFile(path, kMaxCompanionBytes, bytes, reason);
    return bytes;
}

// A last line without its line break counts too: "a\nb" and "a\nb\n" are both 2 lines, and empty
// bytes are 0.
qsizetype lineCount(const QByteArray& bytes) {
    qsizetype n = bytes.count('\n');
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        ++n;
    return n;
}

// Only 1 takes the singular; 0 takes the plural, as in "0 ripassi aggiunti".
QString counted(qint64 n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}
} // namespace

// The file system is held by reference and must outlive the merger.
ConflictMerger::ConflictMerger(QString backupRoot, FileSystem& fs)
    : m_backupRoot(std::move(backupRoot)), m_fs(fs) {}

// Goes by what lies beside the files, without reading it, so a copy that was merged but could not
// be removed is still listed here, while mergeAll passes over it.
QVector<ConflictCopy> ConflictMerger::copiesOf(const QString& vocabularyPath) {
    return ConflictCopies::of(vocabularyPath) +
           ConflictCopies::of(WordMemory::PathFor(vocabularyPath)) +
           ConflictCopies::of(TestLogPath(vocabularyPath));
}

bool ConflictMerger::hasCopies(const QString& vocabularyPath) {
    return !copiesOf(vocabularyPath).isEmpty();
}

// Gives the path alone; putAway makes the folder when it first needs it.
QString ConflictMerger::mergedCopiesFolder(const QString& vocabularyPath) const {
    return BackupStore(m_backupRoot).folderFor(vocabularyPath) + QStringLiteral("/conflitti");
}

// Shared by the VersionHistory of the vocabulary and by the last memory saved, which lies in it as
// a file of its own.
QString ConflictMerger::versionsFolder(const QString& vocabularyPath) const {
    return BackupStore(m_backupRoot).folderFor(vocabularyPath) + QStringLiteral("/versioni");
}

QString ConflictMerger::lastMemoryPath(const QString& vocabularyPath) const {
    return versionsFolder(vocabularyPath) + QStringLiteral("/ultimo.ripasso");
}

void ConflictMerger::noteMemoryWritten(const QString& vocabularyPath, const QByteArray& bytes) {
    const QString folder = versionsFolder(vocabularyPath);
    // Empty bytes must not replace the last good memory kept here, which may be the one place
    // where covered reviews survive.
    if (bytes.isEmpty() || !MakePrivateFolders(folder))
        return;
    // A guide for the next merge, as the versions beside it: not synced to the disk.
    QSaveFile file(lastMemoryPath(vocabularyPath));
    // Without the fallback, opening fails when no temporary file can be made beside the target,
    // instead of writing straight over the earlier copy.
    file.setDirectWriteFallback(false);
    // After a short write there is no commit: QSaveFile drops its temporary file and the earlier
    // copy stays whole.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

void ConflictMerger::noteRead(const QString& vocabularyPath, const QByteArray& bytes) {
    VersionHistory(versionsFolder(vocabularyPath)).noteRead(bytes);
}

void ConflictMerger::noteWritten(const QString& vocabularyPath, const QByteArray& bytes) {
    VersionHistory(versionsFolder(vocabularyPath)).noteWritten(bytes);
}

// A three-way merge: the version read is the base, the entries held are one side and the file now
// on disk is the other. Nothing is written here; the caller gets the merged entries.
QVector<VocabularyEntry> ConflictMerger::mergeReplaced(const QByteArray& read,
                                                       const QVector<VocabularyEntry>& held,
                                                       const QByteArray& onDisk,
                                                       const EntryMerge::Chooser& choose,
                                                       EntryMergeSummary* summary) {
    return EntryMerge::merge(ParseEngBytes(read).entries, held, ParseEngBytes(onDisk).entries,
                             choose, summary);
}

// Equal bytes settle it without parsing. Otherwise the parsed entries and the country code decide,
// so a difference in encoding alone does not count, while the same entries in another order do.
bool ConflictMerger::sameEntries(const QByteArray& read, const QByteArray& onDisk) {
    if (read == onDisk)
        return true;
    const EngReadResult a = ParseEngBytes(read), b = ParseEngBytes(onDisk);
    return a.entries == b.entries && a.countryCode == b.countryCode;
}

// Goes by content and not by name: a copy renamed since is still recognised, and new content under
// an old name is merged. No list means that nothing was noted. The empty piece after the last line
// break matches no hash.
bool ConflictMerger::alreadyMerged(const QString& vocabularyPath, const QByteArray& bytes) const {
    QFile list(mergedCopiesFolder(vocabularyPath) + QLatin1Char('/') + kMergedList);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    return list.readAll().split('\n').contains(hashOf(bytes));
}

// To be called once the merged file is safely written, because afterwards the copy is gone from
// beside it. It first tries to move the copy, then to write its bytes in the folder and unlink it.
// The hash is noted only if the copy stays behind; after a successful move or removal there is
// nothing left to recognise.
void ConflictMerger::putAway(const QString& vocabularyPath, const ConflictCopy& copy,
                             const QByteArray& bytes, Report& report) {
    const QString folder = mergedCopiesFolder(vocabularyPath);
    const QString name = QFileInfo(copy.path).fileName();
    const QString kept = folder + QLatin1Char('/') + name;
    QString reason;
    // Moved when the copies are on the same disk, which costs nothing; written there and
    // removed here otherwise.
    if (MakePrivateFolders(folder) && !QFileInfo::exists(kept) &&
        m_fs.rename(QFile::encodeName(copy.path).constData(),
                    QFile::encodeName(kept).constData()) == 0)
        return;
    if (!MakePrivateFolders(folder) ||
        !WriteWholeFile(folder + QLatin1Char('/') + name, bytes, reason, m_fs, nullptr,
                        ModeForFilesOf(vocabularyPath))) {
        // Not kept anywhere else: it stays where it is, and its merge is noted so that it is
        // not merged again.
        report.problems << QStringLiteral("La copia in conflitto %1 è stata unita, ma non si è "
                                          "potuta conservare tra le copie: resta dov'è.")
                               .arg(shown(copy.path));
    } else if (m_fs.unlink(QFile::encodeName(copy.path).constData()) != 0) {
        report.problems << QStringLiteral("La copia in conflitto %1 è stata unita, ma non si può "
                                          "togliere (%2): si può cancellare a mano.")
                               .arg(shown(copy.path), SystemErrorText(errno));
    } else {
        return;
    }
    if (!MakePrivateFolders(folder))
        return;
    // Append mode keeps the hashes of the copies noted earlier.
    QFile list(folder + QLatin1Char('/') + kMergedList);
    if (list.open(QIODevice::WriteOnly | QIODevice::Append))
        list.write(hashOf(bytes) + '\n');
}

// The three parts are independent: a failure in the memory or the log is reported and the next
// part still runs. Copies of a part that could not be written stay beside the file, so a later
// call finds them again.
ConflictMerger::Report ConflictMerger::mergeAll(const QString& vocabularyPath, WordMemory* held,
                                                const EntryMerge::Chooser& choose,
                                                bool vocabularyToo) {
    Report report;
    // The bytes are read once, so what is merged is also what is hashed and put away. An empty
    // copy.path marks a version that comes from this computer's own kept files: there is nothing
    // beside the vocabulary to put away for it.
    struct Found {
        ConflictCopy copy;
        QByteArray bytes;
    };
    // Read first: a copy that cannot be read is left alone.
    auto readCopies = [&](const QString& path) {
        QVector<Found> found;
        for (const ConflictCopy& copy : ConflictCopies::of(path)) {
            Found f{copy, {}};
            QString reason;
            if (!ReadWholeFile(copy.path, kMaxCompanionBytes, f.bytes, reason)) {
                report.problems << QStringLiteral("La copia in conflitto %1 non si può leggere: %2")
                                       .arg(shown(copy.path), reason);
                continue;
            }
            if (alreadyMerged(vocabularyPath, f.bytes)) {
                // Merged before but not taken away: nothing new in it.
                continue;
            }
            found.append(f);
        }
        return found;
    };

    // The memory: reviews of every copy, then one save, then the copies go.
    const QString memoryPath = WordMemory::PathFor(vocabularyPath);
    QVector<Found> memoryCopies = readCopies(memoryPath);
    // The memory saved here last, when the file no longer holds it as it was: an engine's
    // rename may have covered it. Its reviews go in again; it is a set, so nothing doubles.
    const QString lastSaved = lastMemoryPath(vocabularyPath);
    QByteArray lastBytes;
    QString unreadLast;
    if (QFileInfo::exists(lastSaved) &&
        ReadWholeFile(lastSaved, kMaxCompanionBytes, lastBytes, unreadLast) &&
        lastBytes != readCopyOf(memoryPath)) {
        ConflictCopy saved;
        // The path stays empty on purpose; the steps below tell this one from a real copy by it.
        saved.originalName = QFileInfo(memoryPath).fileName();
        memoryCopies.append({saved, lastBytes});
    }
    if (const QVector<Found> copies = memoryCopies; !copies.isEmpty()) {
        WordMemory own;
        WordMemory* memory = held;
        QStringList problems;
        QString error;
        // Without a memory from the caller the one on disk is loaded. With one, the save below
        // writes everything it holds, not just the reviews of the copies.
        if (!memory) {
            memory = &own;
            if (!own.load(vocabularyPath, problems, error))
                report.problems << error;
        }
        // Saving after a failed load would replace the memory file with little more than the
        // reviews of the copies.
        if (error.isEmpty()) {
            QVector<Found> taken;
            QStringList lines;
            for (const Found& f : copies) {
                WordMemory other;
                QStringList copyProblems;
                // A copy that does not parse is not added to taken, so it is not put away and
                // stays where it is.
                if (!other.parse(f.bytes, copyProblems)) {
                    report.problems << QStringLiteral("La copia in conflitto %1 non si può "
                                                      "leggere: %2")
                                           .arg(shown(f.copy.path), copyProblems.join(u' '));
                    continue;
                }
                const qint64 before = reviewCount(*memory);
                memory->mergeFrom(other);
                const qint64 added = reviewCount(*memory) - before;
                // A real copy is taken even when it adds 0 reviews, since it still has to be
                // reported and removed. The last saved memory is taken only when it adds
                // something, or the file would be written for nothing.
                if (!f.copy.path.isEmpty())
                    lines << QStringLiteral("%1: %2.").arg(
                        shown(f.copy.path), counted(added, "ripasso aggiunto", "ripassi aggiunti"));
                else if (added > 0)
                    lines << QStringLiteral("I ripassi salvati qui per ultimi, che la "
                                            "sincronizzazione aveva coperto: %1.")
                                 .arg(counted(added, "ripasso aggiunto", "ripassi aggiunti"));
                else
                    continue; // the file holds them all: nothing to write for them
                taken.append(f);
            }
            if (!taken.isEmpty()) {
                QByteArray before;
                QString unread;
                // What the file holds just before the save. If the save displaces other bytes than
                // these, someone replaced the file in the meantime.
                ReadWholeFile(memoryPath, kMaxCompanionBytes, before, unread);
                ExchangingFileSystem fs(m_fs);
                const bool saved = memory->save(vocabularyPath, error, fs);
                // A version the engine put there in between is merged next time.
                if (saved && fs.displacedAFile() && fs.displaced() != before)
                    fs.keepUnseen(memoryPath, before, readCopyOf(memoryPath));
                if (!saved) {
                    report.problems << error;
                } else {
                    report.memoryWritten = true;
                    report.merged << lines;
                    // Only after a successful save: until then the copies may be the sole place
                    // that holds their reviews.
                    for (const Found& f : taken)
                        if (!f.copy.path.isEmpty())
                            putAway(vocabularyPath, f.copy, f.bytes, report);
                    // Keeps the bytes just written, so the next merge finds the file equal to them
                    // and has nothing to bring back.
                    noteMemoryWritten(vocabularyPath, fs.written());
                }
            }
        }
    }

    // The log: lines of every copy after those of the file, each once.
    const QString logPath = TestLogPath(vocabularyPath);
    if (const QVector<Found> copies = readCopies(logPath); !copies.isEmpty()) {
        QByteArray log;
        QString reason;
        // A missing log is fine and the merge starts from empty bytes. One that exists but cannot
        // be read stops this part, because writing would lose its lines.
        if (QFileInfo::exists(logPath) &&
            !ReadWholeFile(logPath, kMaxCompanionBytes, log, reason)) {
            report.problems
                << QStringLiteral("Il file %1 non si può leggere: %2").arg(shown(logPath), reason);
        } else {
            QStringList lines;
            for (const Found& f : copies) {
                // Counted around each merge, so a line that two copies share is credited to the
                // first: 40 lines growing to 43 gives "3 righe del registro aggiunte".
                const qsizetype before = lineCount(log);
                log = MergeTestLogBytes(log, f.bytes);
                lines << QStringLiteral("%1: %2.").arg(shown(f.copy.path),
                                                       counted(lineCount(log) - before,
                                                               "riga del registro aggiunta",
                                                               "righe del registro aggiunte"));
            }
            ExchangingFileSystem fs(m_fs);
            const QByteArray before = log;
            bool written = false;
            // Lines appended by a version the engine put there in between are merged in, and
            // written again.
            for (int round = 0; round < 5; ++round) {
                written = WriteWholeFile(logPath, log, reason, fs, nullptr,
                                         ModeForFilesOf(vocabularyPath));
                // Stops on a failed write, when no file was displaced, or when the displaced bytes
                // are ones already merged. The limit of five rounds keeps a busy sync engine from
                // holding the loop forever.
                if (!written || !fs.displacedAFile() || fs.displaced() == before ||
                    fs.displaced() == log)
                    break;
                log = MergeTestLogBytes(log, fs.displaced());
            }
            if (!written) {
                report.problems << QStringLiteral("Il file %1 non è stato salvato: %2")
                                       .arg(shown(logPath), reason);
            } else {
                report.logWritten = true;
                report.merged << lines;
                // Every copy read goes, including those that added no line, since the log now
                // holds all they had.
                for (const Found& f : copies)
                    putAway(vocabularyPath, f.copy, f.bytes, report);
            }
        }
    }

    // The vocabulary: each copy against the version both sides started from.
    if (!vocabularyToo)
        return report;
    QVector<Found> copies = readCopies(vocabularyPath);
    VersionHistory history(versionsFolder(vocabularyPath));
    QByteArray file;
    QString reason;
    // What this computer saved last and an engine's rename then put out of the file comes
    // back as a copy would, from the versions kept.
    if (QFileInfo::exists(vocabularyPath) &&
        ReadWholeFile(vocabularyPath, kMaxEngFileBytes, file, reason)) {
        const QByteArray lost = history.overwritten(file);
        // The engine may have renamed the covered version into a conflict copy; then it is already
        // in the list and must not be merged twice.
        const bool aCopyHasIt = std::any_of(copies.cbegin(), copies.cend(),
                                            [&](const Found& f) { return f.bytes == lost; });
        if (!lost.isEmpty() && !aCopyHasIt && !alreadyMerged(vocabularyPath, lost)) {
            ConflictCopy saved;
            saved.originalName = QFileInfo(vocabularyPath).fileName();
            copies.append({saved, lost});
        }
    }
    if (!copies.isEmpty()) {
        // Without the file itself there is nothing to merge into: the copies stay where they are
        // for a later call.
        if (!ReadWholeFile(vocabularyPath, kMaxEngFileBytes, file, reason)) {
            report.problems << QStringLiteral("Il file %1 non si può leggere: %2")
                                   .arg(shown(vocabularyPath), reason);
            return report;
        }
        const EngReadResult read = ParseEngBytes(file);
        QVector<VocabularyEntry> entries = read.entries;
        QByteArray current = file;
        QStringList lines;
        // The merges build on each other: the result with the first copy is the near side for the
        // second. The base is looked up anew each time, for the current bytes and that copy.
        for (const Found& f : copies) {
            const EngReadResult theirs = ParseEngBytes(f.bytes);
            const EngReadResult base = ParseEngBytes(history.baseFor(current, f.bytes));
            EntryMergeSummary summary;
            entries = EntryMerge::merge(base.entries, entries, theirs.entries, choose, &summary);
            // Totals over all copies: one that adds 3 entries and another that adds 2 give 5.
            report.entries.added += summary.added;
            report.entries.deleted += summary.deleted;
            report.entries.changed += summary.changed;
            report.entries.chosen += summary.chosen;
            report.entries.keptBoth += summary.keptBoth;
            const QByteArray before = current;
            // The country code comes from the vocabulary's own file, or 0 when it has none; those
            // of the copies are not used. The encoding is chosen anew because merged entries may
            // bring characters the file did not have.
            current = FormatEngFile(entries, read.countryCode.value_or(0),
                                    ChooseWriteEncoding(entries, read.encoding));
            // A version saved here that the file holds after all brings nothing to say.
            if (f.copy.path.isEmpty() &&
                ParseEngBytes(current).entries == ParseEngBytes(before).entries)
                continue;
            lines << (f.copy.path.isEmpty()
                          ? QStringLiteral("La versione salvata qui per ultima, che la "
                                           "sincronizzazione aveva sostituito: %1.")
                                .arg(summary.text())
                          : QStringLiteral("%1: %2.").arg(shown(f.copy.path), summary.text()));
        }
        // Checked before anything is written, like the text lengths below: on return the file and
        // its copies are as they were.
        if (entries.size() > kMaxEntries) {
            report.problems << QStringLiteral("Unendo le copie in conflitto, %1 avrebbe più di %2 "
                                              "voci: non è stato cambiato.")
                                   .arg(shown(vocabularyPath))
                                   .arg(kMaxEntries);
            return report;
        }
        const QString overlong = FindOverlongText(entries);
        if (!overlong.isEmpty()) {
            report.problems << overlong;
            return report;
        }
        ExchangingFileSystem fs(m_fs);
        // When the merge changes no byte the write is skipped, yet the copies are still put away
        // below, as the file already holds their content.
        if (current != file && !WriteWholeFile(vocabularyPath, current, reason, fs, nullptr,
                                               ModeForFilesOf(vocabularyPath))) {
            report.problems << QStringLiteral("Il file %1 non è stato salvato: %2")
                                   .arg(shown(vocabularyPath), reason);
            return report;
        }
        report.vocabularyWritten = current != file;
        // The copies' versions came from elsewhere (or are this computer's own, which the
        // history knows): later merges learn from them what the other side had.
        for (const Found& f : copies)
            if (!f.copy.path.isEmpty())
                history.noteRead(f.bytes);
        // A version the engine put there between the reading and the writing is kept as a
        // copy, for the next opening.
        fs.keepUnseen(vocabularyPath, file, current);
        if (report.vocabularyWritten)
            history.noteWritten(current);
        report.merged << lines;
        // Last, once the file is written and the history knows the copies' bytes.
        for (const Found& f : copies)
            if (!f.copy.path.isEmpty())
                putAway(vocabularyPath, f.copy, f.bytes, report);
    }
    return report;
}
