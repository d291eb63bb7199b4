#include "formats/PlaylistFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlsFormat.h"

#include <QIODevice>

#include <new>

PlaylistReadResult PlaylistFormat::read(QIODevice &device, PlaylistEntrySink &entries,
                                        const PlaylistReadProgress &progress) const
{
    // A playlist too large for memory ends the reading like a failing disk
    // does, with what was read so far kept, instead of ending the program.
    // Every store on the way (the line buffers here, the sink) grows only
    // when the memory is there, so each stays whole.
    try {
        AnsiCodePage codePage;
        if (!device.isSequential())
            entries.expectBytes(device.size() - device.pos());
        PlaylistLineReader lines(device);
        return lines.readLines([&](const PlaylistLine &line) { readLine(line, codePage, entries); }, progress);
    } catch (const std::bad_alloc &) {
        PlaylistReadResult result;
        result.outcome = PlaylistReadResult::Failed;
        result.reason = QStringLiteral("Not enough memory");
        return result;
    }
}

EntryText PlaylistFormat::textOf(const PlaylistLine &line, QByteArrayView bytes, AnsiCodePage &codePage)
{
    return line.form == PlaylistLine::Form::Utf8 ? codePage.decodeUtf8Line(bytes) : codePage.decodeLine(bytes);
}

bool PlaylistFormat::isPlsPath(const QString &path)
{
    return path.endsWith(QLatin1String("pls"), Qt::CaseSensitive);
}

const PlaylistFormat &PlaylistFormat::forPath(const QString &path)
{
    static const PlainListFormat plainList;
    static const PlsFormat pls;
    if (isPlsPath(path))
        return pls;
    return plainList;
}
