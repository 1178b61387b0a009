#include "core/engwriter.h"

#include "core/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1String kSettingsTail(" 1=ita 2=fra 3=ger 4=spa 0=others");
// A comment line that works as a ruler over the data columns.
const QLatin1String kRulerLine("## c #.............................................#   "
                               "#................................................#");
const QLatin1String kLineEnd("\r\n");

// The layout of the file, written either as UTF-16 text or straight as Windows-1252 bytes.
// Out is QChar or char; put(out, text, width) copies text cut or filled with blanks to exactly
// width characters and returns false when a character has no place in the encoding.
template <typename Unit, typename Put>
Unit* layOut(Unit* out, const QVector<VocabularyEntry>& entries, int countryCode, Put put) {
    // One digit, so the reader finds it in column 4 and the next blank after it.
    const int code = (countryCode >= 0 && countryCode <= 9) ? countryCode : 0;
    const auto ascii = [&](QLatin1String text) {
        for (const char c : text)
            *out++ = Unit(c);
    };
    ascii(QLatin1String("@@ "));
    *out++ = Unit('0' + code);
    ascii(kSettingsTail);
    ascii(kLineEnd);
    ascii(kRulerLine);
    ascii(kLineEnd);
    for (const VocabularyEntry& e : entries) {
        if (!put(out, e.lesson, 2))
            return nullptr;
        *out++ = Unit(' ');
        if (!put(out, e.criticalFlag, 1))
            return nullptr;
        *out++ = Unit(' ');
        if (!put(out, e.english, kEngTextWidth) || !put(out, e.myLanguage, kEngTextWidth))
            return nullptr;
        ascii(kLineEnd);
    }
    return out;
}

qsizetype fileSize(const QVector<VocabularyEntry>& entries) {
    return (4 + kSettingsTail.size() + 2) + (kRulerLine.size() + 2) +
           entries.size() * (kEngLineWidth + 2);
}

QString formatText(const QVector<VocabularyEntry>& entries, int countryCode) {
    // A character beyond the 16-bit range fills one column with two units: room for the
    // longest the texts can make the file, cut to what it takes.
    qsizetype room = fileSize(entries);
    for (const VocabularyEntry& e : entries)
        room += e.lesson.size() + e.criticalFlag.size() + e.english.size() + e.myLanguage.size();
    QString text(room, Qt::Uninitialized);
    QChar* const begin = text.data();
    QChar* const end =
        layOut(begin, entries, countryCode, [](QChar*& out, const QString& t, qsizetype width) {
            const qsizetype used = AdvanceCharacters(t, 0, width);
            out = std::copy_n(t.constData(), used, out);
            out = std::fill_n(out, width - CharacterCount(QStringView(t).first(used)), QChar(u' '));
            return true;
        });
    text.truncate(end - begin);
    return text;
}

// Empty when a character has no Windows-1252 byte.
QByteArray formatWindows1252(const QVector<VocabularyEntry>& entries, int countryCode) {
    QByteArray bytes(fileSize(entries), Qt::Uninitialized);
    const auto put = [](char*& out, const QString& t, qsizetype width) {
        const qsizetype used = qMin(t.size(), width);
        const QChar* in = t.constData();
        for (qsizetype i = 0; i < used; ++i) {
            const char16_t c = in[i].unicode();
            // ASCII and most Latin-1 letters are their own byte; only the rest needs the table.
            // (A character beyond the 16-bit range has none, so units are characters here.)
            const int b = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? c : Windows1252Byte(in[i]);
            if (b < 0)
                return false;
            *out++ = char(b);
        }
        out = std::fill_n(out, width - used, ' ');
        return true;
    };
    if (!layOut(bytes.data(), entries, countryCode, put))
        return {};
    return bytes;
}

struct EncodedFile {
    QByteArray bytes;
    EngEncoding encoding;
};

// Windows-1252 only when the reader will give back exactly these texts: every character must
// exist in it, and the bytes must not happen to form valid UTF-8 (as "Ã¨" does), which the
// reader would decode as UTF-8. Otherwise UTF-8, which always reads back as written.
EncodedFile encodeFaithfully(const QVector<VocabularyEntry>& entries, int countryCode,
                             EngEncoding wanted) {
    if (wanted == EngEncoding::Windows1252) {
        QByteArray bytes = formatWindows1252(entries, countryCode);
        if (!bytes.isEmpty() && DetectEncoding(bytes) == EngEncoding::Windows1252)
            return {std::move(bytes), EngEncoding::Windows1252};
    }
    return {formatText(entries, countryCode).toUtf8(), EngEncoding::Utf8};
}

// The English text as it can be shown on one line of a message.
QString shownEnglish(const QString& english) {
    QString shown = english;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

// Follows symbolic links, so that the link stays and the file it points to is replaced.
QFileInfo replacedFile(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info;
}

// The temporary file of a save is hidden and named after the file it replaces, with the
// program's mark and six random letters: ".lista.eng.quarvelo-k3Xa9Q". Nothing else is ever
// named so, which lets a later save of the same file know what an interrupted one left.
const QLatin1String kTemporaryMark(".quarvelo-");
constexpr int kRandomLetters = 6;
constexpr qsizetype kLongestName = 255; // bytes of one name in a folder, on Linux

QByteArray temporaryPrefix(const QString& fileName) {
    const qsizetype room = kLongestName - 1 - kTemporaryMark.size() - kRandomLetters;
    QString name = fileName;
    // A very long name is shortened, a character at a time, so that the temporary one fits.
    while (QFile::encodeName(name).size() > room)
        name.chop(1);
    return '.' + QFile::encodeName(name) + QByteArray(kTemporaryMark.data(), kTemporaryMark.size());
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isTemporaryName(const char* name, const QByteArray& prefix) {
    const qsizetype size = qsizetype(std::strlen(name));
    if (prefix.isEmpty()) {
        // Of any file: ".NAME.quarvelo-" and the letters.
        const qsizetype mark = size - kRandomLetters - kTemporaryMark.size();
        return name[0] == '.' && mark > 1 &&
               std::memcmp(name + mark, kTemporaryMark.data(), kTemporaryMark.size()) == 0 &&
               std::all_of(name + size - kRandomLetters, name + size, isAsciiLetterOrDigit);
    }
    if (size != prefix.size() + kRandomLetters || std::memcmp(name, prefix.data(), prefix.size()))
        return false;
    return std::all_of(name + prefix.size(), name + size, isAsciiLetterOrDigit);
}

// Removes the temporary files that earlier saves of this same file (of any file, for an empty
// prefix) left when they were stopped
// before putting them in place. Only a plain file of this user with such a name is removed,
// and only when no save is still writing it: a save keeps a lock on its temporary file until
// the file is in place, and the lock goes with the process that held it.
void removeLeftovers(const QByteArray& folder, const QByteArray& prefix, FileSystem& fs) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            fs.unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

int createTemporary(const QByteArray& folder, const QByteArray& prefix, mode_t mode, FileSystem& fs,
                    QByteArray& path) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + '/' + prefix;
        for (int i = 0; i < kRandomLetters; ++i)
            path += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd = fs.open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Where a save stopped, and the system's error; and, once the new file is in place, what it
// could not take over from the old one.
struct SaveFailure {
    enum Stage { None, Refused, Examine, Create, Write, Replace, SyncFolder };
    Stage stage = None;
    int error = 0;
    QString refusal; // Stage::Refused: why the file is not replaced at all
    bool existed = false;
    struct stat old = {};
    struct stat now = {}; // the new file, as it was put in place
};

// Why the file at target (no symbolic link left) must not be replaced, or empty. Only a plain
// file is replaced: a pipe or a device node given as the file to write would otherwise become
// a plain file, and as root that could be the system's own /dev/null. A file without any write
// permission was made read-only by somebody on purpose, which holds for root too, whom the
// system would let write anything.
QString refusal(const QByteArray& finalPath, const struct stat& st) {
    const QString notPlain = NotPlainFileReason(st.st_mode);
    if (!notPlain.isEmpty())
        return notPlain;
    if ((st.st_mode & 0222) == 0 || ::access(finalPath.constData(), W_OK) != 0)
        return QStringLiteral("il file è di sola lettura.");
    return {};
}

// Puts bytes in the file at target (no symbolic link) so that a stop at any moment leaves
// either the old file or the new one: the bytes go to a temporary file beside it, which must
// be on the disk and closed without an error before it takes the file's place; then the
// folder, which holds the new name, is synced too. On any failure before the new file takes
// the old one's place, the temporary file is removed and the old file is as it was. The new
// file gets the old one's owner, group and permissions where the system allows; a file that
// did not exist is created with newFileMode (less what the umask takes away).
SaveFailure replaceContents(const QFileInfo& target, const QByteArray& bytes, FileSystem& fs,
                            mode_t newFileMode) {
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray finalPath = QFile::encodeName(target.absoluteFilePath());
    const QByteArray prefix = temporaryPrefix(target.fileName());

    SaveFailure result;
    result.existed = fs.lstat(finalPath.constData(), &result.old) == 0;
    // Only a file that is surely not there is a new one: one that cannot be examined might be
    // read-only, or no plain file, and its permissions would be lost.
    if (!result.existed && errno != ENOENT) {
        result.stage = SaveFailure::Examine;
        result.error = errno;
        return result;
    }
    if (result.existed) {
        result.refusal = refusal(finalPath, result.old);
        if (!result.refusal.isEmpty()) {
            result.stage = SaveFailure::Refused;
            return result;
        }
    }
    removeLeftovers(folder, prefix, fs);

    QByteArray temporary;
    const int fd =
        createTemporary(folder, prefix, result.existed ? 0600 : newFileMode, fs, temporary);
    if (fd < 0) {
        result.stage = SaveFailure::Create;
        result.error = errno;
        return result;
    }
    // The lock lives as long as one of the two descriptors, so it lasts past the close that
    // must be checked, until the file is in place.
    const int keeper = ::dup(fd);
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (result.existed) {
        // The owner first: changing it may clear permission bits that are then set again.
        // Whatever the system refuses shows below, as a difference between the two files.
        if (fs.fchown(fd, result.old.st_uid, result.old.st_gid) != 0)
            fs.fchown(fd, uid_t(-1), result.old.st_gid);
    }

    const auto abandon = [&](SaveFailure::Stage stage, int error, bool stillOpen) {
        if (stillOpen)
            fs.close(fd);
        fs.unlink(temporary.constData());
        if (keeper >= 0)
            ::close(keeper);
        result.stage = stage;
        result.error = error;
        return result;
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fs.write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(SaveFailure::Write, n < 0 ? errno : EIO, true);
        done += n;
    }
    if (result.existed) {
        // After the writing, which takes set-user-ID and set-group-ID away from the file of
        // anybody but root. Those and sticky only where the owner and group are the old ones:
        // on a file of another owner they would mean something else.
        struct stat owned {};
        const bool sameOwner = fs.fstat(fd, &owned) == 0 && owned.st_uid == result.old.st_uid &&
                               owned.st_gid == result.old.st_gid;
        fs.fchmod(fd, result.old.st_mode & (sameOwner ? 07777 : 0777));
    }
    fs.fstat(fd, &result.now);
    if (fs.fdatasync(fd) != 0)
        return abandon(SaveFailure::Write, errno, true);
    if (fs.close(fd) != 0)
        return abandon(SaveFailure::Write, errno, false);
    if (fs.rename(temporary.constData(), finalPath.constData()) != 0)
        return abandon(SaveFailure::Replace, errno, false);
    if (keeper >= 0)
        ::close(keeper);

    // A folder that cannot even be opened cannot be synced either: the new name is then no
    // safer than without the sync, and the save must not say otherwise.
    const int dir = fs.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) {
        result.stage = SaveFailure::SyncFolder;
        result.error = errno;
        return result;
    }
    const int synced = fs.fsync(dir);
    const int error = errno;
    fs.close(dir);
    // Some file systems cannot sync a folder at all; on them there is nothing more to do.
    if (synced != 0 && error != EINVAL && error != ENOTSUP && error != EOPNOTSUPP) {
        result.stage = SaveFailure::SyncFolder;
        result.error = error;
    }
    return result;
}

QString userName(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid) {
    if (const group* gr = ::getgrgid(gid))
        return QString::fromLocal8Bit(gr->gr_name);
    return QString::number(gid);
}

QString modeText(mode_t mode) {
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

// What the new file in place of an old one did not take over from it, as the end of a
// sentence; empty when owner, group and permissions are all as they were.
QString whatChanged(const SaveFailure& save) {
    if (!save.existed)
        return {};
    QStringList changes;
    if (save.now.st_uid != save.old.st_uid)
        changes << QStringLiteral("ora appartiene all'utente %1 e non più a %2")
                       .arg(userName(save.now.st_uid), userName(save.old.st_uid));
    if (save.now.st_gid != save.old.st_gid)
        changes << QStringLiteral("ha il gruppo %1 e non più %2")
                       .arg(groupName(save.now.st_gid), groupName(save.old.st_gid));
    if ((save.now.st_mode & 07777) != (save.old.st_mode & 07777))
        changes << QStringLiteral("ha i permessi %1 e non più %2")
                       .arg(modeText(save.now.st_mode), modeText(save.old.st_mode));
    return changes.join(QStringLiteral(", "));
}
} // namespace

void RemoveStaleTemporaries(const QString& folder, FileSystem& fs) {
    removeLeftovers(QFile::encodeName(folder), QByteArray(), fs);
}

QString AppendEngExtension(const QString& path) {
    if (path.right(4).toLower() == QLatin1String(".eng"))
        return path;
    return path + QLatin1String(".eng");
}

EngEncoding ChooseWriteEncoding(const QVector<VocabularyEntry>& entries, EngEncoding readEncoding) {
    if (readEncoding == EngEncoding::Utf8)
        return EngEncoding::Utf8;
    // Whether the bytes would be mistaken for UTF-8 depends on the whole file, neighbouring
    // columns included, so the decision is taken on the file as it would be written.
    return encodeFaithfully(entries, 0, EngEncoding::Windows1252).encoding;
}

QString FindOverlongText(const QVector<VocabularyEntry>& entries) {
    for (const VocabularyEntry& e : entries) {
        const auto named = [&](const QString& what) {
            return QStringLiteral("La voce della lezione %1 «%2» %3")
                .arg(e.lesson, shownEnglish(e.english), what);
        };
        const auto tooLong = [&](const QString& which, const QString& text) {
            return named(QStringLiteral("ha il testo %1 di %2 caratteri, più dei %3 che il file "
                                        "può contenere.")
                             .arg(which)
                             .arg(CharacterCount(text))
                             .arg(kEngTextWidth));
        };
        if (CharacterCount(e.english) > kEngTextWidth)
            return tooLong(QStringLiteral("inglese"), e.english);
        if (CharacterCount(e.myLanguage) > kEngTextWidth)
            return tooLong(QStringLiteral("in mia lingua"), e.myLanguage);
        if (HasLineBreak(e.english) || HasLineBreak(e.myLanguage) || HasLineBreak(e.lesson) ||
            HasLineBreak(e.criticalFlag))
            return named(QStringLiteral("contiene un a capo, che spezzerebbe la sua riga nel "
                                        "file."));
    }
    return {};
}

QByteArray FormatEngFile(const QVector<VocabularyEntry>& entries, int countryCode,
                         EngEncoding encoding) {
    return encodeFaithfully(entries, countryCode, encoding).bytes;
}

bool WriteEngFile(const QString& path, const QVector<VocabularyEntry>& entries, int countryCode,
                  EngEncoding encoding, QString& error, FileSystem& fs, WriteReport* report,
                  QByteArray* bytes) {
    const QFileInfo target = replacedFile(path);
    const bool existed = target.exists();
    WriteReport own;
    WriteReport& outcome = report ? *report : own;
    outcome = {};

    const auto fail = [&](const QString& reason) {
        error = QStringLiteral("Impossibile salvare il file\r\n%1\r\n%2")
                    .arg(QDir::toNativeSeparators(path), reason);
        if (existed && !target.isDir() && outcome.oldFileKept)
            error += QStringLiteral("\r\nIl file già presente non è stato modificato.");
        return false;
    };
    const QString overlong = FindOverlongText(entries);
    if (!overlong.isEmpty())
        return fail(overlong + QStringLiteral("\r\nNon è stato scritto nulla."));
    QString reason;
    const QByteArray formatted = FormatEngFile(entries, countryCode, encoding);
    if (bytes)
        *bytes = formatted;
    if (WriteWholeFile(path, formatted, reason, fs, &outcome))
        return true;
    return fail(reason);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& reason, FileSystem& fs,
                    WriteReport* report, mode_t newFileMode) {
    const QFileInfo target = replacedFile(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    WriteReport own;
    WriteReport& outcome = report ? *report : own;
    outcome = {};
    if (!QFileInfo(target.absolutePath()).isDir()) {
        reason = QStringLiteral("la cartella %1 non esiste.").arg(folder);
        return false;
    }
    const SaveFailure failure = replaceContents(target, bytes, fs, newFileMode);
    const QString system = SystemErrorText(failure.error);
    const QString changed = whatChanged(failure);
    if (failure.stage == SaveFailure::None || failure.stage == SaveFailure::SyncFolder) {
        if (failure.existed)
            outcome.oldFileKept = false;
        if (!changed.isEmpty())
            outcome.warning =
                QStringLiteral("Il file\r\n%1\r\nè stato scritto, ma %2: il sistema non ha "
                               "permesso di lasciarli come erano.")
                    .arg(QDir::toNativeSeparators(path), changed);
    }
    switch (failure.stage) {
    case SaveFailure::None:
        return true;
    case SaveFailure::Refused:
        reason = failure.refusal;
        return false;
    case SaveFailure::Examine:
        reason = QStringLiteral("non è stato possibile esaminare il file già presente (%1).")
                     .arg(system);
        return false;
    case SaveFailure::Create:
        if (failure.error == EACCES || !QFileInfo(target.absolutePath()).isWritable())
            reason = QStringLiteral("non si hanno i permessi per scrivere nella cartella %1.")
                         .arg(folder);
        else
            reason = QStringLiteral("non è stato possibile crearlo (%1).").arg(system);
        return false;
    case SaveFailure::Write:
        if (failure.error == ENOSPC)
            reason = QStringLiteral("il disco è pieno.");
        else if (failure.error == EDQUOT)
            reason = QStringLiteral("lo spazio concesso sul disco è esaurito.");
        else
            reason = QStringLiteral("errore di scrittura (%1).").arg(system);
        return false;
    case SaveFailure::Replace:
        reason = QStringLiteral("non è stato possibile sostituirlo (%1).").arg(system);
        return false;
    case SaveFailure::SyncFolder:
        // The new file has taken the old one's place, but its name may not survive a power cut.
        reason = QStringLiteral("il nuovo contenuto è stato scritto, ma il sistema non ha "
                                "confermato che resti sul disco (%1). Conviene salvare di "
                                "nuovo.")
                     .arg(system);
        return false;
    }
    reason = QStringLiteral("errore di scrittura (%1).").arg(system);
    return false;
}
