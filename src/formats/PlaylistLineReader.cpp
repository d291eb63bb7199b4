#include "formats/PlaylistLineReader.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

PlaylistLineReader::PlaylistLineReader(QIODevice &device, qint64 chunkSize)
    : m_device(device), m_chunkSize(std::max<qint64>(chunkSize, 1))
{
}

bool PlaylistLineReader::readLines(const std::function<void(QByteArrayView)> &onLine)
{
    QByteArray chunk(m_chunkSize, Qt::Uninitialized);
    // The start of a line that runs on into the next chunk.
    QByteArray pending;
    // The chunk before ended in a CR, so a LF that starts this one belongs to
    // that line end.
    bool lfMayFollow = false;

    for (;;) {
        const qint64 got = m_device.read(chunk.data(), m_chunkSize);
        if (got < 0)
            return false;
        if (got == 0)
            break;

        const char *pos = chunk.constData();
        const char *const end = pos + got;
        if (lfMayFollow) {
            if (*pos == '\n')
                ++pos;
            lfMayFollow = false;
        }
        while (pos < end) {
            const auto *cr = static_cast<const char *>(std::memchr(pos, '\r', size_t(end - pos)));
            if (!cr) {
                pending.append(pos, end - pos);
                break;
            }
            if (pending.isEmpty()) {
                onLine(QByteArrayView(pos, cr - pos));
            } else {
                pending.append(pos, cr - pos);
                onLine(pending);
                pending.resize(0);
            }
            pos = cr + 1;
            if (pos == end)
                lfMayFollow = true;
            else if (*pos == '\n')
                ++pos;
        }
    }
    if (!pending.isEmpty())
        onLine(pending);
    return true;
}
