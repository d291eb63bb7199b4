/*
 * Turns an entry into a source: one with a URL scheme or an absolute path passes through, and a
 * relative one is joined to the base folder.
 */
#include "playback/EntrySource.h"

#include "document/DocumentState.h"
#include "playback/MediaSourceUrl.h"

#include <QDir>
#include <QFileInfo>

bool isAbsoluteLocalPath(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::isAbsolutePath(path);
#else
    // Not QDir::isAbsolutePath: it takes ":/x" for one of Qt's resources,
    // which no entry means.
    return path.startsWith(QLatin1Char('/'));
#endif
}

namespace {

QString localPath(const QString &entry, const QString &baseFolder)
{
    if (isAbsoluteLocalPath(entry))
        return entry;
    // Takes ".." out by text alone: "../a.mp3" under "/m/lists" becomes "/m/a.mp3".
    return QDir::cleanPath(baseFolder + QLatin1Char('/') + entry);
}

} // namespace

QString entryBaseFolder(const DocumentState &state)
{
    if (state.untitled || state.currentFile.isEmpty())
        return QDir::currentPath();
    return QFileInfo(state.currentFile).absolutePath();
}

QString entrySource(const QString &entry, const QString &baseFolder)
{
    if (startsWithUrlScheme(entry))
        return entry;
    const QString asWritten = localPath(entry, baseFolder);
#ifndef Q_OS_WIN
    // A backslash is legal in a Unix file name, so the name as written wins when it exists;
    // otherwise "cd\a.mp3" is tried as "cd/a.mp3", and kept as written if that is missing too.
    if (entry.contains(QLatin1Char('\\')) && !QFileInfo::exists(asWritten)) {
        QString slashed = entry;
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString withSlashes = localPath(slashed, baseFolder);
        if (QFileInfo::exists(withSlashes))
            return withSlashes;
    }
#endif
    return asWritten;
}
