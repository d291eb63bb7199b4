#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

class QIODevice;

// Splits the bytes of a playlist file into lines. A line ends at CR LF or at
// a CR alone; a LF without a CR before it is part of the line. The end of the
// device ends the last line, and a line end right before it adds no empty
// line.
class PlaylistLineReader {
public:
    static constexpr qint64 kDefaultChunkSize = 64 * 1024;

    // Reads device in pieces of chunkSize bytes.
    explicit PlaylistLineReader(QIODevice &device, qint64 chunkSize = kDefaultChunkSize);

    // Calls onLine with the bytes of each line, without its line end, in
    // order, until the end of the device. Returns false when reading failed:
    // the lines before the failure have been passed on, the unfinished line
    // has not.
    bool readLines(const std::function<void(QByteArrayView)> &onLine);

private:
    QIODevice &m_device;
    qint64 m_chunkSize;
};
