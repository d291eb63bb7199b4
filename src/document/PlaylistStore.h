#pragma once

// Reads the open playlist from its file and writes it back. The document
// commands reach the file only through this, so they can be tested with a
// store that records what they asked for.
class PlaylistStore {
public:
    virtual ~PlaylistStore() = default;

    // Replaces the entry list with the entries of the file named by the
    // current path, and shows that path.
    virtual void ReadFile() = 0;
    // Writes every entry to the file named by the current path. Returns false
    // when the file could not be written; the user has then been told why.
    virtual bool WriteFile() = 0;
};
