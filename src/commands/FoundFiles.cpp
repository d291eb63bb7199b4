#include "commands/FoundFiles.h"

#include "document/EntryList.h"

void appendFoundFiles(EntryList &lstPlayList, const QString &folder, const QStringList &fileNames)
{
    QStringList entries;
    entries.reserve(fileNames.size());
    for (const QString &name : fileNames)
        entries << folder + name;
    lstPlayList.appendAll(entries);
}
