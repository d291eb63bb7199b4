/*
 * Walks a folder tree without recursion: on Unix a list of pending folders is worked through with
 * directory streams, elsewhere QDirIterator does the descent. Files reach the caller through the
 * found callback while the walk is still running, so a walk that progress stops may already have
 * told of some. The Unix branch remembers each folder it has read by device and inode, which is
 * what ends a loop of links.
 */
#include "platform/FolderTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QVector>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

// Keeps at least one character, so "/a//" becomes "/a" but "/" stays "/".
QString withoutTrailingSeparators(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString joined(const QString &folder, const QString &name)
{
    // Only a root of "/" still ends in a slash here; without this test its entries would read
    // "//name".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

#ifdef Q_OS_UNIX

bool FolderTree::walk(const QString &root, const FileFound &found, const Progress &progress)
{
    if (root.isEmpty())
        return true;
    QSet<QPair<quint64, quint64>> visited;
    QVector<QString> pending{withoutTrailingSeparators(root)};
    qint64 lookedAt = 0;
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        DIR *dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            continue;
        const int fd = ::dirfd(dir);
        struct stat self;
        // Asked of the open stream's own descriptor, so the identity is that of the folder about
        // to be read, whatever path led to it.
        if (::fstat(fd, &self) != 0 || visited.contains({quint64(self.st_dev), quint64(self.st_ino)})) {
            ::closedir(dir);
            continue;
        }
        visited.insert({quint64(self.st_dev), quint64(self.st_ino)});
        // Sub-folders are walked in the order they were found, so that a
        // file name found in several places is told in a fixed order.
        const qsizetype firstOfHere = pending.size();
        while (const dirent *entry = ::readdir(dir)) {
            if (++lookedAt % kProgressNames == 0 && progress && !progress(lookedAt)) {
                ::closedir(dir);
                return false;
            }
            const char *raw = entry->d_name;
            if (raw[0] == '.') // hidden, and the "." and ".." entries
                continue;
            const QString name = QFile::decodeName(raw);
            // Bytes the encoding cannot read come back as U+FFFD; only then
            // can the name fail to spell itself again.
            if (name.contains(QChar::ReplacementCharacter) && QFile::encodeName(name) != raw)
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                // With flags of 0 fstatat follows the link, so type becomes that of the target; a
                // broken link fails and is skipped.
                struct stat target;
                if (::fstatat(fd, raw, &target, 0) != 0)
                    continue;
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                pending.append(joined(folder, name));
            else if (type == DT_REG)
                found(folder, name);
        }
        ::closedir(dir);
        // takeLast works from the end, so this folder's share is turned round: a, b, c becomes c,
        // b, a, and a is walked next.
        std::reverse(pending.begin() + firstOfHere, pending.end());
    }
    return true;
}

#else

bool FolderTree::walk(const QString &root, const FileFound &found, const Progress &progress)
{
    if (root.isEmpty())
        return true;
    // Links are not followed here at all, which also keeps loops out.
    QDirIterator it(withoutTrailingSeparators(root), QDir::Files, QDirIterator::Subdirectories);
    qint64 lookedAt = 0;
    while (it.hasNext()) {
        it.next();
        if (++lookedAt % kProgressNames == 0 && progress && !progress(lookedAt))
            return false;
        found(it.fileInfo().path(), it.fileName());
    }
    return true;
}

#endif
