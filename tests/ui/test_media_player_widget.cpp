/*
 * Drives MediaPlayerWidget on top of a MediaSession and checks both directions: clicks and slider
 * moves have to reach the session, its QMediaPlayer and its QAudioOutput, and changes made there
 * have to show on the controls. The WAV files are written once into a shared temporary folder,
 * while each test builds its own session and then its own widget, so the widget is destroyed
 * before the session it was given. Loading and playback finish asynchronously, so checks that wait
 * for the media poll with the QTRY macros; plain comparisons mark effects that must be in place as
 * soon as the call returns.
 */
#include "playback/MediaSession.h"
#include "support/WavFile.h"
#include "ui/MediaPlayerWidget.h"

#include <QApplication>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSlider>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The player's controls over a real media session, playing real WAV files
// the test writes.
class TestMediaPlayerWidget : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests, and a failed check here keeps them from running.
    void initTestCase();

    void beforeTheFirstItem();
    void controlsStartFromTheSession();
    void emptySourceShowsNothing();
    void unplayableSourceShowsWhyInTheTimeLabel();
    void userControls();
    void previousNextAndAClickOnTheSeekBar();
    void fitsTheRoomTheWindowGivesIt();

private:
    // Builds a path without touching the disk, which is how "missing.wav" can name a file that is
    // not there.
    QString wav(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestMediaPlayerWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeTestWav(wav("a.wav"), 250));
    // The length is in milliseconds: 3000 becomes the seek slider's maximum of 3000 and the "0:03"
    // in the time label.
    QVERIFY(writeTestWav(wav("long.wav"), 3000));
}

void TestMediaPlayerWidget::beforeTheFirstItem()
{
    MediaSession session;
    MediaPlayerWidget player(session);
    player.resize(260, 43);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    QVERIFY(player.volumeSlider()->isEnabled());
    QVERIFY(!player.playPauseButton()->isEnabled());
    QVERIFY(!player.stopButton()->isEnabled());
    QVERIFY(!player.seekSlider()->isEnabled());
    QCOMPARE(player.timeText(), QString());

    // Volume and mute work before the media stack is loaded: the session
    // keeps them for its output.
    player.volumeSlider()->setValue(0);
    QTest::mouseClick(player.muteButton(), Qt::LeftButton);
    QCOMPARE(player.muteButton()->toolTip(), QString("Unmute"));
    QVERIFY(session.isMuted());
    QCOMPARE(session.volume(), 0.0f);
    // No output exists yet, so the mute and volume just read back can only be the session's own
    // stored values.
    QCOMPARE(session.audioOutput(), nullptr);
    player.volumeSlider()->setValue(100);
    QCOMPARE(session.volume(), 1.0f);
}

void TestMediaPlayerWidget::controlsStartFromTheSession()
{
    MediaSession session;
    // Set before the widget exists, so the widget has to read its starting state from the session
    // instead of waiting for a change signal.
    session.setMuted(true);
    session.setVolume(0.0f);
    MediaPlayerWidget player(session);
    QVERIFY(player.muteButton()->isChecked());
    QCOMPARE(player.muteButton()->toolTip(), QString("Unmute"));
    QCOMPARE(player.volumeSlider()->value(), 0);
    // Giving the slider its first value must not write some other volume back into the session.
    QCOMPARE(session.volume(), 0.0f);
}

void TestMediaPlayerWidget::emptySourceShowsNothing()
{
    MediaSession session;
    session.setMuted(true);
    MediaPlayerWidget player(session);
    session.setSource(wav("long.wav"));
    QTRY_VERIFY(player.stopButton()->isEnabled());
    QVERIFY(player.playPauseButton()->isEnabled());
    QTRY_VERIFY(player.timeText().endsWith(" / 0:03"));
    // The checks after this do not poll, so clearing the source has to reset the label, the
    // buttons and the slider's range before setSource returns.
    session.setSource(QString());
    QCOMPARE(player.timeText(), QString());
    QVERIFY(!player.playPauseButton()->isEnabled());
    QVERIFY(!player.stopButton()->isEnabled());
    QVERIFY(!player.seekSlider()->isEnabled());
    QCOMPARE(player.seekSlider()->maximum(), 0);
}

void TestMediaPlayerWidget::unplayableSourceShowsWhyInTheTimeLabel()
{
    MediaSession session;
    MediaPlayerWidget player(session);
    session.setSource(wav("missing.wav"));
    QCOMPARE(player.timeText(), QString("Can't play: no such file"));
    QCOMPARE(player.playPauseButton()->toolTip(), QString("Play"));
    // Play tries the item again, so it stays enabled; there is nothing to
    // stop or seek.
    QVERIFY(player.playPauseButton()->isEnabled());
    QVERIFY(!player.stopButton()->isEnabled());
    QVERIFY(!player.seekSlider()->isEnabled());
    // Gives the event loop time to deliver a late error or open a message box; neither may appear,
    // and the label must still hold the session's own error text.
    QTest::qWait(100);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(player.timeText(), session.errorText());
}

void TestMediaPlayerWidget::userControls()
{
    MediaSession session;
    MediaPlayerWidget player(session);
    player.resize(260, 43);
    player.show();
    session.setSource(wav("long.wav"));
    // Fetched after setSource, because a new session has not loaded its media stack, as
    // beforeTheFirstItem shows for the audio output.
    QMediaPlayer *media = session.mediaPlayer();
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PlayingState);
    QTRY_COMPARE(player.seekSlider()->maximum(), 3000);
    QTRY_VERIFY(player.timeText().endsWith(" / 0:03"));

    // Mute and volume reach the audio output, and the output's own mute
    // shows on the button.
    QTest::mouseClick(player.muteButton(), Qt::LeftButton);
    QVERIFY(session.audioOutput()->isMuted());
    QTest::mouseClick(player.muteButton(), Qt::LeftButton);
    QVERIFY(!session.audioOutput()->isMuted());
    player.volumeSlider()->setValue(0);
    QCOMPARE(session.audioOutput()->volume(), 0.0f);
    player.volumeSlider()->setValue(50);
    // Just the two ends of the slider are tied to exact volumes. Anything strictly between 0 and 1
    // passes for the middle, so the curve from slider to volume may change.
    QVERIFY(session.audioOutput()->volume() > 0.0f && session.audioOutput()->volume() < 1.0f);
    player.volumeSlider()->setValue(100);
    QCOMPARE(session.audioOutput()->volume(), 1.0f);
    // Goes past the widget and the session straight to the output, to prove that the button
    // follows a change it did not cause.
    session.audioOutput()->setMuted(true);
    QVERIFY(player.muteButton()->isChecked());

    // Pause, then drag the seek bar: the player goes where the handle is let go.
    QTest::mouseClick(player.playPauseButton(), Qt::LeftButton);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PausedState);
    QSlider *seek = player.seekSlider();
    QVERIFY(seek->isEnabled());
    // While the slider is down, a new position counts as a drag: the label already previews 2000
    // ms as "0:02", and the seek is checked after the release.
    seek->setSliderDown(true);
    seek->setSliderPosition(2000);
    QVERIFY(player.timeText().startsWith("0:02 / "));
    seek->setSliderDown(false);
    // The media is paused, so its position does not run on; the margin is for an inexact seek.
    // 1800 would pass (200 off), 1700 would not (300 off).
    QTRY_VERIFY(qAbs(media->position() - 2000) < 250);

    // Play again, then stop.
    QTest::mouseClick(player.playPauseButton(), Qt::LeftButton);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PlayingState);
    QTest::mouseClick(player.stopButton(), Qt::LeftButton);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(session.source(), wav("long.wav"));
}

void TestMediaPlayerWidget::previousNextAndAClickOnTheSeekBar()
{
    MediaSession session;
    session.setMuted(true);
    MediaPlayerWidget player(session);
    player.resize(260, 43);
    player.show();
    QCOMPARE(player.previousButton()->accessibleName(), QString("Previous"));
    QCOMPARE(player.previousButton()->toolTip(), QString("Previous"));
    QCOMPARE(player.nextButton()->accessibleName(), QString("Next"));
    QCOMPARE(player.nextButton()->toolTip(), QString("Next"));
    // The playlist moves; the widget asks.
    QSignalSpy previous(&player, &MediaPlayerWidget::previousRequested);
    QSignalSpy next(&player, &MediaPlayerWidget::nextRequested);
    QTest::mouseClick(player.nextButton(), Qt::LeftButton);
    QTest::mouseClick(player.nextButton(), Qt::LeftButton);
    QTest::mouseClick(player.previousButton(), Qt::LeftButton);
    QCOMPARE(next.count(), 2);
    QCOMPARE(previous.count(), 1);

    session.setSource(wav("long.wav"));
    QMediaPlayer *media = session.mediaPlayer();
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PlayingState);
    QTRY_COMPARE(player.seekSlider()->maximum(), 3000);
    QTest::mouseClick(player.playPauseButton(), Qt::LeftButton);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PausedState);
    // A click three quarters along the bar goes about there, not a page
    // step from where the handle stood.
    QSlider *seek = player.seekSlider();
    QTRY_VERIFY(seek->isEnabled());
    // Three quarters of 3000 ms is 2250 ms. The handle takes up part of the bar, so pixels and
    // time do not line up exactly, hence the margin of 400 ms.
    QTest::mouseClick(seek, Qt::LeftButton, Qt::NoModifier, QPoint(seek->width() * 3 / 4, seek->height() / 2));
    QTRY_VERIFY2(qAbs(media->position() - 2250) < 400, qPrintable(QString::number(media->position())));
    // And back near the start.
    QTest::mouseClick(seek, Qt::LeftButton, Qt::NoModifier, QPoint(seek->width() / 8, seek->height() / 2));
    // An eighth of 3000 ms is 375 ms, so any position below 775 ms passes.
    QTRY_VERIFY2(qAbs(media->position() - 375) < 400, qPrintable(QString::number(media->position())));
}

void TestMediaPlayerWidget::fitsTheRoomTheWindowGivesIt()
{
    // 3900 x 645 twips.
    MediaSession session;
    MediaPlayerWidget player(session);
    // At 15 twips to the pixel, 3900 / 15 = 260 and 645 / 15 = 43.
    player.resize(260, 43);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    const QSize hint = player.minimumSizeHint();
    QVERIFY(hint.width() <= 260 && hint.height() <= 43);
    const QList<QWidget *> parts{player.previousButton(), player.playPauseButton(), player.stopButton(),
                                 player.nextButton(),     player.seekSlider(),      player.muteButton(),
                                 player.volumeSlider()};
    for (QWidget *part : parts) {
        QVERIFY(part->isVisible());
        // geometry() is in the parent's coordinates, so this comparison holds as long as the parts
        // are direct children of the player.
        QVERIFY2(player.rect().contains(part->geometry()), qPrintable(part->toolTip()));
        // A part squeezed to a sliver would still lie inside the player, so its size is checked as
        // well.
        QVERIFY(part->width() > 10 && part->height() > 10);
    }
}

// The Q_OBJECT class is declared in a .cpp file, so moc's output has to be included after it for
// the meta-object code to be built.
QTEST_MAIN(TestMediaPlayerWidget)
#include "test_media_player_widget.moc"
