#pragma once

#include "formats/PlaylistFormat.h"

// The plain list format: every line of the file is one entry, empty lines and
// lines that look like comments included; nothing is skipped or interpreted.
class PlainListFormat : public PlaylistFormat {
public:
    bool read(QIODevice &device, PlaylistEntrySink &entries) const override;
    bool write(QIODevice &device, const PlaylistEntrySource &entries) const override;
};
