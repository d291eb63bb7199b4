#include "formats/PlainListFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistLineWriter.h"

bool PlainListFormat::read(QIODevice &device, PlaylistEntrySink &entries) const
{
    AnsiCodePage codePage;
    PlaylistLineReader lines(device);
    return lines.readLines([&](QByteArrayView line) { entries.appendEntry(codePage.decode(line)); });
}

bool PlainListFormat::write(QIODevice &device, const PlaylistEntrySource &entries) const
{
    PlaylistLineWriter out(device);
    const int count = entries.entryCount();
    for (int i = 0; i < count; ++i) {
        out.appendText(entries.entryText(i));
        out.endLine();
    }
    return out.finish();
}
