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
    void endLine()
    {
        char *out = room(2);
        out[0] = '\r';
        out[1] = '\n';
        m_used += 2;
        if (m_used >= kFlushSize)
            flush();
    }
    // A whole line of text: appendText(text), then endLine(), in one step.
    // Most lines of a playlist are written so, one entry or "#" line each.
    void appendLine(EntryText text)
    {
        char *out = room(AnsiCodePage::maxEncodedSize(text.size()) + 2);
        out = m_codePage.encode(text, out);
        out[0] = '\r';
        out[1] = '\n';
        m_used = out + 2 - m_data;
        if (m_used >= kFlushSize)
            flush();
    }

    // Hands the remaining bytes to the device. Returns false when any write
    // to the device failed; nothing is written after a failure.
    bool finish();

private:
    // The gathered bytes go to the device once they pass this size.
    static constexpr qsizetype kFlushSize = 1024 * 1024;

    // Room for size more bytes at the end of the gathered ones.
    char *room(qsizetype size)
    {
        if (m_used + size > m_capacity)
            makeRoom(size);
        return m_data + m_used;
    }
    void makeRoom(qsizetype size);
    void flush();

    QIODevice &m_device;
    AnsiCodePage m_codePage;
    QByteArray m_buffer;
    // The buffer's bytes and size, held apart so that adding to a line does
    // not ask the QByteArray whether it is shared each time.
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    bool m_failed = false;
};
