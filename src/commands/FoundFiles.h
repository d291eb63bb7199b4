#pragma once

#include "platform/FolderEnumerator.h"

#include <QString>
#include <QStringList>

// What a folder search found: the entries to append, in order, and how
// many files were left out because a playlist cannot hold their names.
struct FoundEntries {
    QStringList entries;
    int leftOut = 0;
};

// Every file name found in the folder becomes one entry, the folder text
// followed by the name, in the order given. Files whose names a playlist
// cannot hold are left out and counted.
FoundEntries foundEntries(const QString &folder, const QStringList &fileNames);

// The files a drop of paths stands for, in order: a file as it is, a folder
// as the entries the search makes of its plain files with "*.*". Progress is
// told the names looked at in all folders so far; when it asks to stop,
// returns false with files empty.
bool droppedFiles(const QStringList &paths, QStringList &files, const FolderEnumerator::Progress &progress);
