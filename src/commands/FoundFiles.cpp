#include "commands/FoundFiles.h"

#include "commands/PlaylistNames.h"
#include "document/EntryList.h"

int appendFoundFiles(EntryList &lstPlayList, const QString &folder, const QStringList &fileNames)
{
    QStringList entries;
    entries.reserve(fileNames.size());
    int leftOut = 0;
    for (const QString &name : fileNames) {
        QString entry = folder + name;
        if (playlistCanHold(entry))
            entries << std::move(entry);
        else
            ++leftOut;
    }
    lstPlayList.appendAll(entries);
    return leftOut;
}
