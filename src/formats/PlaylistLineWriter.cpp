#include "formats/PlaylistLineWriter.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>

namespace {

// The buffer starts small and grows up to about the size at which the
// gathered bytes are flushed, so a short playlist costs little memory and a
// long one few writes.
constexpr qsizetype kInitialSize = 4 * 1024;

} // namespace

PlaylistLineWriter::PlaylistLineWriter(QIODevice &device, QByteArrayView keptBytes)
    : m_device(device), m_kept(keptBytes), m_buffer(kInitialSize, Qt::Uninitialized)
{
    m_data = m_buffer.data();
    m_capacity = m_buffer.size();
}

void PlaylistLineWriter::appendNumber(qint64 number)
{
    constexpr qsizetype kMaxDigits = 20;
    char digits[kMaxDigits];
    const char *end = std::to_chars(digits, digits + kMaxDigits, number).ptr;
    appendAscii(QByteArrayView(digits, end - digits));
}

void PlaylistLineWriter::appendText(EntryText text)
{
    endRun();
    char *out = room(AnsiCodePage::maxEncodedSize(text));
    m_used = m_codePage.encode(text, out) - m_data;
}

bool PlaylistLineWriter::finish()
{
    endRun();
    flush();
    return !m_failed;
}

void PlaylistLineWriter::writeRun()
{
    const qsizetype size = m_runEnd - m_runBegin;
    // A long run goes to the device as it lies, after what was gathered
    // before it; a short one is gathered with the rest.
    if (size >= kFlushSize / 4) {
        flush();
        write(m_runBegin, size);
    } else {
        std::memcpy(room(size), m_runBegin, size_t(size));
        m_used += size;
    }
    m_runBegin = m_runEnd = nullptr;
    const qsizetype gap = m_gapSize;
    m_gapSize = 0;
    std::memcpy(room(gap), m_gap, size_t(gap));
    m_used += gap;
    if (m_used >= kFlushSize)
        flush();
}

void PlaylistLineWriter::makeRoom(qsizetype size)
{
    if (m_used >= kFlushSize)
        flush();
    const qsizetype needed = m_used + size;
    if (needed > m_capacity) {
        m_buffer.resize(std::max(needed, 2 * m_capacity));
        m_data = m_buffer.data();
        m_capacity = m_buffer.size();
    }
}

void PlaylistLineWriter::flush()
{
    write(m_data, m_used);
    m_used = 0;
}

void PlaylistLineWriter::write(const char *bytes, qsizetype size)
{
    // A device may take part of the bytes and report the reason only when
    // asked to take the rest, so the rest is offered until it fails.
    const char *pos = bytes;
    qint64 left = size;
    while (!m_failed && left > 0) {
        const qint64 written = m_device.write(pos, left);
        if (written <= 0) {
            m_failed = true;
        } else {
            pos += written;
            left -= written;
        }
    }
}
