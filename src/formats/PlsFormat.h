#pragma once

#include "formats/PlaylistFormat.h"

// The pls format. Written: "[playlist]", one "File<n>=<entry>" line per entry
// numbered from 1, the count line "NumberOfEntries= <n> " (a blank on each
// side of the digits), "CashedInfo=1" and "Version=2".
//
// Read: every line whose first four characters, lower-cased, are "file" gives
// one entry, in file order: the text after its first "=", or the whole line
// when it has none. The numbers after "File", the count and every other line
// are ignored.
class PlsFormat : public PlaylistFormat {
public:
    bool write(QIODevice &device, const PlaylistEntrySource &entries) const override;

protected:
    void readLine(const PlaylistLine &line, AnsiCodePage &codePage, PlaylistEntrySink &entries) const override;
};
