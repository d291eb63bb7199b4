#pragma once

#include <QString>
#include <QtGlobal>

// "elapsed / total" as the player shows it, as m:ss, or h:mm:ss once the
// item lasts an hour or more (both sides then use hours, so the two line up).
// A total that is not known yet (0 or less) shows as "--:--".
QString playTimeText(qint64 positionMs, qint64 durationMs);
