#pragma once

#include <QIcon>
#include <QWidget>

class MediaSession;
class QSlider;
class QToolButton;
class ElidedLabel;

// The controls of the media player shown at the bottom of the main window,
// over the media session it is given: previous, play/pause, stop, next, a
// seek bar with the elapsed and total time, volume and mute. The time label
// says why an item cannot be played when it cannot. Previous and Next are
// the playlist's business: the widget only asks for them.
class MediaPlayerWidget : public QWidget {
    Q_OBJECT

public:
    // The session must outlive the widget's use: it is only driven from
    // the user's input and from the session's own signals.
    explicit MediaPlayerWidget(MediaSession &session, QWidget *parent = nullptr);

    MediaSession &session() const { return m_session; }

    // What the time label says in full (it may be shortened on screen):
    // elapsed and total time, or why the item cannot be played.
    QString timeText() const;
    // The name of the item that plays, as the player shows it in full.
    QString titleText() const;

    // The parts, for the window's tab order and for tests.
    QToolButton *playPauseButton() const { return m_playPause; }
    QToolButton *stopButton() const { return m_stop; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QSlider *seekSlider() const { return m_seek; }
    QToolButton *muteButton() const { return m_mute; }
    QSlider *volumeSlider() const { return m_volume; }

signals:
    // The user asked for the entry before or after the one playing.
    void previousRequested();
    void nextRequested();

private:
    void buildControls();
    void followSession();
    void showMuted(bool muted);
    void seekTo(qint64 position);
    void updateControls();
    void updateTime();

    MediaSession &m_session;

    QToolButton *m_playPause = nullptr;
    QToolButton *m_stop = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QSlider *m_seek = nullptr;
    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_time = nullptr;
    QToolButton *m_mute = nullptr;
    QSlider *m_volume = nullptr;

    // Made once: every QIcon the style hands out is new to the pixmap
    // cache, so asking the style again at each change of state left a few
    // kilobytes of cached pixmaps behind for every item played.
    QIcon m_playIcon;
    QIcon m_pauseIcon;
    QIcon m_volumeIcon;
    QIcon m_mutedIcon;
};
