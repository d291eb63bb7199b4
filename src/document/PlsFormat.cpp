/*
 * Reads and writes .pls playlists as text lines. Reading decodes each line on its own and passes
 * only file entries to the sink, in line order; the number after the key is not looked at. Writing
 * sends the header, the numbered entries and the closing keys through one line writer, which
 * buffers them.
 */
#include "document/PlsFormat.h"

#include "document/PlaylistEntries.h"
#include "document/PlaylistLineReader.h"
#include "document/PlaylistLineWriter.h"
#include "platform/AnsiCodePage.h"

namespace {

bool startsWithFileKey(const QString &line)
{
    static const char16_t kKey[] = u"file";
    if (line.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (line.at(i).toLower() != QChar(kKey[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> PlsFormat::entryOfLine(const QString &line)
{
    // The key matches in any letter case. Only the first "=" splits the line, so "File1=a=b.mp3"
    // gives "a=b.mp3".
    if (!startsWithFileKey(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return line;
    return line.mid(equals + 1);
}

bool PlsFormat::read(QIODevice &device, PlaylistEntrySink &entries) const
{
    AnsiCodePage codePage;
    PlaylistLineReader lines(device);
    return lines.readLines([&](QByteArrayView bytes) {
        if (const std::optional<QString> entry = entryOfLine(codePage.decode(bytes)))
            entries.appendEntry(*entry);
    });
}

bool PlsFormat::write(QIODevice &device, const PlaylistEntrySource &entries) const
{
    PlaylistLineWriter out(device);
    out.appendAscii("[playlist]");
    out.endLine();
    const int count = entries.entryCount();
    for (int i = 0; i < count; ++i) {
        out.appendAscii("File");
        out.appendNumber(i + 1);
        out.appendAscii("=");
        out.appendText(entries.entryText(i));
        out.endLine();
    }
    out.appendAscii("NumberOfEntries= ");
    out.appendNumber(entries.entryCount());
    out.appendAscii(" ");
    out.endLine();
    out.appendAscii("CashedInfo=1");
    out.endLine();
    out.appendAscii("Version=2");
    out.endLine();
    // Sends what is still buffered; a write that failed at an earlier line is reported only here.
    return out.finish();
}
