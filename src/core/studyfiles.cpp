#include "core/studyfiles.h"

#include "core/conflictmerger.h"
#include "core/conflictquestion.h"
#include "core/exchangingfilesystem.h"
#include "core/filesystem.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {
const QString kMemoryTitle = QStringLiteral("File di ripasso");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// "quarvelo, processo 4242, su questo computer": enough to find the other window, or to see
// that the program which had the file is on another computer sharing the folder.
QString describe(const VocabularyLock::Holder& holder) {
    if (holder.pid <= 0)
        return {};
    const QString where = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName()
                              ? QStringLiteral("su questo computer")
                              : QStringLiteral("sul computer %1").arg(holder.host);
    const QString program =
        holder.application.isEmpty() ? QString() : holder.application + QStringLiteral(", ");
    return QStringLiteral(" (%1processo %2, %3)").arg(program, QString::number(holder.pid), where);
}
} // namespace

Replacement
ReplaceKeepingACopy(BackupStore& backups, const QString& out, const QString& copyExtension,
                    const std::function<bool(const QString& error)>& goOnWithoutCopy,
                    const std::function<bool(QString& error, WriteReport& report)>& write) {
    Replacement done;
    QString error;
    done.copy = backups.keepPrevious(out, error, copyExtension);
    if (!error.isEmpty() && !goOnWithoutCopy(error)) {
        done.refusedWithoutCopy = true;
        done.error = error;
        return done;
    }
    done.written = write(done.error, done.report);
    if (!done.written && done.report.oldFileKept) {
        backups.discard(done.copy);
        done.copy.clear();
    } else {
        backups.confirm(done.copy);
    }
    return done;
}

StudyFiles::StudyFiles(Dialogs& dialogs, BackupStore backups)
    : m_dialogs(dialogs), m_backups(std::move(backups)) {}

QString StudyFiles::memoryPathFor(const QString& vocabularyPath) {
    return WordMemory::PathFor(vocabularyPath);
}

QString StudyFiles::logPathFor(const QString& vocabularyPath) {
    return TestLogPath(vocabularyPath);
}

QString StudyFiles::lockPathFor(const QString& vocabularyPath) {
    return VocabularyLock::lockPathFor(vocabularyPath);
}

namespace {
// The names whose companions file could be: "verbi.log" is the log of "verbi.eng" (".eng" in
// any letter case) and of "verbi".
QStringList vocabulariesNamedBy(const QString& file, const QString& extension) {
    if (!file.endsWith(extension))
        return {};
    const QString stem = file.chopped(extension.size());
    QStringList names;
    if (!stem.endsWith(QStringLiteral(".eng"), Qt::CaseInsensitive))
        names << stem;
    for (int letters = 0; letters < 8; ++letters) {
        QString eng = QStringLiteral(".eng");
        for (int i = 0; i < 3; ++i)
            if (letters & (1 << i))
                eng[i + 1] = eng[i + 1].toUpper();
        names << stem + eng;
    }
    return names;
}
} // namespace

StudyFiles::Companion StudyFiles::companionOf(const QString& vocabularyPath, const QString& file) {
    const QFileInfo vocabulary(vocabularyPath), target(file);
    QStringList vocabularyNames{vocabulary.absoluteFilePath()};
    QStringList fileNames{target.absoluteFilePath()};
    if (const QString real = vocabulary.canonicalFilePath(); !real.isEmpty())
        vocabularyNames << real;
    if (const QString real = target.canonicalFilePath(); !real.isEmpty())
        fileNames << real;
    for (const QString& name : std::as_const(vocabularyNames)) {
        if (IsSameFile(logPathFor(name), file))
            return Companion::Log;
        if (IsSameFile(memoryPathFor(name), file))
            return Companion::Memory;
    }
    // Named after another name of the vocabulary: a vocabulary of that name there is the file.
    const std::pair<QString, Companion> kinds[] = {{QStringLiteral(".log"), Companion::Log},
                                                   {QStringLiteral(".ripasso"), Companion::Memory}};
    for (const QString& name : std::as_const(fileNames))
        for (const auto& [extension, kind] : kinds)
            for (const QString& other : vocabulariesNamedBy(name, extension))
                if (QFileInfo::exists(other) && IsSameFile(other, vocabularyPath))
                    return kind;
    return Companion::None;
}

// ---- opening ----

bool StudyFiles::lockOrAsk(const QString& path, VocabularyLock& lock) {
    // A folder where no lock can be made (read-only, full) still lets the file be read: the
    // check before each save guards it all the same.
    if (lock.hold(path) != VocabularyLock::Outcome::HeldElsewhere)
        return true;
    // A lock synced from another computer: whether its program still runs cannot be known.
    const QString elsewhere = ConflictQuestion::openElsewhere(lock.holder());
    const QString text =
        elsewhere.isEmpty()
            ? QStringLiteral("Il file\r\n%1\r\nè già aperto in un altro programma%2.\r\n"
                             "Aprirlo lo stesso? Se l'altro programma lo modifica, prima di "
                             "salvare verrà chiesto che cosa fare.")
                  .arg(shown(path), describe(lock.holder()))
            : QStringLiteral("Il file\r\n%1\r\nè %2: forse lì è ancora aperto, forse il "
                             "programma si è chiuso senza poterlo segnare.\r\n"
                             "Aprirlo lo stesso? Se l'altro computer lo modifica, prima di "
                             "salvare verrà chiesto che cosa fare.")
                  .arg(shown(path), elsewhere);
    const auto answer = m_dialogs.Message(text, QStringLiteral("File già aperto"),
                                          Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    return answer == Dialogs::Button::Yes;
}

std::optional<EngReadResult> StudyFiles::open(const QString& path, const QString& heldPath,
                                              const std::function<void()>& yield) {
    // The lock taken here is dropped unadopted when the reading fails.
    VocabularyLock lock;
    const bool alreadyOurs = !heldPath.isEmpty() && m_lock.holds(heldPath);
    if (!heldPath.isEmpty() && !alreadyOurs && !lockOrAsk(heldPath, lock))
        return std::nullopt;
    // The file held is the one read, but for a copy opened in its original's place: that
    // original is then what a save replaces, and its stamp is taken of it as it is now.
    const bool readsHeld = !heldPath.isEmpty() && QFileInfo(heldPath).absoluteFilePath() ==
                                                      QFileInfo(path).absoluteFilePath();
    FileStamp stamp = heldPath.isEmpty() || readsHeld ? FileStamp() : FileStamp::of(heldPath);

    // What a synced folder left in two versions is put back together before the reading.
    if (readsHeld)
        ConflictQuestion::tell(
            m_dialogs, ConflictMerger(m_backups.root())
                           .mergeAll(heldPath, nullptr, ConflictQuestion::asker(m_dialogs)));

    EngReadResult read;
    QString error;
    QByteArray bytes;
    m_busy = true;
    const bool ok = ReadEngFile(path, read, error, yield, &bytes);
    m_busy = false;
    if (!ok || read.tooManyEntries) {
        m_dialogs.Message(ok ? TooManyEntriesMessage(path) : error, QString(), Dialogs::Icon::Error,
                          Dialogs::Buttons::Ok);
        return std::nullopt;
    }
    if (readsHeld) {
        stamp = FileStamp::ofBytes(heldPath, bytes);
        ConflictMerger(m_backups.root()).noteRead(heldPath, bytes);
    }
    // Kept for telling a file only written again from one with other entries.
    m_known = readsHeld ? std::move(bytes) : QByteArray();
    bytes = {};
    // Kept whole: the current folder may move to the file's folder, and a name given relative
    // to the old one (from the command line) would then point elsewhere.
    m_path = QFileInfo(path).absoluteFilePath();
    m_log.setVocabularyPath(m_path);
    if (heldPath.isEmpty()) {
        m_lock.release();
        m_stamp = FileStamp();
    } else {
        if (!alreadyOurs)
            m_lock = std::move(lock);
        m_stamp = std::move(stamp);
    }
    m_encoding = read.encoding;

    for (qsizetype i = 0; i < read.problems.size() && i < kLineMessages; ++i)
        m_dialogs.Message(read.problems.at(i).messageText(), EngLineProblem::messageTitle(),
                          Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    if (read.problemCount > kLineMessages)
        m_dialogs.Message(SkippedLinesMessage(read.problemCount - kLineMessages, path),
                          SkippedLinesTitle(), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    return read;
}

void StudyFiles::restoredFrom(const QString& originalPath) {
    m_path = originalPath.isEmpty() ? QString() : QFileInfo(originalPath).absoluteFilePath();
    m_log.setVocabularyPath(m_path);
    mergeMemoryOf(m_path);
}

void StudyFiles::detach() {
    m_path.clear();
    m_known.clear();
    m_log.setVocabularyPath(m_path);
    m_lock.release();
    m_stamp = FileStamp();
    loadMemory();
}

void StudyFiles::loadMemory() {
    QStringList problems;
    QString error;
    // The retention is already the one wanted (set up once, then followed), so each word is
    // worked out once, as it is read.
    m_memory.clear();
    if (!m_memory.load(m_path, problems, error))
        problems.prepend(error);
    tellMemoryProblems(problems);
}

void StudyFiles::mergeMemoryOf(const QString& path) {
    QStringList problems;
    QString error;
    if (!m_memory.merge(path, problems, error))
        problems.prepend(error);
    tellMemoryProblems(problems);
}

// The vocabulary is open whatever its memory says; the lines that could not be read are told
// at once, in one box that still fits on the screen when the file is badly damaged.
void StudyFiles::tellMemoryProblems(QStringList problems) {
    constexpr int kLinesTold = 10;
    if (problems.size() > kLinesTold) {
        // The reader names the first lines and counts the others in one line of its own,
        // which stands here for all it counted.
        const qsizetype notNamed = m_memory.problemsNotNamed();
        const qsizetype more = problems.size() - kLinesTold + (notNamed > 0 ? notNamed - 1 : 0);
        problems.resize(kLinesTold);
        problems << QStringLiteral("... e altre %1 righe non leggibili.").arg(more);
    }
    if (!problems.isEmpty())
        m_dialogs.Message(problems.join(QStringLiteral("\r\n")), kMemoryTitle,
                          Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}

// ---- saving ----

namespace {
StudyFiles::Answer answerOf(int choice) {
    switch (choice) {
    case 0:
        return StudyFiles::Answer::Write;
    case 1:
        return StudyFiles::Answer::AnotherName;
    default:
        return StudyFiles::Answer::Cancel;
    }
}

const QStringList& saveChoices() {
    static const QStringList choices{QStringLiteral("Sovrascrivi"),
                                     QStringLiteral("Salva con un altro nome"),
                                     QStringLiteral("Annulla")};
    return choices;
}
} // namespace

StudyFiles::Answer StudyFiles::beforeSave(const QString& path) {
    if (!m_stamp.isTaken() || !IsSameFile(m_stamp.path(), path))
        return beforeReplacing(path);
    const FileStamp::Change change = m_stamp.changeOnDisk();
    if (change == FileStamp::Change::None)
        return Answer::Write;
    // The other computer saved its reviews and log lines, which merge: its entries are those
    // read here.
    if (change == FileStamp::Change::Modified && !m_known.isEmpty()) {
        QByteArray disk;
        QString reason;
        if (ReadWholeFile(path, kMaxEngFileBytes, disk, reason) &&
            ConflictMerger::sameEntries(m_known, disk))
            return Answer::Write;
    }
    const QString what = change == FileStamp::Change::Gone
                             ? QStringLiteral("è stato cancellato o spostato")
                             : QStringLiteral("è stato modificato");
    const int choice = m_dialogs.Choose(
        QStringLiteral("Il file\r\n%1\r\n%2 da un altro programma dopo l'apertura.")
            .arg(shown(path), what),
        QStringLiteral("Attenzione !"), Dialogs::Icon::Warning, saveChoices(), 1);
    return answerOf(choice);
}

// The save dialog does not ask before replacing a file (the changed-file question would then
// follow its own); a file that is there and is not the one open is asked about here, with who
// else has it open, since that program's next save would otherwise meet a stranger's words.
StudyFiles::Answer StudyFiles::beforeReplacing(const QString& path) {
    // What is not a plain file (a folder, a pipe) is refused by the writing, and said so.
    if (!QFileInfo(path).isFile() || (!m_path.isEmpty() && IsSameFile(m_path, path)) ||
        m_lock.holds(path))
        return Answer::Write;
    VocabularyLock probe; // let go at once: the save takes the lock once it has written
    const bool heldElsewhere = probe.hold(path) == VocabularyLock::Outcome::HeldElsewhere;
    const int choice =
        heldElsewhere
            ? m_dialogs.Choose(
                  QStringLiteral("Il file\r\n%1\r\nesiste già ed è aperto in un altro "
                                 "programma%2.\r\nSostituirlo con questo vocabolario? L'altro "
                                 "programma, prima di salvare, chiederà che cosa fare.")
                      .arg(shown(path), describe(probe.holder())),
                  QStringLiteral("File già aperto"), Dialogs::Icon::Warning, saveChoices(), 1)
            : m_dialogs.Choose(QStringLiteral("Il file\r\n%1\r\nesiste già.\r\nSostituirlo "
                                              "con questo vocabolario?")
                                   .arg(shown(path)),
                               QStringLiteral("File già esistente"), Dialogs::Icon::Question,
                               saveChoices(), 1);
    return answerOf(choice);
}

// That file is the one held and watched from now on. Its lock is taken if it can be; a file
// another program has open is saved all the same, unlocked, since its next save asks in turn.
void StudyFiles::written(const QString& path, const QByteArray& bytes) {
    m_stamp = FileStamp::ofBytes(path, bytes);
    m_known = bytes;
    ConflictMerger(m_backups.root()).noteWritten(path, bytes);
    if (!m_lock.holds(path))
        m_lock.hold(path);
}

StudyFiles::SaveReport StudyFiles::save(const QString& chosen,
                                        const QVector<VocabularyEntry>& entries, int countryCode,
                                        const std::function<QString()>& chooseOther) {
    SaveReport report;
    QString path = AppendEngExtension(chosen);
    // The memory's and the log's conflict copies go into them now; those of the entries wait
    // for the next opening, since the entries saved are the ones the window holds.
    if (!m_path.isEmpty() && IsSameFile(path, m_path))
        ConflictQuestion::tell(
            m_dialogs, ConflictMerger(m_backups.root())
                           .mergeAll(m_path, &m_memory, ConflictQuestion::asker(m_dialogs), false));
    // A cancel here is not a cancelled dialog: the student saw that saving would cost
    // someone's words, so even the exit keeps the work open rather than ending without it.
    for (;;) {
        const Answer answer = beforeSave(path);
        if (answer == Answer::Write)
            break;
        if (answer == Answer::Cancel)
            return report;
        const QString other = chooseOther();
        if (other.trimmed().isEmpty())
            return report;
        path = AppendEngExtension(other);
    }
    report.path = QFileInfo(path).absoluteFilePath();
    const EngEncoding encoding = ChooseWriteEncoding(entries, m_encoding);
    QByteArray bytes;
    // A synced folder may bring the other computer's version between the check above and the
    // rename: the version displaced is then kept as a conflict copy, merged at the next opening.
    ExchangingFileSystem exchanging;
    QByteArray checked;
    QString unread;
    if (!m_path.isEmpty() && IsSameFile(path, m_path))
        ReadWholeFile(path, kMaxEngFileBytes, checked, unread);
    m_busy = true;
    // A copy that cannot be made never stops the save; the student hears of it once per run.
    const Replacement done = ReplaceKeepingACopy(
        m_backups, path, QStringLiteral("eng"),
        [this](const QString& error) {
            if (!m_backupProblemTold) {
                m_backupProblemTold = true;
                m_dialogs.Message(error + QStringLiteral("\r\nIl salvataggio continua; questo "
                                                         "avviso non sarà ripetuto."),
                                  QStringLiteral("Copia di sicurezza"), Dialogs::Icon::Warning,
                                  Dialogs::Buttons::Ok);
            }
            return true;
        },
        [&](QString& error, WriteReport& written) {
            return WriteEngFile(path, entries, countryCode, encoding, error, exchanging, &written,
                                &bytes);
        });
    m_busy = false;
    if (!done.written) {
        // What the file holds now is this program's own writing, which the next save must not
        // take for another program's.
        if (!done.report.oldFileKept && report.path == m_path)
            written(m_path, bytes);
        // Nothing counts as saved; the message says what became of the file.
        report.outcome = SaveReport::Outcome::Failed;
        report.error = done.error;
        m_dialogs.Message(done.error, QStringLiteral("Salvataggio non riuscito"),
                          Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return report;
    }
    report.outcome = SaveReport::Outcome::Saved;
    report.warning = done.report.warning;
    if (!report.warning.isEmpty())
        m_dialogs.Message(report.warning, QStringLiteral("Salvataggio"), Dialogs::Icon::Warning,
                          Dialogs::Buttons::Ok);
    if (IsSameFile(report.path, m_path))
        exchanging.keepUnseen(report.path, checked, bytes);
    const bool renamed = !m_path.isEmpty() && !IsSameFile(m_path, report.path);
    const QString oldLog = m_log.path();
    m_path = report.path;
    written(m_path, bytes);
    // Under a new name the history goes along, as the memory does, before the lines of tests
    // taken before the first save, or that the log refused, go to it.
    if (renamed && !oldLog.isEmpty())
        report.logError = carryLog(oldLog, m_path);
    m_log.vocabularySaved(m_path);
    m_encoding = encoding;
    // When the memory file cannot be written, the reviews recorded since it was read (under a
    // new name, all of them) are in no file of this vocabulary until a save is tried again. A
    // memory with nothing new loses nothing: its file still holds it; nor does one set aside
    // beside a file that could not be read, for the next reading to add.
    const bool reviewsToWrite = m_memory.isChanged() || (renamed && !m_memory.isEmpty());
    QByteArray memoryBefore;
    ReadWholeFile(memoryPathFor(m_path), 256 * 1024 * 1024, memoryBefore, unread);
    ExchangingFileSystem memoryFs;
    report.memoryWritten = m_memory.save(m_path, report.memoryError, memoryFs);
    if (report.memoryWritten)
        ConflictMerger(m_backups.root()).noteMemoryWritten(m_path, memoryFs.written());
    if (report.memoryWritten && memoryFs.displacedAFile() && memoryFs.displaced() != memoryBefore) {
        QByteArray now;
        ReadWholeFile(memoryPathFor(m_path), 256 * 1024 * 1024, now, unread);
        memoryFs.keepUnseen(memoryPathFor(m_path), memoryBefore, now);
    }
    report.reviewsUnsaved = !report.memoryWritten && reviewsToWrite && !m_memory.isSetAside();
    if (!report.memoryWritten)
        m_dialogs.Message(report.memoryError, kMemoryTitle, Dialogs::Icon::Error,
                          Dialogs::Buttons::Ok);
    return report;
}

QString StudyFiles::carryLog(const QString& oldLog, const QString& path) {
    const QString newLog = logPathFor(path);
    if (newLog.isEmpty() || IsSameFile(oldLog, newLog) || !QFileInfo::exists(oldLog))
        return {};
    // A log is a few dozen bytes a test; this is room for centuries of them.
    constexpr qint64 kMaxLogBytes = qint64(256) << 20;
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(oldLog, kMaxLogBytes, bytes, error)) {
        const auto write = [&](QString& reason, WriteReport& report) {
            return WriteWholeFile(newLog, bytes, reason, FileSystem::system(), &report,
                                  ModeForFilesOf(path));
        };
        // A history that was there (of the vocabulary this save replaced) is kept as a copy,
        // as that vocabulary was; without the copy it stays as it is. An empty one, as the
        // history panel leaves, holds nothing to keep.
        const QFileInfo there(newLog);
        bool copied = false;
        if (there.isFile() && there.size() == 0) {
            WriteReport report;
            copied = write(error, report);
        } else {
            const Replacement done = ReplaceKeepingACopy(
                m_backups, newLog, QStringLiteral("log"), [](const QString&) { return false; },
                write);
            copied = done.written;
            error = done.error;
        }
        if (copied)
            return {};
    }
    const QString text =
        QStringLiteral("La storia delle prove\r\n%1\r\nnon è stata copiata in\r\n%2\r\n%3\r\n"
                       "Le prove fatte finora restano nel file di prima; le prossime vanno in "
                       "quello nuovo.")
            .arg(shown(oldLog), shown(newLog), error);
    m_dialogs.Message(text, QStringLiteral("Storia delle prove"), Dialogs::Icon::Warning,
                      Dialogs::Buttons::Ok);
    return text;
}

// ---- the end ----

bool StudyFiles::leaveUnwrittenLog() {
    while (!m_log.path().isEmpty() && !m_log.writeKept()) {
        const qsizetype count = m_log.keptLines().size();
        const QString where = QDir::toNativeSeparators(m_log.path());
        const QString text =
            count == 1
                ? QStringLiteral("1 riga della storia delle prove non è stata scritta in %1.\n"
                                 "Riprovare? (No: uscire senza scriverla)")
                      .arg(where)
                : QStringLiteral("%1 righe della storia delle prove non sono state scritte in "
                                 "%2.\nRiprovare? (No: uscire senza scriverle)")
                      .arg(count)
                      .arg(where);
        const auto answer = m_dialogs.Message(text, QStringLiteral("Storia delle prove"),
                                              Dialogs::Icon::Warning, Dialogs::Buttons::YesNo);
        if (answer == Dialogs::Button::No)
            return true;
        if (answer != Dialogs::Button::Yes)
            return false;
    }
    return true;
}

void StudyFiles::close() {
    m_log.writeKept();
    m_lock.release();
    m_stamp = FileStamp();
}
