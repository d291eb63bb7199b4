#include "platform/ResolvedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <climits>
#include <cstdlib>
#endif

#ifdef Q_OS_UNIX

namespace {

// The folder as the system resolves it, or an empty text when it cannot.
QByteArray systemFolder(const QByteArray &folder)
{
    char resolved[PATH_MAX];
    if (!::realpath(folder.constData(), resolved))
        return {};
    return QByteArray(resolved);
}

bool namesAFolderItself(const QByteArray &name)
{
    return name.isEmpty() || name == "." || name == "..";
}

} // namespace

QString resolvedPath(const QString &path, const QString &folder)
{
    if (path.isEmpty())
        return path;
    QByteArray full = QFile::encodeName(path);
    if (!full.startsWith('/')) {
        QByteArray base = QFile::encodeName(folder);
        if (!base.endsWith('/'))
            base += '/';
        full.prepend(base);
    }

    const qsizetype slash = full.lastIndexOf('/');
    const QByteArray name = full.mid(slash + 1);
    if (namesAFolderItself(name)) {
        // "x/.." names a folder: the whole of it is the system's to resolve.
        const QByteArray whole = systemFolder(full);
        return QFile::decodeName(whole.isEmpty() ? full : whole);
    }
    const QByteArray resolvedFolder = systemFolder(slash == 0 ? QByteArrayLiteral("/") : full.left(slash));
    if (resolvedFolder.isEmpty())
        return QFile::decodeName(full);
    return QFile::decodeName(resolvedFolder.endsWith('/') ? resolvedFolder + name : resolvedFolder + '/' + name);
}

QString resolvedPath(const QString &path)
{
    // The current folder as the system has it: no link and no "..", so the
    // relative text put after it means what it meant alone.
    return resolvedPath(path, QDir::currentPath());
}

#else

QString resolvedPath(const QString &path, const QString &folder)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

QString resolvedPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QFileInfo(path).absoluteFilePath();
}

#endif
