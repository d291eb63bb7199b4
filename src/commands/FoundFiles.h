#pragma once

#include "platform/FolderEnumerator.h"

#include <QString>
#include <QStringList>

class EntryList;

// The search's appending: every file name found in the folder becomes one
// entry, the folder text followed by the name, appended in the order given
// and in one insertion, so the views are told once. Files whose names a
// playlist cannot hold are left out; returns how many.
int appendFoundFiles(EntryList &lstPlayList, const QString &folder, const QStringList &fileNames);

// The files a drop of paths stands for, in order: a file as it is, a folder
// as the entries the search makes of its plain files with "*.*". Progress is
// told the names looked at in all folders so far; when it asks to stop,
// returns false with files empty.
bool droppedFiles(const QStringList &paths, QStringList &files, const FolderEnumerator::Progress &progress);
