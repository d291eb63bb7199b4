#include "playback/MediaSourceUrl.h"

#include <QFileInfo>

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

QUrl mediaSourceUrl(const QString &entry)
{
    if (entry.isEmpty())
        return QUrl();
    if (startsWithUrlScheme(entry))
        return QUrl(entry, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(entry).absoluteFilePath());
}
