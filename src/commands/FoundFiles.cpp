/*
 * Builds playlist entry texts from folders, either by joining names already found to their folder
 * text and counting the unusable ones, or by expanding dropped paths without that check.
 */
#include "commands/FoundFiles.h"

#include "commands/PlaylistNames.h"
#include "platform/FolderEnumerator.h"
#include "platform/PathSeparator.h"

#include <QFileInfo>

FoundEntries foundEntries(const QString &folder, const QStringList &fileNames)
{
    FoundEntries found;
    found.entries.reserve(fileNames.size());
    for (const QString &name : fileNames) {
        QString entry = folder + name;
        if (playlistCanHold(entry))
            found.entries << std::move(entry);
        else
            ++found.leftOut;
    }
    return found;
}

bool droppedFiles(const QStringList &paths, QStringList &files, const FolderEnumerator::Progress &progress)
{
    files.clear();
    qint64 lookedAtBefore = 0;
    for (const QString &path : paths) {
        // A path that does not exist is no directory either, so it goes into files unchanged.
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        // The folder as the search's folder text: ending in one separator.
        QString folder = path;
        if (!folder.endsWith(pathSeparator()))
            folder += pathSeparator();
        qint64 lookedAtHere = 0;
        QStringList names;
        const bool listed = FolderEnumerator::plainFiles(folder, QStringLiteral("*.*"), names, [&](qint64 lookedAt) {
            lookedAtHere = lookedAt;
            // lookedAt counts within this folder only: after 300 names in earlier folders, 20 here
            // is reported as 320. Without a progress function the search goes on.
            return !progress || progress(lookedAtBefore + lookedAt);
        });
        if (!listed) {
            files.clear();
            return false;
        }
        lookedAtBefore += lookedAtHere;
        for (const QString &name : names)
            files << folder + name;
    }
    return true;
}
