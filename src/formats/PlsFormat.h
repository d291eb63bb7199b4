#pragma once

#include "formats/PlaylistFormat.h"

// The pls format. Written: "[playlist]", one "File<n>=<entry>" line per entry
// numbered from 1, each followed by "Title<n>=<title>" and "Length<n>=
// <seconds>" when the entry has a title or a length ("-1" for a title with
// no length), the count line "NumberOfEntries= <n> " (a blank on each side
// of the digits), "CashedInfo=1" and "Version=2".
//
// Read: every line whose first four characters, lower-cased, are "file" gives
// one entry, in file order: the text after its first "=", or the whole line
// when it has none. A line whose key (what is before its first "=") is
// "title" or "length", lower-cased, then a number gives the title or the
// length of the entry that the first "file" line with that number gave,
// wherever it lies in the file; the first such line for a number counts,
// and one whose number no "file" line has is dropped. The count and every
// other line are ignored.
class PlsFormat : public PlaylistFormat {
public:
    bool write(QIODevice &device, const PlaylistEntrySource &entries) const override;

protected:
    std::unique_ptr<Reading> startReading(AnsiCodePage &codePage, PlaylistEntrySink &entries) const override;
};
