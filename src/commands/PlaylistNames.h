#pragma once

#include <QString>
#include <QStringList>

class MessageBoxes;

// A playlist keeps one entry per line, so a file name that holds a line
// break would come back as two entries; a name the system's encoding cannot
// spell would name no file. Add, the folder search and dropped files leave
// such files out, and the user is told how many once the command is done.
struct NamesAPlaylistCanHold {
    QStringList paths;
    int leftOut = 0;
};

bool playlistCanHold(const QString &path);
NamesAPlaylistCanHold namesAPlaylistCanHold(const QStringList &paths);

// Tells the user how many files were left out and why; nothing when none was.
void tellFilesLeftOut(MessageBoxes &messages, int leftOut);
