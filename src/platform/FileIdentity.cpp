#include "platform/FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileIdentity FileIdentity::of(const QString &path)
{
    FileIdentity id;
    if (path.isEmpty())
        return id;
#ifdef Q_OS_UNIX
    // One stat, where a canonical path would cost one per folder of the path.
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return id;
    id.m_device = quint64(info.st_dev);
    id.m_node = quint64(info.st_ino);
#else
    id.m_canonicalPath = QFileInfo(path).canonicalFilePath();
    if (id.m_canonicalPath.isEmpty())
        return id;
#endif
    id.m_valid = true;
    return id;
}
