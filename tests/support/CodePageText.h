#pragma once

#include "formats/AnsiCodePage.h"
#include "formats/Windows1252.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The code pages' conversions in whole strings, as tests compare them; the
// program itself converts into buffers of its own.

// The text of one line, as the code page decodes it.
inline QString decodedLine(AnsiCodePage &codePage, QByteArrayView line)
{
    return codePage.decodeLine(line).toString();
}

// Appends the bytes of text in the code page to out.
inline void appendEncoded(AnsiCodePage &codePage, QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    out.resize(start + AnsiCodePage::maxEncodedSize(text.size()));
    const char *end = codePage.encode(text, out.data() + start);
    out.resize(end - out.constData());
}

// The text of bytes in Windows-1252.
inline QString windows1252Text(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    Windows1252::decode(bytes, reinterpret_cast<char16_t *>(text.data()));
    return text;
}
