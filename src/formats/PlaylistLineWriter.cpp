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

PlaylistLineWriter::PlaylistLineWriter(QIODevice &device)
    : m_device(device), m_buffer(kInitialSize, Qt::Uninitialized)
{
    m_data = m_buffer.data();
    m_capacity = m_buffer.size();
}

void PlaylistLineWriter::appendNumber(qint64 number)
{
    constexpr qsizetype kMaxDigits = 20;
    char *out = room(kMaxDigits);
    m_used = std::to_chars(out, out + kMaxDigits, number).ptr - m_data;
}

void PlaylistLineWriter::appendText(EntryText text)
{
    char *out = room(AnsiCodePage::maxEncodedSize(text.size()));
    m_used = m_codePage.encode(text, out) - m_data;
}

bool PlaylistLineWriter::finish()
{
    flush();
    return !m_failed;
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
    // A device may take part of the bytes and report the reason only when
    // asked to take the rest, so the rest is offered until it fails.
    const char *pos = m_data;
    qint64 left = m_used;
    while (!m_failed && left > 0) {
        const qint64 written = m_device.write(pos, left);
        if (written <= 0) {
            m_failed = true;
        } else {
            pos += written;
            left -= written;
        }
    }
    m_used = 0;
}
