#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "playback/MediaSession.h"
#include "playback/Playback.h"
#include "support/SessionFixture.h"
#include "support/WavFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

void writePlaylist(const QString &path, const QStringList &entries)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((entries.join("\r\n") + "\r\n").toUtf8());
}

struct WindowParts : SessionParts {
    using Player = MediaSession;
};

// A session around the real media session, as the main window makes one.
struct Window : SessionFixture<WindowParts> {
    Window()
    {
        // Tests stay silent on a machine that has a sound card.
        player.setMuted(true);
    }
    ~Window()
    {
        // Stopped before the parts go.
        player.setEndOfStreamHandler(nullptr);
        player.setStartedHandler(nullptr);
        player.setFailureHandler(nullptr);
        player.setSource(QString());
    }
    void open(const QString &playlist)
    {
        dialog.choices.enqueue(playlist);
        session.open();
    }
};

} // namespace

// Playlists of real WAV files, opened through the commands and played by
// the real player: each end of item plays the next entry, and after the
// last the first; an entry that cannot be played is passed over.
class TestPlaylistPlayback : public QObject {
    Q_OBJECT

private slots:
    void endOfItemAdvancesAndWraps();
    void entriesThatCannotPlayArePassedOver();
    void aFullRoundOfFailuresStops_data();
    void aFullRoundOfFailuresStops();
    void theUsersSelectionSurvivesTheEndOfItem();
    void aLongDeadRunIsPassedOverToThePlayableEntryBehindIt();
};

void TestPlaylistPlayback::endOfItemAdvancesAndWraps()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList wavs;
    for (int i = 0; i < 3; ++i) {
        wavs << dir.filePath(QStringLiteral("track%1.wav").arg(i));
        QVERIFY(writeTestWav(wavs.last(), 250 + 50 * i));
    }
    const QString playlist = dir.filePath("three.m3u");
    writePlaylist(playlist, wavs);

    Window window;
    EntryList &list = window.list;
    Playback &playback = window.playback;
    MediaSession &player = window.player;

    QList<int> advancedTo;
    QStringList sources;
    player.setEndOfStreamHandler([&] {
        // Three advances are the whole story; the player then plays on
        // unobserved.
        if (advancedTo.size() == 3)
            return;
        playback.playNextAfterEnd();
        advancedTo << list.playRow();
        sources << player.source();
    });

    window.open(playlist);
    QCOMPARE(window.fileNameBox.text(), playlist);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.playRow(), 0);
    QCOMPARE(player.source(), wavs.at(0));
    QVERIFY(window.messages.asked.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(advancedTo.size(), 3, 20000);
    QCOMPARE(advancedTo, (QList<int>{1, 2, 0}));
    QCOMPARE(sources, (QStringList{wavs.at(1), wavs.at(2), wavs.at(0)}));
    // Open selected the entry it played; moving on left the selection alone.
    QCOMPARE(list.markedCount(), 1);
    QVERIFY(list.isMarked(0));
    QVERIFY(player.errorText().isEmpty());

    // Stopped before the window's parts go.
    player.setEndOfStreamHandler(nullptr);
    player.setSource(QString());
}

void TestPlaylistPlayback::entriesThatCannotPlayArePassedOver()
{
    // An extended playlist as other programs write it: titles, paths
    // relative to the playlist's folder, one written on Windows, and an
    // entry whose file is gone. Its "#" lines go with the entries, not
    // between them. The test runs in another folder, so the
    // relative entries play only if they are taken from the playlist's.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("lists/music"));
    QVERIFY(writeTestWav(dir.filePath("track0.wav"), 200));
    QVERIFY(writeTestWav(dir.filePath("lists/music/track1.wav"), 250));
    QVERIFY(QDir::currentPath() != dir.filePath("lists"));
    const QStringList entries{"#EXTM3U",       "#EXTINF:1,Zero", "../track0.wav",
                              "missing.wav",   "#EXTINF:1,One",  "music\\track1.wav"};
    const QString playlist = dir.filePath("lists/extended.m3u");
    writePlaylist(playlist, entries);

    // Every source the player was handed, in order; kept past the window,
    // whose end hands it one more.
    QStringList handed;
    Window window;
    QObject::connect(&window.player, &MediaSession::sourceChanged, [&] { handed << window.player.source(); });
    QStringList reports;
    auto report = [&](const QString &what) {
        reports << QStringLiteral("%1 %2").arg(what).arg(window.list.playRow());
        // Five reports are the whole story; the player then stops.
        if (reports.size() == 5) {
            window.player.setSource(QString());
            return false;
        }
        return true;
    };
    window.player.setEndOfStreamHandler([&] {
        if (report("end"))
            window.playback.playNextAfterEnd();
    });
    window.player.setStartedHandler([&] { window.playback.itemStarted(); });
    window.player.setFailureHandler([&](const QString &why) {
        QVERIFY(why.startsWith("Can't play: "));
        if (report("failed"))
            window.playback.playNextAfterFailure();
    });

    window.open(playlist);
    QCOMPARE(window.list.count(), 3);
    QCOMPARE(window.list.title(0), QString("Zero"));
    QCOMPARE(window.list.title(2), QString("One"));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 5, 30000);
    // The entry that names no file is passed over without the player.
    QCOMPARE(reports, (QStringList{"end 0", "end 2", "end 0", "end 2", "end 0"}));
    // From the playlist's folder from the first entry on, though the window
    // was untitled until the playlist was opened.
    const QString lists = dir.filePath("lists/");
    QCOMPARE(handed.mid(0, 4), (QStringList{dir.filePath("track0.wav"), lists + "music/track1.wav",
                                            dir.filePath("track0.wav"), lists + "music/track1.wav"}));
    QCOMPARE(window.list.text(0), QString("../track0.wav"));
    QCOMPARE(window.list.text(1), QString("missing.wav"));
    QCOMPARE(window.list.text(2), QString("music\\track1.wav"));
    QVERIFY(window.messages.asked.isEmpty());
}

void TestPlaylistPlayback::aFullRoundOfFailuresStops_data()
{
    QTest::addColumn<QStringList>("entries");
    QStringList many;
    for (int i = 0; i < 32767; ++i)
        many << QStringLiteral("gone/%1.mp3").arg(i);
    // Not an extended list (its first line is no "#EXTM3U"): its "#" lines
    // are entries, which cannot be played.
    QTest::newRow("comment lines and missing files")
        << QStringList{"# Mix", "#EXTINF:10,Gone", "gone.wav", "#EXTINF:10,Gone too", "/no/such/folder/x.wav"};
    QTest::newRow("32767 missing files") << many;
}

void TestPlaylistPlayback::aFullRoundOfFailuresStops()
{
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString playlist = dir.filePath("gone.m3u");
    writePlaylist(playlist, entries);

    Window window;
    int failures = 0;
    int depth = 0;
    int deepest = 0;
    window.player.setFailureHandler([&](const QString &) {
        deepest = qMax(deepest, ++depth);
        ++failures;
        window.playback.playNextAfterFailure();
        --depth;
    });
    window.open(playlist);
    // The first entry fails in the player, the others are passed over
    // without it, up to the last, which the player is handed to show its
    // failure; then no more.
    const QString last = QDir(dir.path()).filePath(entries.last());
    QTRY_COMPARE_WITH_TIMEOUT(failures, 2, 120000);
    QTest::qWait(300);
    QCOMPARE(failures, 2);
    QCOMPARE(deepest, 1);
    QVERIFY(!window.playback.isPassingOver());
    QCOMPARE(window.list.playRow(), int(entries.size()) - 1);
    QCOMPARE(window.player.source(), last);
    QVERIFY(window.player.errorText().startsWith("Can't play: "));
    // Open selected the first entry; passing over the others left it so.
    QCOMPARE(window.list.markedCount(), 1);
    QVERIFY(window.list.isMarked(0));
    // None of it reached the media stack.
    QCOMPARE(window.player.audioOutput(), nullptr);
}

void TestPlaylistPlayback::theUsersSelectionSurvivesTheEndOfItem()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList wavs;
    for (int i = 0; i < 4; ++i) {
        wavs << dir.filePath(QStringLiteral("track%1.wav").arg(i));
        QVERIFY(writeTestWav(wavs.last(), i == 0 ? 300 : 5000));
    }
    const QString playlist = dir.filePath("four.m3u");
    writePlaylist(playlist, wavs);

    Window window;
    window.player.setEndOfStreamHandler([&] { window.playback.playNextAfterEnd(); });
    window.player.setStartedHandler([&] { window.playback.itemStarted(); });
    window.open(playlist);
    QCOMPARE(window.list.playingEntry(), 0);

    // While the first item plays, the user selects the last three entries
    // from the keyboard, the focus ending on the third.
    window.list.unmarkAll();
    window.list.markRange(1, 3);
    window.list.setCurrent(2);
    QTRY_COMPARE_WITH_TIMEOUT(window.player.source(), wavs.at(1), 20000);

    // The next entry plays and is shown as playing; the selection and the
    // focus are the user's as they left them.
    QCOMPARE(window.list.playingEntry(), 1);
    QCOMPARE(window.list.markedCount(), 3);
    QVERIFY(!window.list.isMarked(0));
    QCOMPARE(window.list.current(), 2);
    // So Remove removes the user's entries, the playing one among them,
    // and the entry the user left alone stays.
    window.session.removeMarked();
    QCOMPARE(window.list.count(), 1);
    QCOMPARE(window.list.text(0), wavs.at(0));
    // The playing entry went: the entry that now stands where it stood,
    // past the end the first, plays next.
    QCOMPARE(window.list.playingEntry(), -1);
    window.playback.playNext();
    QCOMPARE(window.player.source(), wavs.at(0));
}

void TestPlaylistPlayback::aLongDeadRunIsPassedOverToThePlayableEntryBehindIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList entries;
    for (int i = 0; i < 30000; ++i)
        entries << QStringLiteral("gone/%1.wav").arg(i);
    const QString wav = dir.filePath("alive.wav");
    QVERIFY(writeTestWav(wav, 300));
    entries << "alive.wav";
    const QString playlist = dir.filePath("mostly-gone.m3u");
    writePlaylist(playlist, entries);

    QStringList handed;
    Window window;
    QObject::connect(&window.player, &MediaSession::sourceChanged, [&] { handed << window.player.source(); });
    int started = 0;
    window.player.setStartedHandler([&] {
        ++started;
        window.playback.itemStarted();
    });
    window.player.setFailureHandler([&](const QString &) { window.playback.playNextAfterFailure(); });
    // The window's event loop keeps turning while the run is passed over.
    int turnsWhilePassing = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] { turnsWhilePassing += window.playback.isPassingOver() ? 1 : 0; });
    turns.start();

    window.open(playlist);
    QTRY_COMPARE_WITH_TIMEOUT(started, 1, 60000);
    turns.stop();
    // The first entry failed in the player; the rest of the run never
    // reached it.
    QCOMPARE(handed, (QStringList{dir.filePath("gone/0.wav"), wav}));
    QCOMPARE(window.list.playingEntry(), 30000);
    QVERIFY(turnsWhilePassing > 0);
    // Open selected the first entry; nothing since moved the selection.
    QCOMPARE(window.list.markedCount(), 1);
    QVERIFY(window.list.isMarked(0));
}

QTEST_MAIN(TestPlaylistPlayback)
#include "test_playlist_playback.moc"
