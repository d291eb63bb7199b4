#pragma once

#include <QString>
#include <QStringList>

class EntryList;

// The search's appending: every file name found in the folder becomes one
// entry, the folder text followed by the name, appended in the order given
// and in one insertion, so the views are told once.
void appendFoundFiles(EntryList &lstPlayList, const QString &folder, const QStringList &fileNames);
