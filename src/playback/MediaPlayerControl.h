#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

// The media player as the program uses it: one source to set, and what the
// player reports about the item it was given.
//  - setSource() with a path or URL opens that item and starts playing it
//    by itself, replacing whatever played before; with an empty string the
//    player holds no item and stays idle.
//  - The end-of-stream handler runs once each time the item has played to
//    its end; it may set a new source.
//  - The started handler runs when the item has begun to play.
//  - The failure handler runs once when the item cannot be opened or played
//    (the player shows why); it may set a new source. An item that failed
//    raises no end of stream.
// None of the handlers runs from inside setSource(): each comes later, from
// the event loop, so a handler that sets the next source never nests in the
// previous one, however many items fail in a row.
class MediaPlayerControl {
public:
    using EndOfStreamHandler = std::function<void()>;
    using StartedHandler = std::function<void()>;
    using FailureHandler = std::function<void(const QString &why)>;

    virtual ~MediaPlayerControl() = default;

    virtual void setSource(const QString &source) = 0;
    // The name the player shows for the item the next setSource() opens:
    // the entry's title, or else its file name.
    virtual void setItemTitle(const QString &title) { Q_UNUSED(title); }

    // Whether setSource() would fail this source at once, before any media
    // stack sees it (a local path that names no regular file, a scheme no
    // stack streams). It costs a file status at most, so a run of such
    // entries can be passed over without handing each to the player. A
    // player that cannot tell says false.
    virtual bool refusesAtOnce(const QString &source) const
    {
        Q_UNUSED(source);
        return false;
    }

    void setEndOfStreamHandler(EndOfStreamHandler handler) { m_onEndOfStream = std::move(handler); }
    void setStartedHandler(StartedHandler handler) { m_onStarted = std::move(handler); }
    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

protected:
    void raiseEndOfStream()
    {
        if (m_onEndOfStream)
            m_onEndOfStream();
    }
    void raiseStarted()
    {
        if (m_onStarted)
            m_onStarted();
    }
    void raiseFailure(const QString &why)
    {
        if (m_onFailure)
            m_onFailure(why);
    }

private:
    EndOfStreamHandler m_onEndOfStream;
    StartedHandler m_onStarted;
    FailureHandler m_onFailure;
};
