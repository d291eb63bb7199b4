#pragma once

#include "playback/MediaPlayerControl.h"

#include <QMediaPlayer>
#include <QObject>
#include <QString>

#include <functional>

class QAudioOutput;

// The item being played, over Qt Multimedia: what the program hands the
// player (see MediaPlayerControl), what the user's controls ask of it, and
// what it reports back. It has no face of its own; MediaPlayerWidget shows
// its state and drives it.
//
// An item that cannot be played says why (errorText()) and raises the
// failure handler and itemFailed() instead of an end of item. A local source
// that is not a regular file, and a URL of a scheme that is not streamed
// over a network (see isStreamedScheme), fail without reaching Qt
// Multimedia at all; refusesAtOnce() tells those apart beforehand.
//
// A source set while Qt Multimedia is inside one of its own notifications
// (a handler of stateChanged(), say) takes effect once that notification
// has returned: changing the item from inside the backend's report of the
// old one can deadlock its pipeline. The new pipeline's own start can
// deadlock too; PipelineAddGuard keeps it from doing so.
//
// Qt Multimedia and its backend (GStreamer) are loaded when the first item
// is handed to them, not when the session is made: until then the session
// keeps the volume and mute setting by itself.
//
// The handlers of MediaPlayerControl and the signals itemStarted(),
// itemEnded() and itemFailed() are raised from the event loop, never from
// inside setSource() or a call of the controls, and only while the item they
// belong to is still the one set. The other signals tell the controls what
// to show, as soon as it changes.
class MediaSession : public QObject, public MediaPlayerControl {
    Q_OBJECT

public:
    explicit MediaSession(QObject *parent = nullptr);
    ~MediaSession() override;

    void setSource(const QString &source) override;
    bool refusesAtOnce(const QString &source) const override;
    // The text last given to setSource().
    QString source() const { return m_source; }
    void setItemTitle(const QString &title) override { m_nextTitle = title; }
    // The name shown for the item set last (see setItemTitle()); empty with
    // no item.
    QString itemTitle() const { return m_itemTitle; }
    bool hasItem() const { return !m_source.isEmpty(); }
    // Why the current item cannot be played, as the player shows it ("Can't
    // play: ..."); empty while nothing failed.
    QString errorText() const { return m_errorText; }

    // The item reached Qt Multimedia and has not failed, so it can be
    // paused, stopped and sought.
    bool isActive() const { return m_player && m_errorText.isEmpty(); }
    // StoppedState while the session is not active: a player whose item
    // failed may still say it is playing.
    QMediaPlayer::PlaybackState playbackState() const;
    bool isSeekable() const { return isActive() && m_player->isSeekable(); }
    // In milliseconds; 0 while no item reached Qt Multimedia.
    qint64 position() const;
    qint64 duration() const;

    // What the user's controls ask for. Play or pause plays a failed item
    // again from the start, and does nothing while no item is held.
    void playOrPause();
    void stop();
    void seek(qint64 position);
    bool isMuted() const { return m_muted; }
    void setMuted(bool muted);
    // A linear factor from 0 to 1.
    float volume() const { return m_volume; }
    void setVolume(float volume);

    // The Qt Multimedia player of the item that was handed to it, and the
    // audio output that every such player shares. Both are null until an
    // item first reaches Qt Multimedia; the player is null again while no
    // item is held or the item failed before reaching it.
    QMediaPlayer *mediaPlayer() const { return m_player; }
    QAudioOutput *audioOutput() const { return m_audio; }

signals:
    void itemStarted();
    void itemEnded();
    void itemFailed(const QString &why);

    // A new source was set; what follows belongs to it.
    void sourceChanged();
    // Whether there is an item, whether it plays, can be sought or failed.
    void stateChanged();
    void durationChanged(qint64 duration);
    void positionChanged(qint64 position);
    void mutedChanged(bool muted);

private:
    void createAudioOutput();
    void createPlayer();
    void dropPlayer();
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void playbackStateChanged(QMediaPlayer::PlaybackState state);
    void errorOccurred(QMediaPlayer::Error error, const QString &errorString);
    void fail(const QString &why);
    void reportLater(std::function<void()> report);
    void started();
    void applySource(const QString &source);
    // Runs a notification of the Qt Multimedia player: sources set meanwhile
    // wait for it to return.
    template <typename Notification>
    void inNotification(Notification notification);

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;

    QString m_source;
    QString m_nextTitle;
    QString m_itemTitle;
    QString m_errorText;
    // Each source set is a new item. An end of item is handed on later than
    // the player reports it (see mediaStatusChanged), and only if the item
    // it belongs to is still the one set.
    quint64 m_item = 0;
    // Set when playing starts and cleared by the end of item, so that one
    // play-through raises it once.
    bool m_endArmed = false;
    // The item has begun to play and said so.
    bool m_started = false;
    // Depth of the player's notifications being handled, and whether a
    // source set meanwhile waits for them to return.
    int m_notifying = 0;
    bool m_sourceWaiting = false;
    // The output's settings, kept while there is no output yet.
    bool m_muted = false;
    float m_volume = 1.0f;
};
