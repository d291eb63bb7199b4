#include "formats/PlaylistFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlsFormat.h"

#include <QIODevice>

#include <cstring>
#include <new>

namespace {

PlaylistReadResult notEnoughMemory()
{
    PlaylistReadResult result;
    result.outcome = PlaylistReadResult::Failed;
    result.reason = QStringLiteral("Not enough memory");
    return result;
}

} // namespace

PlaylistReadResult PlaylistFormat::read(QIODevice &device, PlaylistEntrySink &entries,
                                        const PlaylistReadProgress &progress) const
{
    // A playlist too large for memory ends the reading like a failing disk
    // does, with what was read so far kept, instead of ending the program.
    // Every store on the way (the line buffers here, the sink) grows only
    // when the memory is there, so each stays whole.
    AnsiCodePage codePage;
    std::unique_ptr<Reading> reading;
    PlaylistReadResult result;
    try {
        reading = startReading(codePage, entries);
        const qint64 size = device.isSequential() ? -1 : device.size() - device.pos();
        PlaylistLineReader lines(device);
        result = lines.readLineBatches([&](const PlaylistLine *batch, qsizetype count) { reading->readLines(batch, count); },
                                       progress,
                                 [&](const std::shared_ptr<const PlaylistFileBytes> &bytes) {
                                     // Kept before room is made, so that the
                                     // room is made for what is not kept.
                                     if (bytes)
                                         entries.keepFileBytes(bytes);
                                     if (size >= 0)
                                         entries.expectBytes(size);
                                 });
    } catch (const std::bad_alloc &) {
        result = notEnoughMemory();
    }
    // What the lines read so far said holds, whether the reading ended or
    // failed.
    if (reading) {
        try {
            reading->finish();
        } catch (const std::bad_alloc &) {
            result = notEnoughMemory();
        }
    }
    entries.endOfEntries();
    return result;
}

EntryText PlaylistFormat::Reading::decodedTextOf(const PlaylistLine &line, QByteArrayView bytes)
{
    EntryText text;
    if (line.bytesKnown) {
        // The bytes are the line's own or, split at an ASCII byte, a part
        // of them that is what the line is.
        text = line.form == PlaylistLine::Form::Utf8 ? m_codePage.decodeUtf8Line(bytes, line.kind)
                                                     : m_codePage.decodeLine(bytes, line.kind);
    } else {
        text = line.form == PlaylistLine::Form::Utf8 ? m_codePage.decodeUtf8Line(bytes)
                                                     : m_codePage.decodeLine(bytes);
    }
    // A Latin-1 text decoded apart (as UTF-8 with accents is) goes where
    // its bytes were, so that a sink that keeps the file's bytes keeps it
    // there with no copy.
    if (line.writable && text.isLatin1() && !text.isEmpty() && text.size() <= bytes.size()
        && text.data() != bytes.data()) {
        char *at = const_cast<char *>(bytes.data());
        std::memcpy(at, text.latin1().data(), size_t(text.size()));
        return QLatin1String(at, text.size());
    }
    return text;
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
