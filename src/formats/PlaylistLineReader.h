#pragma once

#include "formats/PlaylistReading.h"

#include <QByteArrayView>
#include <QStringView>

#include <functional>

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
class PlaylistLineReader {
public:
    static constexpr qint64 kDefaultChunkSize = 64 * 1024;
    // How often progress is told: after at least this many lines or bytes
    // since it was told last, whichever comes first.
    static constexpr int kProgressLines = 4096;
    static constexpr qint64 kProgressBytes = 4 * 1024 * 1024;

    // Reads device in pieces of chunkSize bytes.
    explicit PlaylistLineReader(QIODevice &device, qint64 chunkSize = kDefaultChunkSize);

    // Calls onLine with each line, in order, until the end of the device,
    // a failure, or a progress callback that returns false. The views in a
    // line are valid only during the call. A failed read gives the device's
    // reason. Memory that runs out throws std::bad_alloc.
    PlaylistReadResult readLines(const std::function<void(const PlaylistLine &)> &onLine,
                                 const PlaylistReadProgress &progress = {});

private:
    QIODevice &m_device;
    qint64 m_chunkSize;
};
