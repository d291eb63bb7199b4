#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class DesktopWindow;
class MediaSession;
class PlaylistSession;

// The program as the desktop's media controls see it: the MPRIS interfaces
// (org.mpris.MediaPlayer2 and its Player) at /org/mpris/MediaPlayer2, under
// the bus name org.mpris.MediaPlayer2.quorvale. Media keys, the desktop's
// sound menu and playerctl all talk to players this way.
//
// Play, Pause, PlayPause, Stop and Seek drive the media session; Next and
// Previous move in the playlist as the player's own buttons do; Raise and
// Quit go to the window. What the controls show (PlaybackStatus,
// Metadata, CanGoNext and the others) is announced by PropertiesChanged as
// it changes, at most once per turn of the event loop.
class MprisService : public QObject {
    Q_OBJECT

public:
    static QString busName() { return QStringLiteral("org.mpris.MediaPlayer2.quorvale"); }
    static QString objectPath() { return QStringLiteral("/org/mpris/MediaPlayer2"); }

    // The session, the media session and the window must outlive this.
    MprisService(PlaylistSession &session, MediaSession &media, DesktopWindow &window, QObject *parent = nullptr);
    ~MprisService() override;

    // Offers the interfaces on the bus. Returns false, and leaves the
    // program as it was, when there is no such bus or the name is taken.
    bool registerOn(const QDBusConnection &bus);

    // What the interfaces answer, also without a bus.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    // In microseconds, as MPRIS counts time.
    qint64 position() const;
    double volume() const;

    // The calls, as the interfaces take them.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seekBy(qint64 offsetUs);
    void setPosition(const QString &trackId, qint64 positionUs);
    void setVolume(double volume);
    void raise();
    void quit();

signals:
    // Playback jumped to another place in the item, in microseconds.
    void seeked(qint64 positionUs);

private:
    QString trackId() const;
    void scheduleAnnounce();
    void announce();
    QVariantMap playerProperties() const;

    PlaylistSession &m_session;
    MediaSession &m_media;
    DesktopWindow &m_window;
    QDBusConnection m_bus;
    bool m_registered = false;
    bool m_announcePending = false;
    // Each item handed to the player is a new track.
    quint64 m_track = 0;
    QVariantMap m_announced;
};
