#pragma once

#include <QString>

class PlaylistEntrySink;
class PlaylistEntrySource;
class QIODevice;

// One of the two playlist file formats: its reader and its writer, over any
// device, with no knowledge of the window.
class PlaylistFormat {
public:
    virtual ~PlaylistFormat() = default;

    // Appends the entries of the file on device to entries, in file order.
    // Returns false when reading failed part of the way; the entries found
    // before the failure have been appended.
    virtual bool read(QIODevice &device, PlaylistEntrySink &entries) const = 0;
    // Writes every entry to device. Returns false when a write failed.
    virtual bool write(QIODevice &device, const PlaylistEntrySource &entries) const = 0;

    // The format for a path: the pls format when its last three characters
    // are exactly "pls" (letter case included), else the plain list format.
    // Neither the content nor anything else of the file plays a part, so
    // saving under another name can change the format.
    static const PlaylistFormat &forPath(const QString &path);
    static bool isPlsPath(const QString &path);
};
