#include "playback/MediaSourceUrl.h"
#include "playback/PlayTimeText.h"
#include "support/WavFile.h"
#include "ui/MediaPlayerWidget.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Tests stay silent on a machine that has a sound card. The button works
// before the media stack is loaded.
void mute(MediaPlayerWidget &player)
{
    if (!player.muteButton()->isChecked())
        QTest::mouseClick(player.muteButton(), Qt::LeftButton);
}

// Counts what the player reports, and whether a report came from inside
// setSource() rather than from the event loop.
struct Reports {
    QStringList ended;
    QStringList failed;
    int started = 0;
    bool insideSetSource = false;
    bool reportedInside = false;

    void watch(MediaPlayerWidget &player)
    {
        player.setEndOfStreamHandler([this, &player](qint32) {
            reportedInside |= insideSetSource;
            ended << player.source();
        });
        player.setStartedHandler([this] {
            reportedInside |= insideSetSource;
            ++started;
        });
        player.setFailureHandler([this, &player](const QString &why) {
            reportedInside |= insideSetSource;
            QCOMPARE(why, player.errorText());
            failed << player.source();
        });
    }
    void setSource(MediaPlayerWidget &player, const QString &source)
    {
        insideSetSource = true;
        player.setSource(source);
        insideSetSource = false;
    }
};

} // namespace

// The player over Qt Multimedia, playing real WAV files the test writes.
class TestMediaPlayerWidget : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void mediaSourceUrl_data();
    void mediaSourceUrl();
    void playTimeText_data();
    void playTimeText();

    void endOfItemOncePerItemWhileTheHandlerSetsTheNext();
    void theSameItemSetAgainPlaysAgain();
    void anItemReplacedBeforeItsEndRaisesNoEnd();
    void emptySourceStopsAndRaisesNothing();
    void unplayableSourceShowsItsErrorAndRaisesAFailure_data();
    void unplayableSourceShowsItsErrorAndRaisesAFailure();
    void localSourceThatIsNoFileFailsAtOnce_data();
    void localSourceThatIsNoFileFailsAtOnce();
    void failuresSetFromTheHandlerNeverNest();
    void mediaStackWaitsForTheFirstItem();
    void userControls();
    void fitsTheRoomTheWindowGivesIt();

private:
    QString wav(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestMediaPlayerWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeTestWav(wav("a.wav"), 250));
    QVERIFY(writeTestWav(wav("b.wav"), 300));
    QVERIFY(writeTestWav(wav("c.wav"), 350));
    QVERIFY(writeTestWav(wav("long.wav"), 3000));
    QFile garbage(wav("garbage.wav"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
}

void TestMediaPlayerWidget::mediaSourceUrl_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("isUrl");
    QTest::addColumn<QString>("expected"); // the scheme for a URL, the path for a file

    const QString cwd = QDir::currentPath() + QLatin1Char('/');
    QTest::newRow("absolute path") << "/music/a b.wav" << false << "/music/a b.wav";
    QTest::newRow("relative path, from the working folder") << "music/a.wav" << false << cwd + "music/a.wav";
    QTest::newRow("drive letter and backslashes") << "C:\\Music\\a.mp3" << false
                                                  << QFileInfo("C:\\Music\\a.mp3").absoluteFilePath();
    QTest::newRow("drive letter and slashes") << "c:/x.mp3" << false << QFileInfo("c:/x.mp3").absoluteFilePath();
    QTest::newRow("leading blank is part of a path") << " http:x.mp3" << false << cwd + " http:x.mp3";
    QTest::newRow("scheme must start with a letter") << "1ab:x" << false << cwd + "1ab:x";
    QTest::newRow("http") << "http://example.com/a.mp3" << true << "http";
    QTest::newRow("https, capitals") << "HTTPS://example.com/a.ogg" << true << "https";
    QTest::newRow("file URL") << "file:///tmp/a.wav" << true << "file";
    QTest::newRow("rtsp") << "rtsp://camera/stream" << true << "rtsp";
    QTest::newRow("scheme with plus and digits") << "svn+ssh2://h/x" << true << "svn+ssh2";
}

void TestMediaPlayerWidget::mediaSourceUrl()
{
    QFETCH(QString, entry);
    QFETCH(bool, isUrl);
    QFETCH(QString, expected);
    const QUrl url = ::mediaSourceUrl(entry);
    QVERIFY(url.isValid());
    QCOMPARE(startsWithUrlScheme(entry), isUrl);
    if (isUrl) {
        QCOMPARE(url.scheme(), expected);
    } else {
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), expected);
    }
    if (entry == "file:///tmp/a.wav")
        QCOMPARE(url.toLocalFile(), QString("/tmp/a.wav"));
}

void TestMediaPlayerWidget::playTimeText_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing known yet") << qint64(0) << qint64(0) << "0:00 / --:--";
    QTest::newRow("minutes and seconds") << qint64(61000) << qint64(185000) << "1:01 / 3:05";
    QTest::newRow("parts of a second are dropped") << qint64(999) << qint64(1999) << "0:00 / 0:01";
    QTest::newRow("long minutes under an hour") << qint64(0) << qint64(3599000) << "0:00 / 59:59";
    QTest::newRow("an hour or more: both with hours") << qint64(61000) << qint64(7200000) << "0:01:01 / 2:00:00";
    QTest::newRow("stream of unknown length past an hour") << qint64(4000000) << qint64(-1) << "1:06:40 / --:--";
}

void TestMediaPlayerWidget::playTimeText()
{
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(QString, text);
    QCOMPARE(::playTimeText(position, duration), text);
}

void TestMediaPlayerWidget::endOfItemOncePerItemWhileTheHandlerSetsTheNext()
{
    MediaPlayerWidget player;
    mute(player);
    const QStringList items{wav("a.wav"), wav("b.wav"), wav("c.wav")};
    QStringList ended;
    player.setEndOfStreamHandler([&](qint32) {
        ended << player.source();
        // The next item is set from inside the event, as auto-advance does;
        // after the last one the player is left idle.
        const int next = int(ended.size());
        player.setSource(next < items.size() ? items.at(next) : QString());
    });

    player.setSource(items.at(0));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, 15000);
    QCOMPARE(ended, items);
    QTest::qWait(300);
    QCOMPARE(ended.size(), 3);
    QCOMPARE(player.mediaPlayer(), nullptr); // no item held
}

void TestMediaPlayerWidget::theSameItemSetAgainPlaysAgain()
{
    // A playlist of one entry plays it again and again.
    MediaPlayerWidget player;
    mute(player);
    int ends = 0;
    player.setEndOfStreamHandler([&](qint32) {
        ++ends;
        player.setSource(ends < 3 ? wav("a.wav") : QString());
    });
    player.setSource(wav("a.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(ends, 3, 15000);
}

void TestMediaPlayerWidget::anItemReplacedBeforeItsEndRaisesNoEnd()
{
    MediaPlayerWidget player;
    mute(player);
    QStringList ended;
    player.setEndOfStreamHandler([&](qint32) { ended << player.source(); });

    player.setSource(wav("a.wav"));
    QTRY_COMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
    player.setSource(wav("b.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    QTest::qWait(400);
    QCOMPARE(ended, QStringList{wav("b.wav")});
}

void TestMediaPlayerWidget::emptySourceStopsAndRaisesNothing()
{
    MediaPlayerWidget player;
    mute(player);
    int ends = 0;
    player.setEndOfStreamHandler([&](qint32) { ++ends; });

    player.setSource(wav("a.wav"));
    QTRY_COMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
    const QPointer<QMediaPlayer> playing = player.mediaPlayer();
    player.setSource(QString());
    QVERIFY(!playing || playing->playbackState() == QMediaPlayer::StoppedState);
    QCOMPARE(player.mediaPlayer(), nullptr);
    QTRY_VERIFY(!playing); // the old player goes
    QCOMPARE(player.timeText(), QString());
    QVERIFY(!player.playPauseButton()->isEnabled());
    QTest::qWait(600); // longer than a.wav
    QCOMPARE(ends, 0);
}

void TestMediaPlayerWidget::unplayableSourceShowsItsErrorAndRaisesAFailure_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing file") << "/no/such/folder/missing.wav";
    QTest::newRow("not media") << "garbage.wav";
    QTest::newRow("nothing listening at the address") << "http://127.0.0.1:9/none.mp3";
    QTest::newRow("comment line of an extended playlist") << "#EXTINF:123,Artist - Title";
}

void TestMediaPlayerWidget::unplayableSourceShowsItsErrorAndRaisesAFailure()
{
    QFETCH(QString, source);
    if (source == "garbage.wav")
        source = wav(source);
    MediaPlayerWidget player;
    mute(player);
    Reports reports;
    reports.watch(player);

    reports.setSource(player, source);
    QTRY_COMPARE_WITH_TIMEOUT(reports.failed.size(), 1, 10000);
    QCOMPARE(reports.failed, QStringList{source});
    QVERIFY(!reports.reportedInside);
    QVERIFY(player.errorText().startsWith("Can't play: "));
    QCOMPARE(player.timeText(), player.errorText());
    QCOMPARE(player.playPauseButton()->toolTip(), QString("Play"));
    QVERIFY(!QApplication::activeModalWidget());

    // The player goes on working: the next item plays, and what comes is
    // its own: one start and one end, no second failure.
    reports.setSource(player, wav("b.wav"));
    QCOMPARE(player.errorText(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(reports.ended.size(), 1, 10000);
    QTest::qWait(200);
    QCOMPARE(reports.ended, QStringList{wav("b.wav")});
    QCOMPARE(reports.failed.size(), 1);
    QCOMPARE(reports.started, 1);
    QVERIFY(!reports.reportedInside);
}

void TestMediaPlayerWidget::localSourceThatIsNoFileFailsAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("FIFO") << "fifo" << "Can't play: not a regular file";
    QTest::newRow("socket") << "socket" << "Can't play: not a regular file";
    QTest::newRow("folder") << "folder" << "Can't play: it is a folder";
    QTest::newRow("file URL of a FIFO") << "fifo-url" << "Can't play: not a regular file";
    QTest::newRow("missing file") << "missing" << "Can't play: no such file";
    QTest::newRow("path over the system's limit") << "long" << "Can't play: the path is too long";
    QTest::newRow("entry of megabytes") << "megabytes" << "Can't play: the path is too long";
}

void TestMediaPlayerWidget::localSourceThatIsNoFileFailsAtOnce()
{
    // Handed to the media stack, a FIFO blocks the window in open() until
    // a writer comes, which here is never; the others it would only be
    // slow to refuse.
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString source;
    int socketFd = -1;
    const auto closeSocket = qScopeGuard([&] {
        if (socketFd >= 0)
            ::close(socketFd);
    });
    if (kind == "fifo" || kind == "fifo-url") {
        source = dir.filePath("pipe.wav");
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        if (kind == "fifo-url")
            source = QUrl::fromLocalFile(source).toString();
    } else if (kind == "socket") {
        source = dir.filePath("socket.wav");
        const QByteArray path = QFile::encodeName(source);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        QCOMPARE(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    } else if (kind == "folder") {
        source = dir.filePath("album.wav");
        QVERIFY(QDir(dir.path()).mkdir("album.wav"));
    } else if (kind == "missing") {
        source = dir.filePath("gone.wav");
    } else if (kind == "long") {
        // Each name within the system's limit for one name, the whole one
        // character over its limit for a path.
        source = dir.path();
        while (QFile::encodeName(source).size() < longestLocalPath() + 1)
            source += QLatin1Char('/') + QString(qMin<qsizetype>(200, longestLocalPath() - source.size()), 'a');
        QCOMPARE(QFile::encodeName(source).size(), longestLocalPath() + 1);
    } else {
        source = dir.filePath(QString(4 * 1024 * 1024, 'm'));
    }

    MediaPlayerWidget player;
    Reports reports;
    reports.watch(player);
    reports.setSource(player, source);
    QCOMPARE(player.errorText(), error);
    QCOMPARE(player.timeText(), error);
    // Qt Multimedia never saw it: no player, not even the audio output.
    QCOMPARE(player.mediaPlayer(), nullptr);
    QCOMPARE(player.audioOutput(), nullptr);
    QVERIFY(reports.failed.isEmpty()); // not from inside setSource()
    QTRY_COMPARE(reports.failed.size(), 1);
    QCOMPARE(reports.failed.first(), source);
    QVERIFY(reports.ended.isEmpty());
    QCOMPARE(reports.started, 0);
}

void TestMediaPlayerWidget::failuresSetFromTheHandlerNeverNest()
{
    // Auto-advance sets the next source from the failure handler. A run of
    // entries that fail at once must not stack one handler on the next.
    MediaPlayerWidget player;
    int failures = 0;
    int depth = 0;
    int deepest = 0;
    player.setFailureHandler([&](const QString &) {
        ++depth;
        deepest = qMax(deepest, depth);
        if (++failures < 5000)
            player.setSource(QStringLiteral("/no/such/folder/%1.wav").arg(failures));
        --depth;
    });
    player.setSource(QStringLiteral("/no/such/folder/0.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(failures, 5000, 60000);
    QCOMPARE(deepest, 1);
    QCOMPARE(player.errorText(), QString("Can't play: no such file"));
}

void TestMediaPlayerWidget::mediaStackWaitsForTheFirstItem()
{
    MediaPlayerWidget player;
    player.resize(260, 43);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    QCOMPARE(player.mediaPlayer(), nullptr);
    QCOMPARE(player.audioOutput(), nullptr);
    QVERIFY(player.volumeSlider()->isEnabled());
    QVERIFY(!player.playPauseButton()->isEnabled());
    QCOMPARE(player.timeText(), QString());

    // Volume and mute chosen before then are what the output starts with.
    player.volumeSlider()->setValue(0);
    QTest::mouseClick(player.muteButton(), Qt::LeftButton);
    QCOMPARE(player.muteButton()->toolTip(), QString("Unmute"));
    player.setSource(QString());
    QCOMPARE(player.audioOutput(), nullptr);

    player.setSource(wav("a.wav"));
    QVERIFY(player.mediaPlayer());
    QVERIFY(player.audioOutput());
    QCOMPARE(player.mediaPlayer()->audioOutput(), player.audioOutput());
    QVERIFY(player.audioOutput()->isMuted());
    QCOMPARE(player.audioOutput()->volume(), 0.0f);

    // One output for every item.
    QAudioOutput *output = player.audioOutput();
    player.setSource(wav("b.wav"));
    QCOMPARE(player.audioOutput(), output);
    QCOMPARE(player.mediaPlayer()->audioOutput(), output);
    player.setSource(QString());
}

void TestMediaPlayerWidget::userControls()
{
    MediaPlayerWidget player;
    player.resize(260, 43);
    player.show();
    player.setSource(wav("long.wav"));
    QMediaPlayer *media = player.mediaPlayer();
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PlayingState);
    QTRY_COMPARE(player.seekSlider()->maximum(), 3000);
    QTRY_VERIFY(player.timeText().endsWith(" / 0:03"));

    // Mute and volume reach the audio output, and the output's own mute
    // shows on the button.
    QTest::mouseClick(player.muteButton(), Qt::LeftButton);
    QVERIFY(player.audioOutput()->isMuted());
    QTest::mouseClick(player.muteButton(), Qt::LeftButton);
    QVERIFY(!player.audioOutput()->isMuted());
    player.volumeSlider()->setValue(0);
    QCOMPARE(player.audioOutput()->volume(), 0.0f);
    player.volumeSlider()->setValue(50);
    QVERIFY(player.audioOutput()->volume() > 0.0f && player.audioOutput()->volume() < 1.0f);
    player.volumeSlider()->setValue(100);
    QCOMPARE(player.audioOutput()->volume(), 1.0f);
    player.audioOutput()->setMuted(true);
    QVERIFY(player.muteButton()->isChecked());

    // Pause, then drag the seek bar: the player goes where the handle is let go.
    QTest::mouseClick(player.playPauseButton(), Qt::LeftButton);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PausedState);
    QSlider *seek = player.seekSlider();
    QVERIFY(seek->isEnabled());
    seek->setSliderDown(true);
    seek->setSliderPosition(2000);
    QVERIFY(player.timeText().startsWith("0:02 / "));
    seek->setSliderDown(false);
    QTRY_VERIFY(qAbs(media->position() - 2000) < 250);

    // Play again, then stop.
    QTest::mouseClick(player.playPauseButton(), Qt::LeftButton);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::PlayingState);
    QTest::mouseClick(player.stopButton(), Qt::LeftButton);
    QTRY_COMPARE(media->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(player.source(), wav("long.wav"));
}

void TestMediaPlayerWidget::fitsTheRoomTheWindowGivesIt()
{
    // 3900 x 645 twips.
    MediaPlayerWidget player;
    player.resize(260, 43);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    const QSize hint = player.minimumSizeHint();
    QVERIFY(hint.width() <= 260 && hint.height() <= 43);
    const QList<QWidget *> parts{player.playPauseButton(), player.stopButton(), player.seekSlider(),
                                 player.muteButton(), player.volumeSlider()};
    for (QWidget *part : parts) {
        QVERIFY(part->isVisible());
        QVERIFY2(player.rect().contains(part->geometry()), qPrintable(part->toolTip()));
        QVERIFY(part->width() > 10 && part->height() > 10);
    }
}

QTEST_MAIN(TestMediaPlayerWidget)
#include "test_media_player_widget.moc"
