#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

// The media player as the program uses it: one source to set, one event to
// handle.
//  - setSource() with a path or URL opens that item and starts playing it
//    by itself, replacing whatever played before; with an empty string the
//    player holds no item and stays idle.
//  - The end-of-stream handler runs once each time the item has played to
//    its end; it may set a new source.
class MediaPlayerControl {
public:
    using EndOfStreamHandler = std::function<void(qint32 result)>;

    virtual ~MediaPlayerControl() = default;

    virtual void setSource(const QString &source) = 0;

    void setEndOfStreamHandler(EndOfStreamHandler handler) { m_onEndOfStream = std::move(handler); }

protected:
    void raiseEndOfStream(qint32 result)
    {
        if (m_onEndOfStream)
            m_onEndOfStream(result);
    }

private:
    EndOfStreamHandler m_onEndOfStream;
};
