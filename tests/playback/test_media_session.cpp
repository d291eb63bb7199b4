/*
 * Runs a real MediaSession on Qt Multimedia against short WAV files, and checks the helpers that
 * turn an entry into a URL and play times into text. The files are written once, into a temporary
 * folder that the slots share, while each slot that needs a session builds its own. A session
 * reports starts, ends and failures from the event loop after setSource() has returned, so the
 * tests wait with QTRY macros or qWait(), which keep that loop turning. Sources that can be
 * refused by their text or file type are checked separately, because for them no media object may
 * be created at all.
 */
#include "playback/MediaSession.h"
#include "playback/MediaSourceUrl.h"
#include "playback/PlayTimeText.h"
#include "support/WavFile.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Tests stay silent on a machine that has a sound card.
void mute(MediaSession &player)
{
    // Called before the first setSource(), when no audio output exists yet. The session keeps the
    // choice and applies it once it creates the output.
    player.setMuted(true);
}

// Counts what the player reports, and whether a report came from inside
// setSource() rather than from the event loop.
struct Reports {
    // Both lists hold player.source() as it was when the report came, so they show which item was
    // set at that moment, not which one caused the report.
    QStringList ended;
    QStringList failed;
    int started = 0;
    // True only while the call under test is on the stack. A report that arrives then was made
    // synchronously.
    bool insideSetSource = false;
    // Sticky: it is only ever or-ed and never reset, so one check at the end of a test covers the
    // reports of the whole run.
    bool reportedInside = false;

    // The handlers keep a pointer to this object and a reference to the player, so neither may
    // move or go away while reports can still come.
    void watch(MediaSession &player)
    {
        player.setEndOfStreamHandler([this, &player] {
            reportedInside |= insideSetSource;
            ended << player.source();
        });
        player.setStartedHandler([this] {
            reportedInside |= insideSetSource;
            ++started;
        });
        player.setFailureHandler([this, &player](const QString &why) {
            reportedInside |= insideSetSource;
            // The error text must already be in place when the handler runs. A mismatch returns
            // from the lambda only, so the source is not recorded and the waiting test sees no
            // failure arrive.
            QCOMPARE(why, player.errorText());
            failed << player.source();
        });
    }
    // Tests that check for synchronous reports have to set the source through this wrapper. A
    // direct call to the player leaves the flag down and such a report would pass unnoticed.
    void setSource(MediaSession &player, const QString &source)
    {
        insideSetSource = true;
        player.setSource(source);
        insideSetSource = false;
    }
};

} // namespace

// The media session over Qt Multimedia, playing real WAV files the test
// writes.
class TestMediaSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Qt Test calls a slot named with _data first and then runs the slot of the same name without
    // that ending once for each row.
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
    void sourceThatIsNoMediaFailsAtOnce_data();
    void sourceThatIsNoMediaFailsAtOnce();
    void sourcesTheStackPlaysAreHandedOn_data();
    void sourcesTheStackPlaysAreHandedOn();
    void failuresSetFromTheHandlerNeverNest();
    void mediaStackWaitsForTheFirstItem();
    void controls();
    void aFailedItemIsTriedAgainByPlay();
    void signalsComeWithTheHandlers();

private:
    // Only builds the path. The file exists if initTestCase() or the test itself has written it.
    QString wav(const QString &name) const { return m_dir.filePath(name); }

    // Deletes the folder and its files when the test object goes, so the paths stay good for every
    // slot.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the other slots and skips them if a check here fails, so they can rely
// on the files being there.
void TestMediaSession::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The number is the length in milliseconds: controls() reads 3000 back as the duration of
    // long.wav. The short lengths keep the tests that play to the end quick.
    QVERIFY(writeTestWav(wav("a.wav"), 250));
    QVERIFY(writeTestWav(wav("b.wav"), 300));
    QVERIFY(writeTestWav(wav("c.wav"), 350));
    QVERIFY(writeTestWav(wav("long.wav"), 3000));
    // A regular file without any audio header, so a failure on it has to come from its content and
    // not from a missing path. QFile closes and flushes it when it leaves scope.
    QFile garbage(wav("garbage.wav"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
}

void TestMediaSession::mediaSourceUrl_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("isUrl");
    QTest::addColumn<QString>("expected"); // the scheme for a URL, the path for a file

    // Relative entries are expected to resolve against the folder the test runs in, so the
    // expected text is built at run time.
    const QString cwd = QDir::currentPath() + QLatin1Char('/');
    QTest::newRow("absolute path") << "/music/a b.wav" << false << "/music/a b.wav";
    QTest::newRow("relative path, from the working folder") << "music/a.wav" << false << cwd + "music/a.wav";
    // A single letter before a colon counts as a drive, not as a scheme. The expected path is
    // computed because it depends on the system: on Unix QFileInfo takes the text for a relative
    // name and puts the working folder in front.
    QTest::newRow("drive letter and backslashes") << "C:\\Music\\a.mp3" << false
                                                  << QFileInfo("C:\\Music\\a.mp3").absoluteFilePath();
    QTest::newRow("drive letter and slashes") << "c:/x.mp3" << false << QFileInfo("c:/x.mp3").absoluteFilePath();
    // The entry is not trimmed. The blank keeps the text from starting with a scheme, and it stays
    // in the file name.
    QTest::newRow("leading blank is part of a path") << " http:x.mp3" << false << cwd + " http:x.mp3";
    QTest::newRow("scheme must start with a letter") << "1ab:x" << false << cwd + "1ab:x";
    QTest::newRow("http") << "http://example.com/a.mp3" << true << "http";
    // QUrl turns the scheme into lower case, hence the small letters in the expected value.
    QTest::newRow("https, capitals") << "HTTPS://example.com/a.ogg" << true << "https";
    QTest::newRow("file URL") << "file:///tmp/a.wav" << true << "file";
    QTest::newRow("rtsp") << "rtsp://camera/stream" << true << "rtsp";
    QTest::newRow("scheme with plus and digits") << "svn+ssh2://h/x" << true << "svn+ssh2";
}

void TestMediaSession::mediaSourceUrl()
{
    QFETCH(QString, entry);
    QFETCH(bool, isUrl);
    QFETCH(QString, expected);
    // The leading colons pick the free function. Inside this class the plain name means the test
    // slot.
    const QUrl url = ::mediaSourceUrl(entry);
    QVERIFY(url.isValid());
    // The text test and the URL built from the same entry must agree on whether it is an address
    // or a path.
    QCOMPARE(startsWithUrlScheme(entry), isUrl);
    if (isUrl) {
        QCOMPARE(url.scheme(), expected);
    } else {
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), expected);
    }
    // A file URL counts as a URL, so the branch above checks just its scheme. This adds that it
    // still leads to the local path.
    if (entry == "file:///tmp/a.wav")
        QCOMPARE(url.toLocalFile(), QString("/tmp/a.wav"));
}

void TestMediaSession::playTimeText_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("text");
    // Times are in milliseconds. A duration of 0 means not known yet and is shown as dashes, as is
    // -1 further down.
    QTest::newRow("nothing known yet") << qint64(0) << qint64(0) << "0:00 / --:--";
    QTest::newRow("minutes and seconds") << qint64(61000) << qint64(185000) << "1:01 / 3:05";
    // Division drops the rest: 999 ms is still 0:00, and 1999 ms is 0:01, not 0:02.
    QTest::newRow("parts of a second are dropped") << qint64(999) << qint64(1999) << "0:00 / 0:01";
    // 3599000 ms is the last full second below an hour, so this row and the next mark the border
    // where hours appear.
    QTest::newRow("long minutes under an hour") << qint64(0) << qint64(3599000) << "0:00 / 59:59";
    // The duration decides the form of both parts: 61000 ms alone would read 1:01, but beside two
    // hours it becomes 0:01:01.
    QTest::newRow("an hour or more: both with hours") << qint64(61000) << qint64(7200000) << "0:01:01 / 2:00:00";
    // With no duration to go by, the position itself brings in the hours: 4000 s is 3600 + 6 × 60
    // + 40, so 1:06:40.
    QTest::newRow("stream of unknown length past an hour") << qint64(4000000) << qint64(-1) << "1:06:40 / --:--";
}

void TestMediaSession::playTimeText()
{
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(QString, text);
    QCOMPARE(::playTimeText(position, duration), text);
}

// The chain drives itself: setting the first item is the test's only push, and each end handler
// call sets what follows.
void TestMediaSession::endOfItemOncePerItemWhileTheHandlerSetsTheNext()
{
    MediaSession player;
    mute(player);
    const QStringList items{wav("a.wav"), wav("b.wav"), wav("c.wav")};
    QStringList ended;
    player.setEndOfStreamHandler([&] {
        ended << player.source();
        // The next item is set from inside the event, as auto-advance does;
        // after the last one the player is left idle.
        const int next = int(ended.size());
        // The list already holds the item that just ended, so its size is the index of the next
        // one: 1 after a.wav gives b.wav, and 3 after c.wav gives the empty source.
        player.setSource(next < items.size() ? items.at(next) : QString());
    });

    player.setSource(items.at(0));
    // The three items last 900 ms together. The long limit is for slow machines and is not waited
    // out when the ends come sooner.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, 15000);
    QCOMPARE(ended, items);
    // Keeps the event loop running a little longer, so that a second end reported for the last
    // item would still be counted.
    QTest::qWait(300);
    QCOMPARE(ended.size(), 3);
    QCOMPARE(player.mediaPlayer(), nullptr); // no item held
}

void TestMediaSession::theSameItemSetAgainPlaysAgain()
{
    // A playlist of one entry plays it again and again.
    MediaSession player;
    mute(player);
    int ends = 0;
    player.setEndOfStreamHandler([&] {
        ++ends;
        // The first two ends set a.wav again and the third sets nothing, which makes three plays.
        // A session that ignored a source equal to the current one would stay at one end.
        player.setSource(ends < 3 ? wav("a.wav") : QString());
    });
    player.setSource(wav("a.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(ends, 3, 15000);
}

void TestMediaSession::anItemReplacedBeforeItsEndRaisesNoEnd()
{
    MediaSession player;
    mute(player);
    QStringList ended;
    player.setEndOfStreamHandler([&] { ended << player.source(); });

    player.setSource(wav("a.wav"));
    // Waits until a.wav really plays, so the replacement hits a running item and not one still
    // being opened.
    QTRY_COMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
    player.setSource(wav("b.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    // Longer than the 250 ms of a.wav. Since the handler records the current source, a late end of
    // a.wav would show up as a second b.wav.
    QTest::qWait(400);
    QCOMPARE(ended, QStringList{wav("b.wav")});
}

void TestMediaSession::emptySourceStopsAndRaisesNothing()
{
    MediaSession player;
    mute(player);
    int ends = 0;
    player.setEndOfStreamHandler([&] { ++ends; });

    player.setSource(wav("a.wav"));
    QTRY_COMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
    // Watches the old player without owning it: the pointer turns null when the object is deleted,
    // so it can be looked at after the session has let go of it.
    const QPointer<QMediaPlayer> playing = player.mediaPlayer();
    player.setSource(QString());
    // By the time setSource() returns the old player must be silent, either already deleted or
    // stopped. Its deletion may wait for the event loop, which the QTRY check below allows for.
    QVERIFY(!playing || playing->playbackState() == QMediaPlayer::StoppedState);
    QCOMPARE(player.mediaPlayer(), nullptr);
    QTRY_VERIFY(!playing); // the old player goes
    QVERIFY(!player.hasItem());
    QCOMPARE(player.errorText(), QString());
    QTest::qWait(600); // longer than a.wav
    QCOMPARE(ends, 0);
}

void TestMediaSession::unplayableSourceShowsItsErrorAndRaisesAFailure_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing file") << "/no/such/folder/missing.wav";
    QTest::newRow("not media") << "garbage.wav";
    QTest::newRow("nothing listening at the address") << "http://127.0.0.1:9/none.mp3";
    // The text has a colon, but a scheme has to start with a letter, so this is taken for a
    // relative file name.
    QTest::newRow("comment line of an extended playlist") << "#EXTINF:123,Artist - Title";
}

void TestMediaSession::unplayableSourceShowsItsErrorAndRaisesAFailure()
{
    QFETCH(QString, source);
    // The row holds a bare name that is swapped here for the path of the file in the temporary
    // folder.
    if (source == "garbage.wav")
        source = wav(source);
    MediaSession player;
    mute(player);
    Reports reports;
    reports.watch(player);

    reports.setSource(player, source);
    QTRY_COMPARE_WITH_TIMEOUT(reports.failed.size(), 1, 10000);
    QCOMPARE(reports.failed, QStringList{source});
    QVERIFY(!reports.reportedInside);
    // Only the common beginning is compared, because the rows fail for different causes and the
    // rest of the text differs with them.
    QVERIFY(player.errorText().startsWith("Can't play: "));
    QVERIFY(!player.isActive());
    QCOMPARE(player.playbackState(), QMediaPlayer::StoppedState);

    // The player goes on working: the next item plays, and what comes is
    // its own: one start and one end, no second failure.
    reports.setSource(player, wav("b.wav"));
    // Setting a new source clears the old error at once, before the new item has begun to play.
    QCOMPARE(player.errorText(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(reports.ended.size(), 1, 10000);
    QTest::qWait(200);
    QCOMPARE(reports.ended, QStringList{wav("b.wav")});
    QCOMPARE(reports.failed.size(), 1);
    // Started counts the second item alone, so the failed one was never reported as begun.
    QCOMPARE(reports.started, 1);
    QVERIFY(!reports.reportedInside);
}

void TestMediaSession::sourceThatIsNoMediaFailsAtOnce_data()
{
    // Names what the test has to create. Rows whose kind is none of the known words are used as
    // the source text itself.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("FIFO") << "fifo" << "Can't play: not a regular file";
    QTest::newRow("socket") << "socket" << "Can't play: not a regular file";
    QTest::newRow("folder") << "folder" << "Can't play: it is a folder";
    QTest::newRow("file URL of a FIFO") << "fifo-url" << "Can't play: not a regular file";
    QTest::newRow("missing file") << "missing" << "Can't play: no such file";
    QTest::newRow("path over the system's limit") << "long" << "Can't play: the path is too long";
    QTest::newRow("entry of megabytes") << "megabytes" << "Can't play: the path is too long";
    // Schemes that lead to no media source: fd:// would read the program's
    // own standard input and never end.
    QTest::newRow("fd URL") << "fd://0" << "Can't play: not a media address";
    QTest::newRow("appsrc URL") << "appsrc://" << "Can't play: not a media address";
    QTest::newRow("unknown scheme, capitals") << "QUORVALE-TEST:x" << "Can't play: not a media address";
}

void TestMediaSession::sourceThatIsNoMediaFailsAtOnce()
{
    // Handed to the media stack, a FIFO blocks the window in open() until
    // a writer comes, which here is never; the others it would only be
    // slow to refuse.
    QFETCH(QString, kind);
    QFETCH(QString, error);
    // A new folder for each row, so the special files made here never meet those of another row or
    // the shared WAV files.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString source;
    int socketFd = -1;
    // QVERIFY and QCOMPARE return from the function when they fail, so the descriptor is closed by
    // a guard. The value -1 means that none was opened.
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
        // The address is zeroed above and the length must be strictly smaller than the field,
        // which leaves at least one zero byte to end the copied path.
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        // Binding is what creates the socket file in the folder. Nothing needs to listen on it, as
        // only the type of the file matters.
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
        // Each round adds a slash and up to 200 letters. With 150 left to the limit it adds 1 +
        // 150, which lands exactly one over. The size check after the loop fails if the folder's
        // path has characters that encode to more than one byte, since the two sizes then differ.
        while (QFile::encodeName(source).size() < longestLocalPath() + 1)
            source += QLatin1Char('/') + QString(qMin<qsizetype>(200, longestLocalPath() - source.size()), 'a');
        QCOMPARE(QFile::encodeName(source).size(), longestLocalPath() + 1);
    } else if (kind == "megabytes") {
        // One name of 4194304 characters. It gets the same answer as the path that is too long by
        // one.
        source = dir.filePath(QString(4 * 1024 * 1024, 'm'));
    } else {
        source = kind;
    }

    // Not muted, since no audio output may come into being here.
    MediaSession player;
    Reports reports;
    reports.watch(player);
    // Known beforehand, so a run of them can be passed over cheaply.
    QVERIFY(player.refusesAtOnce(source));
    reports.setSource(player, source);
    // The error text is there as soon as setSource() returns, while the failure handler is called
    // later from the event loop.
    QCOMPARE(player.errorText(), error);
    // Qt Multimedia never saw it: no player, not even the audio output.
    QCOMPARE(player.mediaPlayer(), nullptr);
    QCOMPARE(player.audioOutput(), nullptr);
    QVERIFY(reports.failed.isEmpty()); // not from inside setSource()
    QTRY_COMPARE(reports.failed.size(), 1);
    QCOMPARE(reports.failed.first(), source);
    QVERIFY(reports.ended.isEmpty());
    QCOMPARE(reports.started, 0);
}

void TestMediaSession::sourcesTheStackPlaysAreHandedOn_data()
{
    QTest::addColumn<QString>("source");
    // The rows are built after initTestCase() has run, so a.wav exists when the file is looked at.
    QTest::newRow("WAV file") << wav("a.wav");
    QTest::newRow("file URL of a WAV file") << QUrl::fromLocalFile(wav("a.wav")).toString();
    QTest::newRow("http") << "http://127.0.0.1:9/none.mp3";
    QTest::newRow("https, capitals") << "HTTPS://example.invalid/a.ogg";
    QTest::newRow("rtsp") << "rtsp://camera.invalid/stream";
    QTest::newRow("mms") << "mms://radio.invalid/live";
}

void TestMediaSession::sourcesTheStackPlaysAreHandedOn()
{
    QFETCH(QString, source);
    MediaSession player;
    // Only the quick check is asked and no source is set, so these addresses need not answer.
    QVERIFY(!player.refusesAtOnce(source));
}

void TestMediaSession::failuresSetFromTheHandlerNeverNest()
{
    // Auto-advance sets the next source from the failure handler. A run of
    // entries that fail at once must not stack one handler on the next.
    MediaSession player;
    int failures = 0;
    int depth = 0;
    int deepest = 0;
    player.setFailureHandler([&](const QString &) {
        ++depth;
        deepest = qMax(deepest, depth);
        // Failure n sets n.wav up to 4999, which together with 0.wav makes 5000 sources. The last
        // failure sets nothing and ends the run.
        if (++failures < 5000)
            player.setSource(QStringLiteral("/no/such/folder/%1.wav").arg(failures));
        --depth;
    });
    player.setSource(QStringLiteral("/no/such/folder/0.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(failures, 5000, 60000);
    // If setSource() called the handler directly, the depth would be 2 at the second failure and
    // go on growing with the run.
    QCOMPARE(deepest, 1);
    QCOMPARE(player.errorText(), QString("Can't play: no such file"));
}

void TestMediaSession::mediaStackWaitsForTheFirstItem()
{
    MediaSession player;
    QCOMPARE(player.mediaPlayer(), nullptr);
    QCOMPARE(player.audioOutput(), nullptr);

    // Volume and mute chosen before then are what the output starts with.
    player.setVolume(0.0f);
    player.setMuted(true);
    // An empty source is no item, so it must not create the output either.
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
    // The output has to outlive the change of item, whatever happens to the player object, so
    // volume and mute carry over.
    player.setSource(wav("b.wav"));
    QCOMPARE(player.audioOutput(), output);
    QCOMPARE(player.mediaPlayer()->audioOutput(), output);
    player.setSource(QString());
}

void TestMediaSession::controls()
{
    MediaSession player;
    player.setSource(wav("long.wav"));
    // Kept to show after stop() that the session still holds the same player.
    QMediaPlayer *media = player.mediaPlayer();
    QTRY_COMPARE(player.playbackState(), QMediaPlayer::PlayingState);
    // The duration is known only once the file has been read, so it is waited for.
    QTRY_COMPARE(player.duration(), qint64(3000));
    QVERIFY(player.isActive());

    // Mute and volume reach the audio output, and the output's own mute
    // is told.
    QSignalSpy mutedChanged(&player, &MediaSession::mutedChanged);
    player.setMuted(true);
    QVERIFY(player.audioOutput()->isMuted());
    player.setMuted(false);
    QVERIFY(!player.audioOutput()->isMuted());
    player.setVolume(0.5f);
    QCOMPARE(player.audioOutput()->volume(), 0.5f);
    player.setVolume(0.0f);
    player.audioOutput()->setMuted(true);
    QVERIFY(player.isMuted());
    // The three changes are muted, unmuted, and muted through the output itself. The two volume
    // changes, one of them to zero, add none.
    QCOMPARE(mutedChanged.size(), 3);
    QCOMPARE(mutedChanged.last().at(0).toBool(), true);

    // Pause, seek, play again, stop: the item stays the one set.
    player.playOrPause();
    QTRY_COMPARE(player.playbackState(), QMediaPlayer::PausedState);
    QTRY_VERIFY(player.isSeekable());
    player.seek(2000);
    // A seek need not land on the exact millisecond, so 250 either way is accepted. At 2000 of
    // 3000 ms there is still a second left to play on.
    QTRY_VERIFY(qAbs(player.position() - 2000) < 250);
    player.playOrPause();
    QTRY_COMPARE(player.playbackState(), QMediaPlayer::PlayingState);
    player.stop();
    QTRY_COMPARE(player.playbackState(), QMediaPlayer::StoppedState);
    // Stop differs from setting an empty source: the player and the source stay, so the item can
    // be played again.
    QCOMPARE(player.mediaPlayer(), media);
    QCOMPARE(player.source(), wav("long.wav"));
    player.setSource(QString());
}

void TestMediaSession::aFailedItemIsTriedAgainByPlay()
{
    MediaSession player;
    mute(player);
    Reports reports;
    reports.watch(player);
    const QString later = m_dir.filePath("later.wav");
    // The file does not exist yet, so this fails at once with the text checked below.
    reports.setSource(player, later);
    QTRY_COMPARE(reports.failed.size(), 1);
    QCOMPARE(player.errorText(), QString("Can't play: no such file"));

    // The file comes; play tries the same item again, from the start.
    QVERIFY(writeTestWav(later, 250));
    // Takes the file away again however the test ends, so the name is missing once more in the
    // shared folder.
    const auto removeLater = qScopeGuard([&] { QFile::remove(later); });
    // Raised by hand because playOrPause() opens the item here in place of setSource(), and the
    // same rule holds: no report from inside the call.
    reports.insideSetSource = true;
    player.playOrPause();
    reports.insideSetSource = false;
    QCOMPARE(player.errorText(), QString());
    QCOMPARE(player.source(), later);
    QTRY_COMPARE_WITH_TIMEOUT(reports.ended.size(), 1, 10000);
    QCOMPARE(reports.started, 1);
    QVERIFY(!reports.reportedInside);
}

void TestMediaSession::signalsComeWithTheHandlers()
{
    // The signals tell what the handlers are told, in the same turn of the
    // event loop and never from inside setSource().
    MediaSession player;
    mute(player);
    QStringList told;
    connect(&player, &MediaSession::itemStarted, this, [&] { told << "started signal"; });
    connect(&player, &MediaSession::itemEnded, this, [&] { told << "ended signal"; });
    connect(&player, &MediaSession::itemFailed, this, [&](const QString &why) { told << "failed signal: " + why; });
    player.setStartedHandler([&] { told << "started handler"; });
    player.setEndOfStreamHandler([&] { told << "ended handler"; });
    player.setFailureHandler([&](const QString &why) { told << "failed handler: " + why; });

    player.setSource(QStringLiteral("/no/such/folder/x.wav"));
    // The source is refused at once, yet neither the signal nor the handler has told anything
    // before the event loop runs.
    QVERIFY(told.isEmpty());
    QTRY_COMPARE(told.size(), 2);
    player.setSource(wav("a.wav"));
    // Two lines for the failure and four for the start and end of a.wav make six. In each pair the
    // signal comes before the handler.
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 6, 10000);
    QCOMPARE(told, (QStringList{"failed signal: Can't play: no such file", "failed handler: Can't play: no such file",
                                "started signal", "started handler", "ended signal", "ended handler"}));

    // A signal's receiver that sets another item takes the report from it:
    // the handler hears nothing of the item that is gone.
    told.clear();
    // Removes the connected lambdas but not the three handlers, so a failure handler that was
    // still called would write into the emptied list.
    player.disconnect(this);
    connect(&player, &MediaSession::itemFailed, this, [&] { player.setSource(QString()); });
    player.setSource(QStringLiteral("/no/such/folder/y.wav"));
    QTest::qWait(200);
    QVERIFY(told.isEmpty());
}

// Runs with a QCoreApplication: there is an event loop for the reports, but no window system is
// needed.
QTEST_GUILESS_MAIN(TestMediaSession)
#include "test_media_session.moc"
