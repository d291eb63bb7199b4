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
//
// Texts known to be ASCII (see EntryText) are their own bytes in every code
// page, as texts kept in UTF-8 are when the code page is UTF-8, and a list
// saved as it was read has its lines one after the other in
// the file's bytes it keeps, each followed by the very line end and the
// same ASCII the writer would write between them. Such a run of lines is
// not copied line by line: the writer remembers where it starts and ends,
// checks that each next piece is what follows in memory, and hands the run
// over in one piece once something else comes.
class PlaylistLineWriter {
public:
    // Runs are made only of texts that lie in keptBytes, the bytes of the
    // file a list was read from.
    explicit PlaylistLineWriter(QIODevice &device, QByteArrayView keptBytes = {});

    // Adds ASCII text to the current line.
    void appendAscii(QByteArrayView text)
    {
        if (m_runBegin && m_gapSize + text.size() <= kMaxGap) {
            std::memcpy(m_gap + m_gapSize, text.data(), size_t(text.size()));
            m_gapSize += text.size();
            return;
        }
        endRun();
        std::memcpy(room(text.size()), text.data(), size_t(text.size()));
        m_used += text.size();
    }
    void appendNumber(qint64 number);
    // Adds text to the current line, converted to the code page.
    void appendText(EntryText text);
    // Ends the current line with CR LF.
    void endLine()
    {
        if (m_runBegin) {
            appendAscii("\r\n");
            return;
        }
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
        const bool ownBytes = text.isKnownAscii() || (text.isUtf8() && m_codePage.isUtf8());
        if (ownBytes && !text.isEmpty() && quintptr(text.data()) - quintptr(m_kept.data()) < quintptr(m_kept.size())) {
            appendRunLine(static_cast<const char *>(text.data()), text.byteSize());
            return;
        }
        endRun();
        char *out = room(AnsiCodePage::maxEncodedSize(text) + 2);
        out = m_codePage.encode(text, out);
        out[0] = '\r';
        out[1] = '\n';
        m_used = out + 2 - m_data;
        if (m_used >= kFlushSize)
            flush();
    }

    // Whole lines, CR LF ended, that lie in the kept bytes and are written
    // as they lie there (see PlaylistEntrySource::keptLineCount()).
    void appendKeptLines(const char *begin, const char *end) { appendRunLine(begin, end - begin - 2); }
    // Whether texts kept in UTF-8 are written as their bytes.
    bool writesUtf8() const { return m_codePage.isUtf8(); }

    // Hands the remaining bytes to the device. Returns false when any write
    // to the device failed; nothing is written after a failure.
    bool finish();

private:
    // The gathered bytes go to the device once they pass this size.
    static constexpr qsizetype kFlushSize = 1024 * 1024;
    // The most bytes written after a run that wait to be found in memory
    // after it: a line end and what a format writes before an entry.
    static constexpr qsizetype kMaxGap = 64;

    // Room for size more bytes at the end of the gathered ones.
    char *room(qsizetype size)
    {
        if (m_used + size > m_capacity)
            makeRoom(size);
        return m_data + m_used;
    }
    void makeRoom(qsizetype size);
    void flush();
    void write(const char *bytes, qsizetype size);

    // An ASCII line, size bytes at text, with its line end.
    void appendRunLine(const char *text, qsizetype size)
    {
        // What was written since the run's end lies right behind it in
        // memory, up to this line: the run grows by all of it. The bytes
        // compared lie between two texts of the kept bytes.
        if (m_runBegin && text == m_runEnd + m_gapSize && sameAsGap(m_runEnd)) {
            m_runEnd = text + size;
        } else {
            endRun();
            m_runBegin = text;
            m_runEnd = text + size;
        }
        m_gap[0] = '\r';
        m_gap[1] = '\n';
        m_gapSize = 2;
    }
    // Whether the bytes at are those written since the run: a few bytes,
    // most often just the line end, compared where they lie.
    bool sameAsGap(const char *at) const
    {
        for (qsizetype i = 0; i < m_gapSize; ++i) {
            if (at[i] != m_gap[i])
                return false;
        }
        return true;
    }
    // Writes the run, if any, and what was written after it.
    void endRun()
    {
        if (m_runBegin)
            writeRun();
    }
    void writeRun();

    QIODevice &m_device;
    const QByteArrayView m_kept;
    AnsiCodePage m_codePage;
    QByteArray m_buffer;
    // The buffer's bytes and size, held apart so that adding to a line does
    // not ask the QByteArray whether it is shared each time.
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
    bool m_failed = false;
    // The run of lines not yet written, where it lies, and the bytes written
    // after it since.
    const char *m_runBegin = nullptr;
    const char *m_runEnd = nullptr;
    char m_gap[kMaxGap];
    qsizetype m_gapSize = 0;
};
