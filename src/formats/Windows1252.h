#pragma once

#include <QByteArrayView>
#include <QString>

// Windows-1252, the code page in which most playlists made on Western
// Windows systems are stored. It decodes every byte: the five bytes the code
// page leaves undefined become the C1 control characters of the same value,
// as Windows itself decodes them, so no byte is ever lost.
namespace Windows1252 {

QString decode(QByteArrayView bytes);

} // namespace Windows1252
