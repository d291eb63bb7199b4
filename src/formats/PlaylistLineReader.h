#pragma once

#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineScanner.h"
#include "formats/PlaylistReading.h"

#include <QByteArrayView>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// One line of a playlist file, without its line end.
struct PlaylistLine {
    // What the start of the file says about its text.
    enum class Form {
        CodePage, // no byte-order mark: bytes in the system's code page
        Utf8,     // after a UTF-8 byte-order mark: bytes in UTF-8
        Utf16,    // after a UTF-16 byte-order mark: decoded text
    };

    Form form = Form::CodePage;
    // The line's bytes, for CodePage and Utf8.
    QByteArrayView bytes;
    // The line's text, for Utf16.
    QStringView text;
    // For CodePage and Utf8, when bytesKnown: what the line's bytes are,
    // found in the same pass that found its end.
    bool bytesKnown = false;
    LineBytes kind = LineBytes::Other;
    // The bytes lie in the block the file is read into, and the reading of
    // this line may write them over in place: with its text decoded into
    // as many bytes or fewer, which the sink then keeps as they lie there.
    bool writable = false;
};

// Splits a playlist file into lines. A line ends at CR LF, at a CR alone or
// at a LF alone; the CR LF pair counts as one line end. The end of the
// device ends the last line, and a line end right before it adds no empty
// line.
//
// A byte-order mark at the very start of the file is no part of the first
// line: a UTF-8 one says the lines are UTF-8, a UTF-16 one (little- or
// big-endian) that the file is UTF-16 text, which is decoded here; its line
// ends are the same characters. A byte-order mark anywhere else is text.
//
// A file of 8-bit text whose size is known is read whole into one block of
// memory, which the caller may keep: its lines are views into it, and one
// pass over it finds the line ends and tells for each line whether its
// bytes are ASCII, valid UTF-8 or neither. Any other file, or one too large
// for a block of its size, is read a piece at a time.
class PlaylistLineReader {
public:
    static constexpr qint64 kDefaultChunkSize = 64 * 1024;
    // How often progress is told: after at least this many lines or bytes
    // since it was told last, whichever comes first.
    static constexpr int kProgressLines = 4096;
    static constexpr qint64 kProgressBytes = 4 * 1024 * 1024;

    // Reads device in pieces of chunkSize bytes.
    explicit PlaylistLineReader(QIODevice &device, qint64 chunkSize = kDefaultChunkSize);

    // Told once, before the first line: the block the file is read into
    // when it is read whole, else null.
    using OnStart = std::function<void(const std::shared_ptr<const PlaylistFileBytes> &)>;

    // Calls onLine with each line, in order, until the end of the device,
    // a failure, or a progress callback that returns false. The views in a
    // line are valid only during the call, unless they lie in the block
    // onStart was given, whose bytes stay as they are. A failed read gives
    // the device's reason. Memory that runs out throws std::bad_alloc.
    PlaylistReadResult readLines(const std::function<void(const PlaylistLine &)> &onLine,
                                 const PlaylistReadProgress &progress = {}, const OnStart &onStart = {});

    // The lines, several at a time: count lines from lines on, in order.
    // A file read whole is handed over up to kBatchLines lines at a time,
    // one that is read a piece at a time a line at a time; the views are
    // valid as readLines() says. Progress is told between calls only.
    static constexpr qsizetype kBatchLines = 256;
    using OnLines = std::function<void(const PlaylistLine *lines, qsizetype count)>;
    PlaylistReadResult readLineBatches(const OnLines &onLines, const PlaylistReadProgress &progress = {},
                                       const OnStart &onStart = {});

private:
    // The reading of a whole file into one block; nothing when the file is
    // not one to read so, and then nothing has been read.
    std::optional<PlaylistReadResult> readWhole(const OnLines &onLines, const PlaylistReadProgress &progress,
                                                const OnStart &onStart);
    PlaylistReadResult readInPieces(const OnLines &onLines, const PlaylistReadProgress &progress);

    QIODevice &m_device;
    qint64 m_chunkSize;
};
