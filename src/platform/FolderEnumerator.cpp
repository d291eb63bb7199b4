#include "platform/FolderEnumerator.h"

#include "platform/WildcardMatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

inline char16_t upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return char16_t(u - (u'a' - u'A'));
    return u < 0x80 ? u : c.toUpper().unicode();
}

// A name and the head of its sort key: its first four characters in upper
// case, packed into one number, so that most comparisons of a sort are
// settled by one integer compare and no upper-case copy is ever made.
struct Found {
    quint64 head = 0;
    QString name;

    explicit Found(QString fileName) : name(std::move(fileName))
    {
        for (qsizetype i = 0; i < 4; ++i)
            head = (head << 16) | (i < name.size() ? upper(name.at(i)) : 0u);
    }

    bool operator<(const Found &other) const
    {
        if (head != other.head)
            return head < other.head;
        const qsizetype common = std::min(name.size(), other.name.size());
        for (qsizetype i = 4; i < common; ++i) {
            const char16_t a = upper(name.at(i));
            const char16_t b = upper(other.name.at(i));
            if (a != b)
                return a < b;
        }
        if (name.size() != other.name.size())
            return name.size() < other.name.size();
        // Equal but for case: a fixed order all the same.
        return std::u16string_view(reinterpret_cast<const char16_t *>(name.constData()), size_t(name.size()))
               < std::u16string_view(reinterpret_cast<const char16_t *>(other.name.constData()),
                                     size_t(other.name.size()));
    }
};

#ifdef Q_OS_UNIX

// Straight from the directory stream: the entry's type comes with its name,
// so only links (and file systems that do not tell) cost a stat.
bool matchingPlainFiles(const QString &folder, const QString &pattern, std::vector<Found> &found,
                        const FolderEnumerator::Progress &progress)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return true;
    const int fd = ::dirfd(dir);
    qint64 lookedAt = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (++lookedAt % FolderEnumerator::kProgressNames == 0 && progress && !progress(lookedAt)) {
            ::closedir(dir);
            return false;
        }
        const char *raw = entry->d_name;
        if (raw[0] == '.') // hidden, and the "." and ".." entries
            continue;
        QString name = QFile::decodeName(raw);
        if (!matchesWildcard(pattern, name))
            continue;
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target;
            plain = ::fstatat(fd, raw, &target, 0) == 0 && S_ISREG(target.st_mode);
        }
        if (plain)
            found.emplace_back(std::move(name));
    }
    ::closedir(dir);
    return true;
}

#else

bool matchingPlainFiles(const QString &folder, const QString &pattern, std::vector<Found> &found,
                        const FolderEnumerator::Progress &progress)
{
    // Without QDir::Hidden and QDir::System, QDir::Files leaves out hidden
    // and system files, and follows links to files.
    QDirIterator it(folder, QDir::Files);
    qint64 lookedAt = 0;
    while (it.hasNext()) {
        it.next();
        if (++lookedAt % FolderEnumerator::kProgressNames == 0 && progress && !progress(lookedAt))
            return false;
        QString name = it.fileName();
        if (matchesWildcard(pattern, name))
            found.emplace_back(std::move(name));
    }
    return true;
}

#endif

} // namespace

QStringList FolderEnumerator::plainFiles(const QString &folder, const QString &pattern)
{
    QStringList names;
    plainFiles(folder, pattern, names, {});
    return names;
}

bool FolderEnumerator::plainFiles(const QString &folder, const QString &pattern, QStringList &names,
                                  const Progress &progress)
{
    names.clear();
    if (pattern.isEmpty() || folder.isEmpty())
        return true;

    std::vector<Found> found;
    if (!matchingPlainFiles(folder, pattern, found, progress))
        return false;
    std::sort(found.begin(), found.end());

    names.reserve(qsizetype(found.size()));
    for (auto &entry : found)
        names.append(std::move(entry.name));
    return true;
}
