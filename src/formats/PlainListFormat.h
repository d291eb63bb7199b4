#pragma once

#include "formats/PlaylistFormat.h"

// The plain list format: every line of the file is one entry, empty lines and
// lines that look like comments included; nothing is skipped or interpreted.
class PlainListFormat : public PlaylistFormat {
public:
    bool write(QIODevice &device, const PlaylistEntrySource &entries) const override;

protected:
    void readLine(const PlaylistLine &line, AnsiCodePage &codePage, PlaylistEntrySink &entries) const override;
};
