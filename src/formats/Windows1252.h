#pragma once

#include <QByteArrayView>
#include <QString>

// Windows-1252, the code page in which most playlists made on Western
// Windows systems are stored. It decodes every byte: the five bytes the
// code page leaves undefined become the C1 control characters of the same
// value, as Windows itself decodes them, so no byte is ever lost.
namespace Windows1252 {

// Writes the text of bytes to out, which has room for one unit per byte, and
// returns the end of what it wrote.
char16_t *decode(QByteArrayView bytes, char16_t *out);
// Whether the bytes stand for the same characters in Latin-1: they do
// unless one of them lies in 0x80 to 0x9F.
bool isLatin1(QByteArrayView bytes);

} // namespace Windows1252
