#include "formats/PlainListFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistLineWriter.h"

void PlainListFormat::readLine(const PlaylistLine &line, AnsiCodePage &codePage, PlaylistEntrySink &entries) const
{
    if (line.form == PlaylistLine::Form::Utf16)
        entries.appendEntry(line.text);
    else
        entries.appendEntry(textOf(line, line.bytes, codePage));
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
