#pragma once

#include "document/EntryStore.h"
#include "document/PlaylistStore.h"
#include "formats/EntryText.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistReading.h"

class EntryList;
class PlaylistFormat;
class QIODevice;

// Reads a playlist file into the entry list, and writes the entry list to
// one, in the format the path chooses. It tells the user nothing and changes
// no document state: the result says how it went.
class PlaylistFile : public PlaylistStore {
public:
    explicit PlaylistFile(EntryList &list);

    // Replaces the entry list with the file's entries. When reading fails
    // part of the way, the entries read before stay; when the file cannot be
    // opened, the list is emptied. When progress asks to stop, nothing
    // changes.
    PlaylistFileResult ReadFile(const QString &path, const PlaylistReadProgress &progress = {}) override;
    // Writes every entry to the file. When that fails, the file that was
    // there is left as it was.
    PlaylistFileResult WriteFile(const QString &path) override;

private:
    EntryList &m_list;
};

// The entry list as the writers of the formats see it.
class EntryListSource : public EntryStoreSource {
public:
    explicit EntryListSource(const EntryList &list);
};

// Reads the entries of the playlist on device into list, in place of what it
// held, as opening a playlist does. They are read apart and take the list's
// place at the end, so views see the whole list until then. When reading
// fails part of the way the entries read before it are the list; when
// progress asks to stop, the list stays as it was.
PlaylistReadResult readPlaylistInto(EntryList &list, QIODevice &device, const PlaylistFormat &format,
                                    const PlaylistReadProgress &progress = {});
