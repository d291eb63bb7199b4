#include "document/PlaylistLineWriter.h"

#include <QIODevice>

#include <charconv>

namespace {

constexpr qsizetype kFlushSize = 64 * 1024;

} // namespace

PlaylistLineWriter::PlaylistLineWriter(QIODevice &device) : m_device(device)
{
    m_buffer.reserve(kFlushSize + 4 * 1024);
}

void PlaylistLineWriter::appendAscii(const char *text)
{
    m_buffer.append(text);
}

void PlaylistLineWriter::appendNumber(qint64 number)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    m_buffer.append(digits, result.ptr - digits);
}

void PlaylistLineWriter::appendText(QStringView text)
{
    m_codePage.appendEncoded(text, m_buffer);
}

void PlaylistLineWriter::endLine()
{
    m_buffer.append("\r\n", 2);
    flushIfFull();
}

bool PlaylistLineWriter::finish()
{
    flush();
    return !m_failed;
}

void PlaylistLineWriter::flushIfFull()
{
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void PlaylistLineWriter::flush()
{
    // A device may take part of the bytes and report the reason only when
    // asked to take the rest, so the rest is offered until it fails.
    const char *pos = m_buffer.constData();
    qint64 left = m_buffer.size();
    while (!m_failed && left > 0) {
        const qint64 written = m_device.write(pos, left);
        if (written <= 0)
            m_failed = true;
        else {
            pos += written;
            left -= written;
        }
    }
    m_buffer.resize(0);
}
