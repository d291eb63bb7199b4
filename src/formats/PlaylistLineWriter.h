#pragma once

#include "formats/AnsiCodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstring>

class QIODevice;

// Writes the lines of a playlist file: text in the system's code page, each
// line ended by CR LF. The bytes are gathered and handed to the device in
// large pieces.
class PlaylistLineWriter {
public:
    explicit PlaylistLineWriter(QIODevice &device);

    // Adds ASCII text to the current line.
    void appendAscii(QByteArrayView text)
    {
        std::memcpy(room(text.size()), text.data(), size_t(text.size()));
        m_used += text.size();
    }
    void appendNumber(qint64 number);
    // Adds text to the current line, converted to the code page.
    void appendText(EntryText text);
    // Ends the current line with CR LF.
    void endLine();

    // Hands the remaining bytes to the device. Returns false when any write
    // to the device failed; nothing is written after a failure.
    bool finish();

private:
    // Room for size more bytes at the end of the gathered ones.
    char *room(qsizetype size)
    {
        if (m_used + size > m_buffer.size())
            makeRoom(size);
        return m_buffer.data() + m_used;
    }
    void makeRoom(qsizetype size);
    void flush();

    QIODevice &m_device;
    AnsiCodePage m_codePage;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    bool m_failed = false;
};
