#include "formats/PlaylistFormat.h"

#include "formats/PlainListFormat.h"
#include "formats/PlsFormat.h"

bool PlaylistFormat::isPlsPath(const QString &path)
{
    return path.endsWith(QLatin1String("pls"), Qt::CaseSensitive);
}

const PlaylistFormat &PlaylistFormat::forPath(const QString &path)
{
    static const PlainListFormat plainList;
    static const PlsFormat pls;
    if (isPlsPath(path))
        return pls;
    return plainList;
}
