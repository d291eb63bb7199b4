#pragma once

#include "playback/MediaPlayerControl.h"

#include <QString>
#include <QStringList>

#include <functional>

// Stand-ins for the media player, for tests and benchmarks of what plays
// entries: nothing is played, and the item ends, begins or fails only when
// the test says so.

// Takes every source and does nothing with it.
class SilentPlayer : public MediaPlayerControl {
public:
    void setSource(const QString &) override {}
};

// Records every source it is given, in order.
class RecordingPlayer : public MediaPlayerControl {
public:
    QStringList sources;
    // Runs at each setSource(), once the source is recorded: whatever a test
    // wants to note of that moment (the marks of the list, a log line).
    std::function<void(const QString &source)> onSetSource;

    void setSource(const QString &source) override
    {
        sources << source;
        if (onSetSource)
            onSetSource(source);
    }

    // The item plays to its end, begins to play, or cannot be played, as
    // the real player reports it: the handler runs at once.
    void finish() { raiseEndOfStream(); }
    void start() { raiseStarted(); }
    void fail(const QString &why = QStringLiteral("Can't play: no such file")) { raiseFailure(why); }
};
