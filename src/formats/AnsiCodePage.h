#pragma once

#include "formats/EntryText.h"
#include "formats/GrowingBuffer.h"
#include "formats/PlaylistLineScanner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <QStringView>

// The 8-bit text of playlist files, in the system's code page: the ANSI code
// page on Windows, the locale's encoding elsewhere, which is UTF-8 (Qt 6
// takes every Unix locale to be UTF-8).
//
// Playlists are passed between systems, and most of those made on Windows
// hold Windows-1252 bytes that are no valid UTF-8. A line that is not valid
// in the system's code page is therefore decoded as Windows-1252, which
// decodes any byte, so such a playlist opens readable instead of full of
// replacement characters.
//
// Characters the code page cannot hold are written as "?".
class AnsiCodePage {
public:
    AnsiCodePage();

    // The text of one line (without its line end). The view lies in the
    // line itself where its bytes are their own Latin-1 text (as ASCII is),
    // else in a buffer of this object: either way it is valid until the next
    // call.
    EntryText decodeLine(QByteArrayView line);
    // The same for a line of a file that says by its byte-order mark that
    // it is UTF-8, whatever the system's code page.
    EntryText decodeUtf8Line(QByteArrayView line);
    // The same for a line whose bytes are known to be of the kind given,
    // as the line scanner tells: ASCII and bytes that are no UTF-8 need no
    // second look.
    EntryText decodeLine(QByteArrayView line, LineBytes kind);
    EntryText decodeUtf8Line(QByteArrayView line, LineBytes kind);

    // Whether the code page is UTF-8, as it is everywhere but on Windows.
    bool isUtf8() const
    {
#ifdef Q_OS_WIN
        return m_codePageIsUtf8;
#else
        return true;
#endif
    }

    // The most bytes that text of this many UTF-16 units can take (UTF-8
    // takes no more than three bytes for each unit either).
    static qsizetype maxEncodedSize(qsizetype length) { return 3 * length; }
    // The same for an entry's text; one kept in UTF-8 is not counted in
    // units for it.
    static qsizetype maxEncodedSize(EntryText text)
    {
        return maxEncodedSize(text.isUtf8() ? text.byteSize() : text.size());
    }
    // Writes the bytes of text to out, which has room for
    // maxEncodedSize(text.size()) bytes, and returns the end of what it wrote.
    char *encode(QStringView text, char *out);
    char *encode(QLatin1String text, char *out);
    char *encode(EntryText text, char *out)
    {
        if (text.isLatin1())
            return encode(text.latin1(), out);
        if (text.isUtf16())
            return encode(text.utf16(), out);
        return encodeUtf8Text(text, out);
    }

private:
    // Text kept as UTF-8: its own bytes where the code page is UTF-8.
    char *encodeUtf8Text(EntryText text, char *out);
    EntryText decodeWindows1252(QByteArrayView line);
    static char *encodeUtf8(QStringView text, char *out);
    static char *encodeUtf8(QLatin1String text, char *out);
#ifdef Q_OS_WIN
    char *encodeCodePage(QStringView text, char *out);

    unsigned m_codePage;
    bool m_codePageIsUtf8;
#endif
    QStringDecoder m_utf8Decoder;
    // Where decoded lines go, reused from line to line.
    GrowingBuffer<char> m_latin1;
    GrowingBuffer<char16_t> m_utf16;
};
