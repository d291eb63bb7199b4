/*
 * Sorts an entry's text into URL or local path with one test of its spelling,
 * startsWithUrlScheme(), on which the other functions that take a source rely. MediaSession runs
 * checkLocalSource() first, asks isStreamedScheme() only about what is not local, and then has
 * mediaSourceUrl() build the URL. Nothing is kept between calls, so the file's state is read
 * afresh each time.
 */
#include "playback/MediaSourceUrl.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

bool startsWithUrlScheme(const QString &entry)
{
    // scheme = letter *( letter / digit / "+" / "-" / "." ), then ":".
    if (entry.isEmpty() || !entry.at(0).isLetter() || entry.at(0).unicode() > 0x7f)
        return false;
    int i = 1;
    while (i < entry.size()) {
        const QChar c = entry.at(i);
        if (c.unicode() > 0x7f)
            return false;
        if (c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            ++i;
            continue;
        }
        break;
    }
    return i >= 2 && i < entry.size() && entry.at(i) == QLatin1Char(':');
}

bool isStreamedScheme(const QString &url)
{
    if (!startsWithUrlScheme(url))
        return false;
    static const char *const kStreamed[] = {
        "http", "https", "rtsp", "rtsps", "rtspt", "rtspu", "mms", "mmsh", "mmst", "mmsu",
        "rtmp", "rtmps", "rtmpt", "rtmpe", "rtp", "srt", "udp", "ftp", "sftp", "smb",
    };
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    // The scheme test has passed, so a colon exists and first() stays in range.
    const QStringView scheme = QStringView(url).first(colon);
    for (const char *known : kStreamed) {
        if (scheme.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QUrl mediaSourceUrl(const QString &entry)
{
    if (entry.isEmpty())
        return QUrl();
    if (startsWithUrlScheme(entry))
        return QUrl(entry, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(entry).absoluteFilePath());
}

qsizetype longestLocalPath()
{
#if defined(Q_OS_WIN)
    // Qt reaches the whole of the wide-character file API's range.
    return 32767;
#elif defined(PATH_MAX)
    return PATH_MAX - 1; // PATH_MAX counts the terminating zero
#else
    return 4095;
#endif
}

LocalSource checkLocalSource(const QString &source)
{
    QString path = source;
    if (startsWithUrlScheme(source)) {
        if (!source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            return LocalSource::NotLocal;
        const QUrl url(source, QUrl::TolerantMode);
        if (!url.isLocalFile())
            return LocalSource::NotLocal;
        path = url.toLocalFile();
    }
    // Every character takes at least one byte, so a text this long is too
    // long whatever it holds; it is not worth encoding.
    const qsizetype limit = longestLocalPath();
    if (path.size() > limit)
        return LocalSource::TooLong;
    const QFileInfo info(path);
    // The limit counts encoded bytes of the absolute path, so a short relative path or one with
    // multi-byte characters can pass the first test and still fail here.
    if (QFile::encodeName(info.absoluteFilePath()).size() > limit)
        return LocalSource::TooLong;
    // Must precede isFile(), which is false for a missing path too and would make it a
    // SpecialFile.
    if (!info.exists())
        return LocalSource::Missing;
    if (info.isDir())
        return LocalSource::Folder;
    if (!info.isFile())
        return LocalSource::SpecialFile;
    return LocalSource::RegularFile;
}
