#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Lists the plain files of one folder whose names match a wildcard pattern
// (see WildcardMatch.h). Only plain files count: no folders, no hidden
// files, no sockets, devices, pipes or broken links; a link to a plain file
// counts as a file. Sub-folders are not searched.
//
// Names come in the order the classic file system gives them, by name
// without regard to case (each character compared in upper case), so a
// search lists a folder the same way on every platform. Names that differ in
// case only keep a fixed order among themselves.
//
// A folder that does not exist, cannot be read or is not a folder, and an
// empty pattern, give no names; nothing is reported.
class FolderEnumerator {
public:
    // Told, now and then while a folder is listed, how many of its names
    // have been looked at. Returning false stops the listing.
    using Progress = std::function<bool(qint64 namesLookedAt)>;

    static QStringList plainFiles(const QString &folder, const QString &pattern);
    // As above, into names; returns false, with names empty, when progress
    // asked to stop.
    static bool plainFiles(const QString &folder, const QString &pattern, QStringList &names,
                           const Progress &progress);

    // How often progress is told: after this many names.
    static constexpr qint64 kProgressNames = 4096;
};
