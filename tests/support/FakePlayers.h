#pragma once

#include "playback/MediaPlayerControl.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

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
    // The title given before each source, beside it.
    QStringList titles;
    // Runs at each setSource(), once the source is recorded: whatever a test
    // wants to note of that moment (the marks of the list, a log line).
    std::function<void(const QString &source)> onSetSource;

    void setItemTitle(const QString &title) override { m_title = title; }
    void setSource(const QString &source) override
    {
        sources << source;
        titles << std::exchange(m_title, QString());
        if (onSetSource)
            onSetSource(source);
    }

    // The item plays to its end, begins to play, or cannot be played, as
    // the real player reports it: the handler runs at once.
    void finish() { raiseEndOfStream(); }
    void start() { raiseStarted(); }
    void fail(const QString &why = QStringLiteral("Can't play: no such file")) { raiseFailure(why); }

private:
    QString m_title;
};
