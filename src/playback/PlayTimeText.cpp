/*
 * Formats position and duration as one text, deciding on the hour form once so that both halves
 * match.
 */
#include "playback/PlayTimeText.h"

namespace {

QString clockText(qint64 ms, bool withHours)
{
    // Negative times count as 0 and part seconds are dropped: 1,999 ms gives "0:01".
    const qint64 totalSeconds = qMax<qint64>(0, ms) / 1000;
    const qint64 seconds = totalSeconds % 60;
    const qint64 minutes = withHours ? (totalSeconds / 60) % 60 : totalSeconds / 60;
    const qint64 hours = totalSeconds / 3600;
    if (withHours) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

QString playTimeText(qint64 positionMs, qint64 durationMs)
{
    constexpr qint64 hourMs = 3600 * 1000;
    // Either value reaching an hour switches both: 65,000 of 3,600,000 ms gives "0:01:05 /
    // 1:00:00".
    const bool withHours = durationMs >= hourMs || positionMs >= hourMs;
    const QString total = durationMs > 0 ? clockText(durationMs, withHours) : QStringLiteral("--:--");
    return clockText(positionMs, withHours) + QStringLiteral(" / ") + total;
}
