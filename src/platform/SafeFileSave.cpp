#include "platform/SafeFileSave.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// Writes through a QSaveFile that was opened on the final file name:
// nothing replaces the old file unless every byte was written.
bool writeAndCommit(QSaveFile &file, const SafeFileSave::Writer &writer, QString &reason)
{
    if (!writer(file) || !file.flush()) {
        reason = file.errorString();
        // Throws the temporary file away.
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

#ifdef Q_OS_UNIX

// The same words as reading gives for such a path.
QString notAPlainFileReason()
{
    return QStringLiteral("It is not a plain file.");
}

QString systemReason(int error)
{
    return qt_error_string(error);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// Why a link was not followed: anyone may put a link in a shared folder
// such as /tmp, and following another user's link there would let them
// choose which file the save writes.
QString untrustedLinkReason()
{
    return QStringLiteral("It is a link that another user made in a shared folder, and such a link is not "
                          "followed.");
}

// The rule of Linux's protected_symlinks, applied whatever the kernel is set
// to: a link in a folder that anyone may write to and that has the sticky
// bit is followed only when it belongs to the user or to the folder's owner.
bool mayFollow(const QByteArray &folder, const struct stat &link)
{
    if (link.st_uid == ::geteuid())
        return true;
    struct stat info;
    if (::stat(folder.isEmpty() ? "/" : folder.constData(), &info) != 0)
        return false;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (info.st_mode & shared) != shared || info.st_uid == link.st_uid;
}

// Resolves path name by name as opening it would, following every link,
// so that a link stays a link and the file it leads to is replaced. "..",
// as for the system, is the folder above where the walk has got to, not the
// name before it in the text. A link to nothing ends at the name it gives:
// the save creates that file. Where a name cannot be looked at (it is
// missing, or a folder on the way cannot be searched), the rest is kept as
// it stands, and writing there fails with the system's reason.
bool followLinks(const QByteArray &path, QByteArray &target, QString &reason)
{
    QByteArray full = path;
    if (!full.startsWith('/')) {
        QByteArray folder(PATH_MAX, '\0');
        if (!::getcwd(folder.data(), folder.size())) {
            reason = systemReason(errno);
            return false;
        }
        full = QByteArray(folder.constData()) + '/' + full;
    }
    // The names still to walk, the next one last.
    QList<QByteArray> pending = full.split('/');
    std::reverse(pending.begin(), pending.end());
    // Resolved so far, without links; empty for the root.
    QByteArray done;
    bool doneIsFolder = true;
    int links = 0;
    auto keepTheRest = [&](const QByteArray &name) {
        target = done + '/' + name;
        while (!pending.isEmpty())
            target += '/' + pending.takeLast();
    };
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeLast();
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            if (!doneIsFolder) {
                keepTheRest(name);
                return true;
            }
            done.truncate(std::max<qsizetype>(0, done.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = done + '/' + name;
        struct stat info;
        const bool seen = ::lstat(next.constData(), &info) == 0;
        // A plain file with names after it: the system says it is no folder.
        if (!seen || (!S_ISLNK(info.st_mode) && !S_ISDIR(info.st_mode) && !pending.isEmpty())) {
            keepTheRest(name);
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            done = next;
            doneIsFolder = S_ISDIR(info.st_mode);
            continue;
        }
        // The limit Linux puts on links met while resolving one name.
        if (++links > 40) {
            reason = systemReason(ELOOP);
            return false;
        }
        if (!mayFollow(done, info)) {
            reason = untrustedLinkReason();
            return false;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(next.constData(), link.data(), link.size());
        if (length < 0) {
            reason = systemReason(errno);
            return false;
        }
        if (length >= link.size()) {
            reason = systemReason(ENAMETOOLONG);
            return false;
        }
        link.truncate(length);
        QList<QByteArray> names = link.split('/');
        std::reverse(names.begin(), names.end());
        pending += names;
        if (link.startsWith('/'))
            done.clear();
    }
    target = done.isEmpty() ? QByteArrayLiteral("/") : done;
    return true;
}

// Gives the new file the old one's owner and group as far as the user may
// set them, then its mode. A set-user-id or set-group-id bit is kept only
// with the owner or group it belongs to.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return;
    bool ownerKept = now.st_uid == old.st_uid;
    bool groupKept = now.st_gid == old.st_gid;
    if (!ownerKept || !groupKept) {
        // Only root may give a file away; a user may still pass it to one of
        // their groups.
        if (::fchown(fd, old.st_uid, old.st_gid) == 0) {
            ownerKept = groupKept = true;
        } else if (!groupKept && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) {
            groupKept = true;
        }
    }
    mode_t mode = old.st_mode & 07777;
    if (!ownerKept)
        mode &= ~static_cast<mode_t>(S_ISUID);
    if (!groupKept)
        mode &= ~static_cast<mode_t>(S_ISGID);
    // A file system without modes (a FAT stick) refuses; the save stands.
    if (::fchmod(fd, mode) != 0)
        return;
}

// True when the folder of path allows the user no new file, so that no
// temporary file can be made beside the file.
bool folderAllowsNoNewFile(const QByteArray &path)
{
    if (::faccessat(AT_FDCWD, folderOf(path).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM;
}

// True when the folder of path has the sticky bit and the user owns neither
// it nor the file, so that the file may not be renamed over or removed.
bool folderForbidsReplacing(const QByteArray &path, const struct stat &file)
{
    struct stat folder;
    if (::stat(folderOf(path).constData(), &folder) != 0 || !(folder.st_mode & S_ISVTX))
        return false;
    const uid_t user = ::geteuid();
    // Root may replace anything.
    return user != 0 && user != file.st_uid && user != folder.st_uid;
}

// Makes sure the file has room for size bytes before anything is written,
// so that writing them cannot run out of it. Returns 0 or the error.
int reserveRoom(int fd, off_t size)
{
#if defined(Q_OS_LINUX)
    // fallocate itself rather than posix_fallocate: where the file system
    // cannot reserve, the C library would write into the file to pretend
    // it did, which reserves nothing on some file systems and needs a file
    // open for reading as well.
    for (;;) {
        if (::fallocate(fd, 0, 0, size) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
#elif defined(Q_OS_DARWIN)
    Q_UNUSED(fd);
    Q_UNUSED(size);
    return ENOTSUP;
#else
    return ::posix_fallocate(fd, 0, size);
#endif
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    // Closes it now and returns 0 or the error.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// The writer wrote other bytes the second time than the first.
QString changedWhileSavedReason()
{
    return QStringLiteral("The playlist changed while it was saved.");
}

// Counts the bytes written to it and keeps none: how long the new contents
// are, found before the file is touched.
class ByteCounter : public QIODevice {
public:
    ByteCounter() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    qint64 count() const { return m_count; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        m_count += size;
        return size;
    }

private:
    qint64 m_count = 0;
};

// Writes into a file from its start, each piece as the writer hands it
// over, and never past the room reserved for the new contents.
class InPlaceWriter : public QIODevice {
public:
    InPlaceWriter(int fd, off_t room) : m_fd(fd), m_room(room) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    off_t written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (size > m_room - m_written) {
            setErrorString(changedWhileSavedReason());
            return -1;
        }
        qint64 done = 0;
        while (done < size) {
            const ssize_t written =
                ::pwrite(m_fd, data + done, static_cast<size_t>(size - done), m_written + static_cast<off_t>(done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                setErrorString(systemReason(written < 0 ? errno : EIO));
                return -1;
            }
            done += written;
        }
        m_written += static_cast<off_t>(size);
        return size;
    }

private:
    int m_fd;
    off_t m_room;
    off_t m_written = 0;
};

// Writes the file itself, for a folder that allows no temporary file. The
// writer runs twice: first to count the new bytes, so that the file has
// room for them before its first old byte is overwritten, then to write
// them, a piece at a time, so that the save needs memory for a piece and
// not for the whole file.
bool writeInPlace(const QByteArray &target, const SafeFileSave::Writer &writer, QString &reason)
{
    ByteCounter counter;
    if (!writer(counter)) {
        reason = counter.errorString();
        return false;
    }

    // Not truncated on opening: the old bytes stay until the room is there.
    // No link is followed now that the links were resolved, and a pipe put
    // there meanwhile cannot hold the save up.
    FileDescriptor file(::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        reason = systemReason(errno);
        return false;
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = notAPlainFileReason();
        return false;
    }

    const off_t size = static_cast<off_t>(counter.count());
    if (size > 0) {
        if (const int error = reserveRoom(file.get(), size)) {
            // Some file systems keep the part they could reserve, and the
            // file's length with it: the old length comes back.
            struct stat now;
            if (::fstat(file.get(), &now) == 0 && now.st_size != info.st_size) {
                // Should that fail too, the first reason is still the one
                // to give.
                while (::ftruncate(file.get(), info.st_size) != 0 && errno == EINTR) {
                }
            }
            reason = systemReason(error);
            return false;
        }
    }
    InPlaceWriter device(file.get(), size);
    if (!writer(device)) {
        reason = device.errorString();
        return false;
    }
    if (device.written() != size) {
        reason = changedWhileSavedReason();
        return false;
    }
    if (::ftruncate(file.get(), size) != 0 || ::fsync(file.get()) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (const int error = file.close()) {
        reason = systemReason(error);
        return false;
    }
    return true;
}

#endif // Q_OS_UNIX

} // namespace

namespace SafeFileSave {

#ifdef Q_OS_UNIX

bool save(const QString &path, const Writer &writer, QString &reason)
{
    QByteArray target;
    if (!followLinks(QFile::encodeName(path), target, reason))
        return false;
    struct stat old;
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        reason = systemReason(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        reason = notAPlainFileReason();
        return false;
    }

    // Another user's file in a shared folder (sticky bit) may be written
    // but not replaced: the new file could never take its place.
    if (exists && folderForbidsReplacing(target, old))
        return writeInPlace(target, writer, reason);

    QSaveFile file(QFile::decodeName(target));
    if (!file.open(QIODevice::WriteOnly)) {
        if (exists && folderAllowsNoNewFile(target))
            return writeInPlace(target, writer, reason);
        reason = file.errorString();
        return false;
    }
    if (exists)
        keepOwnerAndMode(file.handle(), old);
    return writeAndCommit(file, writer, reason);
}

#else

bool save(const QString &path, const Writer &writer, QString &reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    return writeAndCommit(file, writer, reason);
}

#endif

} // namespace SafeFileSave
