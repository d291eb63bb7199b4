#pragma once

#include <QString>

#include <functional>

// Walks a folder and every folder below it, and tells of each plain file
// found (a link to a plain file counts as one). Hidden files and folders are
// passed over, as the folder search passes them over.
//
// Bad ground is passed over without a word: a folder that cannot be read
// (its files are simply not found), a name the system's encoding cannot
// spell (a path made of it would name nothing), and a folder reached a
// second time, through a link back up the tree or otherwise, so that a loop
// of links ends.
class FolderTree {
public:
    // Each plain file: the folder that holds it (the root as given, or a
    // folder below it joined with "/"; never ending in a separator) and its
    // name.
    using FileFound = std::function<void(const QString &folder, const QString &name)>;
    // Told, now and then, how many names have been looked at so far.
    // Returning false stops the walk.
    using Progress = std::function<bool(qint64 namesLookedAt)>;

    // Returns false when progress asked to stop.
    static bool walk(const QString &root, const FileFound &found, const Progress &progress = {});

    // How often progress is told: after this many names.
    static constexpr qint64 kProgressNames = 4096;
};
