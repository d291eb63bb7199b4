#pragma once

#include "formats/PlaylistReading.h"

#include <QString>

// How reading or writing the playlist file went: ok, or which step failed
// and the system's reason. The caller decides what the user is told.
struct PlaylistFileResult {
    enum class Status {
        Ok,
        OpenFailed,  // the file could not be opened; nothing was read or written
        ReadFailed,  // reading stopped part of the way; the entries before stay
        WriteFailed, // the file could not be written
        Stopped,     // the user stopped the reading; nothing was changed
    };

    Status status = Status::Ok;
    QString reason;

    bool ok() const { return status == Status::Ok; }
    static PlaylistFileResult failed(Status status, const QString &reason) { return {status, reason}; }
};

// Reads the open playlist from its file and writes it back. The document
// commands reach the file only through this, so they can be tested with a
// store that records what they asked for.
class PlaylistStore {
public:
    virtual ~PlaylistStore() = default;

    // Replaces the entry list with the entries of the file at path, in the
    // format the path chooses. Progress is told as the file is read; when it
    // asks to stop, the list stays as it was.
    virtual PlaylistFileResult ReadFile(const QString &path, const PlaylistReadProgress &progress) = 0;
    // Writes every entry to the file at path, in the format the path chooses.
    virtual PlaylistFileResult WriteFile(const QString &path) = 0;
};
