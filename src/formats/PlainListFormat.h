#pragma once

#include "formats/PlaylistFormat.h"

// The plain list format: every line of the file is one entry, empty lines and
// lines that look like comments included; nothing is skipped or interpreted.
//
// The one exception is an extended list: one whose first line (after a
// byte-order mark) is "#EXTM3U", alone or followed by a blank and more. In
// it every line that starts with "#" is kept rather than an entry: the
// first line and the "#" lines up to the first entry or "#EXTINF" line as
// the list's head; an "#EXTINF:<length>,<title>" line (anything between the
// length and the first comma outside double quotes is attributes) and every
// other "#" line with the entry that follows them, in order; those after the
// last entry as the list's tail. An "#EXTINF" line that another one follows
// before the entry is kept as a plain line; the last one names the entry's
// title and length.
//
// Written: a list that is not extended (see PlaylistEntrySource) one entry a
// line, exactly as always. An extended one: its head, or "#EXTM3U" when it
// has none; then each entry's kept lines, an "#EXTINF" line made from its
// title and length when it has any and no line of its own holds them, and
// the entry; then the tail.
class PlainListFormat : public PlaylistFormat {
public:
    bool write(QIODevice &device, const PlaylistEntrySource &entries) const override;

protected:
    std::unique_ptr<Reading> startReading(AnsiCodePage &codePage, PlaylistEntrySink &entries) const override;
};
