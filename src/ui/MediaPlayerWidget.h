#pragma once

#include "playback/MediaPlayerControl.h"

#include <QIcon>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QSlider;
class QToolButton;
class ElidedLabel;

// The media player shown at the bottom of the main window, over Qt
// Multimedia. The program sets its source and handles its end of item (see
// MediaPlayerControl); the user controls playback with its own buttons:
// play/pause, stop, a seek bar with the elapsed and total time, volume and
// mute.
//
// An item that cannot be played shows why in the time label and raises the
// failure event instead of an end of item. A local source that is not a
// regular file fails without reaching Qt Multimedia at all.
//
// Qt Multimedia and its backend (GStreamer) are loaded when the first item
// is handed to them, not when the widget is made: until then the controls
// keep the volume and mute setting by themselves.
class MediaPlayerWidget : public QWidget, public MediaPlayerControl {
    Q_OBJECT

public:
    explicit MediaPlayerWidget(QWidget *parent = nullptr);
    ~MediaPlayerWidget() override;

    void setSource(const QString &source) override;
    // The text last given to setSource().
    QString source() const { return m_source; }

    // What the time label says in full (it may be shortened on screen):
    // elapsed and total time, or why the item cannot be played.
    QString timeText() const;
    // Why the current item cannot be played; empty while nothing failed.
    QString errorText() const { return m_errorText; }

    // The parts, for the window's tab order and for tests.
    QToolButton *playPauseButton() const { return m_playPause; }
    QToolButton *stopButton() const { return m_stop; }
    QSlider *seekSlider() const { return m_seek; }
    QToolButton *muteButton() const { return m_mute; }
    QSlider *volumeSlider() const { return m_volume; }
    // The Qt Multimedia player of the item that was handed to it, and the
    // audio output that every such player shares. Both are null until an
    // item first reaches Qt Multimedia; the player is null again while no
    // item is held or the item failed before reaching it.
    QMediaPlayer *mediaPlayer() const { return m_player; }
    QAudioOutput *audioOutput() const { return m_audio; }

private:
    void buildControls();
    void createAudioOutput();
    void createPlayer();
    void dropPlayer();
    void showMuted(bool muted);
    void mediaStatusChanged(int status);
    void playbackStateChanged(int state);
    void errorOccurred(int error, const QString &errorString);
    void fail(const QString &why);
    void reportLater(std::function<void()> report);
    void itemStarted();
    void playPauseClicked();
    void seekTo(qint64 position);
    void updateControls();
    void updateTime();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;

    QToolButton *m_playPause = nullptr;
    QToolButton *m_stop = nullptr;
    QSlider *m_seek = nullptr;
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

    QString m_source;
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
    // The output's settings while there is no output yet.
    bool m_muted = false;
    float m_outputVolume = 1.0f;
};
