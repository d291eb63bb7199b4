#pragma once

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

    // The text of one line (without its line end).
    QString decode(QByteArrayView line);

    // The most bytes that text of this many UTF-16 units can take.
    static qsizetype maxEncodedSize(qsizetype length) { return 3 * length; }
    // Writes the bytes of text to out, which has room for
    // maxEncodedSize(text.size()) bytes, and returns the end of what it wrote.
    char *encode(QStringView text, char *out);
    // Appends the bytes of text to out.
    void appendEncoded(QStringView text, QByteArray &out);

private:
    QString decodeUtf8(QByteArrayView line);
    static char *encodeUtf8(QStringView text, char *out);
#ifdef Q_OS_WIN
    char *encodeCodePage(QStringView text, char *out);

    unsigned m_codePage;
    bool m_codePageIsUtf8;
#endif
    QStringDecoder m_utf8Decoder;
};
