#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Turns what a multi-select open dialog returns into the paths to append, in
// the order the names stand in it:
//  - a result without "|" is one full path, taken as it is;
//  - otherwise the result is a folder, then each name preceded by "|"; every
//    name becomes the folder, one separator and the name. A folder that
//    already ends in the separator (a root such as "/" or "C:\") gets no
//    second one, and an empty folder gives the separator alone.
// Every piece is used unchanged: an empty name (two "|" in a row, or one at
// the end) gives the folder prefix alone. There is no limit on the length.
QStringList addedFileNames(const QString &dialogResult, QChar separator);
