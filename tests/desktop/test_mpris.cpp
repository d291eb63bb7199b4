/*
 * Tests the MPRIS media controls from outside, as a desktop would use them, on a private D-Bus
 * daemon started for the test. Before each test a fresh set of program parts is registered on that
 * bus and starts playing a playlist of three sound files; after it the parts and their connection
 * go again. The service lives in the test's own process while playerctl and gdbus run as child
 * processes, so the event loop must keep turning while they wait for an answer. A second
 * connection listens for the announced property changes.
 */
#include "desktop/DesktopWindow.h"
#include "desktop/MprisService.h"
#include "document/EntryList.h"
#include "playback/MediaSession.h"
#include "playback/Playback.h"
#include "support/SessionFixture.h"
#include "support/WavFile.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Counts the requests instead of acting on them, so a Quit sent over the bus can be checked
// without ending the test program.
class CountingWindow : public DesktopWindow {
public:
    int raised = 0;
    int closed = 0;
    void raiseWindow() override { ++raised; }
    void closeProgram() override { ++closed; }
};

struct ProgramParts : SessionParts {
    using Player = MediaSession;
};

// The program's parts around a real media session, as the main window
// makes them, with the media controls on the bus the test gives.
struct Program : SessionFixture<ProgramParts> {
    CountingWindow window;
    // Declared after window because it is given a reference to it. Members are destroyed in
    // reverse, so the service goes first, and the base's session and player outlive both.
    MprisService mpris{session, player, window};

    Program()
    {
        player.setMuted(true);
        // Playback moves on only through these handlers. They capture this, so they must be taken
        // off before the parts are destroyed.
        player.setEndOfStreamHandler([this] { playback.playNextAfterEnd(); });
        player.setStartedHandler([this] { playback.itemStarted(); });
        player.setFailureHandler([this](const QString &) { playback.playNextAfterFailure(); });
    }
    ~Program()
    {
        // The handlers are removed before the source is emptied, so that nothing the player
        // reports while stopping can start another item in the middle of the teardown.
        player.setEndOfStreamHandler(nullptr);
        player.setStartedHandler(nullptr);
        player.setFailureHandler(nullptr);
        player.setSource(QString());
    }
};

} // namespace

class TestMpris : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void playerctlDrivesPlayback();
    void metadataNamesTheItem();
    void changesAreAnnounced();
    void raiseAndQuitReachTheWindow();
    void noBusLeavesTheProgramAlone();

public slots:
    // Qt Test runs private slots without parameters as tests; this one is public and is called by
    // the listener's D-Bus connection.
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    // Runs a program of the desktop against the private bus, the event loop
    // turning meanwhile so the service can answer; its output, trimmed.
    QString run(const QString &program, const QStringList &arguments);
    // The -p option names the player to control, so playerctl does not pick one by itself.
    QString playerctl(const QStringList &arguments) { return run("playerctl", QStringList{"-p", "quorvale"} + arguments); }

    QProcess m_bus;
    QString m_address;
    QTemporaryDir m_dir;
    QStringList m_wavs;
    // Made anew by init() for each test and dropped by cleanup(), so no list, mark or playing
    // state carries over.
    std::unique_ptr<Program> m_program;
    // The changed properties of each player announcement, oldest first. The connection that fills
    // it is made only in changesAreAnnounced.
    QList<QVariantMap> m_announced;
};

void TestMpris::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (int i = 0; i < 3; ++i) {
        m_wavs << m_dir.filePath(QStringLiteral("track%1.wav").arg(i));
        // The length is in milliseconds: metadataNamesTheItem expects 8000000 microseconds from
        // it.
        QVERIFY(writeTestWav(m_wavs.last(), 8000));
    }
    QFile list(m_dir.filePath("three.m3u"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write((m_wavs.join("\r\n") + "\r\n").toUtf8());
    list.close();

    // A session bus of the test's own, gone with it.
    m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(m_bus.waitForStarted(10000), "dbus-daemon did not start");
    // A started daemon has not yet printed its address, so wait for a whole line before reading.
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
}

void TestMpris::cleanupTestCase()
{
    // Qt keeps a named connection open until it is disconnected by that name, so both are closed
    // before their bus goes away.
    QDBusConnection::disconnectFromBus("quorvale-test");
    QDBusConnection::disconnectFromBus("quorvale-listener");
    m_bus.terminate();
    // The daemon is asked to end first and killed only if it has not done so within five seconds.
    if (!m_bus.waitForFinished(5000)) {
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }
}

void TestMpris::init()
{
    m_program = std::make_unique<Program>();
    // The second argument is Qt's own name for the connection within this process, not a name on
    // the bus. cleanup() disconnects it, so each test gets a new connection here.
    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, "quorvale-test");
    QVERIFY(bus.isConnected());
    QVERIFY(m_program->mpris.registerOn(bus));
    m_program->session.openFile(m_dir.filePath("three.m3u"));
    // Opening the file starts playback by itself. The tests count on the first track playing when
    // they begin, and the player gets there only after a while.
    QTRY_COMPARE_WITH_TIMEOUT(m_program->player.playbackState(), QMediaPlayer::PlayingState, 10000);
}

void TestMpris::cleanup()
{
    // The service goes while its connection is still open; closing the connection then frees the
    // bus name for the next init().
    m_program.reset();
    QDBusConnection::disconnectFromBus("quorvale-test");
}

// Returns a text in angle brackets when the program does not start or end in time. It matches no
// expected answer, so a comparison fails and shows the reason.
QString TestMpris::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tells the child which bus is the session bus; otherwise it would reach the user's own
    // desktop.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("<%1 did not start>").arg(program);
    QElapsedTimer clock;
    clock.start();
    // Waiting with waitForFinished() would block this thread's event loop. The child would wait
    // for an answer from the service, and the service for the loop, until the time ran out.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 20000)
        QTest::qWait(10);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("<%1 did not end>").arg(program);
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestMpris::playerctlDrivesPlayback()
{
    Program &p = *m_program;
    QCOMPARE(playerctl({"status"}), QString("Playing"));
    // The user's selection, which the desktop's controls leave alone.
    p.session.list().unmarkAll();
    // Row 2 is marked and current while row 0 plays, so a control that went by the selection would
    // show.
    p.session.list().setMarked(2, true);
    p.session.list().setCurrent(2);

    playerctl({"next"});
    QCOMPARE(p.player.source(), m_wavs.at(1));
    QCOMPARE(p.session.list().playingEntry(), 1);
    // The first call goes from row 1 back to row 0, the second wraps round to row 2.
    playerctl({"previous"});
    playerctl({"previous"});
    // Before the first, the last.
    QCOMPARE(p.player.source(), m_wavs.at(2));
    QTRY_COMPARE_WITH_TIMEOUT(p.player.playbackState(), QMediaPlayer::PlayingState, 10000);

    playerctl({"pause"});
    // The player changes state on its own time, so each change is waited for before the status is
    // asked over the bus.
    QTRY_COMPARE_WITH_TIMEOUT(p.player.playbackState(), QMediaPlayer::PausedState, 10000);
    QCOMPARE(playerctl({"status"}), QString("Paused"));
    playerctl({"play-pause"});
    QTRY_COMPARE_WITH_TIMEOUT(p.player.playbackState(), QMediaPlayer::PlayingState, 10000);
    playerctl({"stop"});
    QTRY_COMPARE_WITH_TIMEOUT(p.player.playbackState(), QMediaPlayer::StoppedState, 10000);
    QCOMPARE(playerctl({"status"}), QString("Stopped"));
    playerctl({"play"});
    QTRY_COMPARE_WITH_TIMEOUT(p.player.playbackState(), QMediaPlayer::PlayingState, 10000);
    // Stop keeps the place: play starts the same track again, not the first one.
    QCOMPARE(p.player.source(), m_wavs.at(2));

    QCOMPARE(p.session.list().markedCount(), 1);
    QVERIFY(p.session.list().isMarked(2));
    QCOMPARE(p.session.list().current(), 2);
}

void TestMpris::metadataNamesTheItem()
{
    Program &p = *m_program;
    // The duration is known only once the file has been loaded, and the length checked below
    // depends on it.
    QTRY_VERIFY_WITH_TIMEOUT(p.player.duration() > 0, 10000);
    QCOMPARE(playerctl({"metadata", "xesam:title"}), QString("track0.wav"));
    QCOMPARE(playerctl({"metadata", "xesam:url"}), QUrl::fromLocalFile(m_wavs.at(0)).toString(QUrl::FullyEncoded));
    const qint64 length = playerctl({"metadata", "mpris:length"}).toLongLong();
    // MPRIS gives lengths in microseconds. A tenth of a second either way is allowed, and an
    // answer that is no number turns into 0 and fails.
    QVERIFY2(qAbs(length - 8000000) < 100000, qPrintable(QString::number(length)));
    const QString first = playerctl({"metadata", "mpris:trackid"});
    // playerctl quotes an object path.
    QVERIFY2(first.startsWith("'/org/quorvale/Track/"), qPrintable(first));

    // Reads all the player's properties in one call. gdbus prints each value as a variant in angle
    // brackets, hence the form of the texts looked for.
    const QString booleans =
        run("gdbus", {"call", "--session", "--dest", MprisService::busName(), "--object-path",
                      MprisService::objectPath(), "--method", "org.freedesktop.DBus.Properties.GetAll",
                      "org.mpris.MediaPlayer2.Player"});
    for (const char *property : {"'CanGoNext': <true>", "'CanGoPrevious': <true>", "'CanPlay': <true>",
                                 "'CanPause': <true>", "'PlaybackStatus': <'Playing'>"})
        QVERIFY2(booleans.contains(property), qPrintable(booleans));

    // Each item is a track of its own.
    playerctl({"next"});
    QCOMPARE(playerctl({"metadata", "xesam:title"}), QString("track1.wav"));
    // Clients tell one track from the next by this id, so two items must not share it.
    QVERIFY(playerctl({"metadata", "mpris:trackid"}) != first);

    // After Clear nothing plays next: there is no next to go to.
    p.session.clear();
    // Lets the event loop run, so that work queued by clear() is done before the property is read.
    QTest::qWait(50);
    const QString cleared =
        run("gdbus", {"call", "--session", "--dest", MprisService::busName(), "--object-path",
                      MprisService::objectPath(), "--method", "org.freedesktop.DBus.Properties.Get",
                      "org.mpris.MediaPlayer2.Player", "CanGoNext"});
    // gdbus prints the reply as a tuple with one member, a variant holding false.
    QCOMPARE(cleared, QString("(<false>,)"));
}

void TestMpris::propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    // The signal is shared by all interfaces of the object, so changes to others are dropped here.
    if (interface == "org.mpris.MediaPlayer2.Player")
        m_announced << changed;
}

void TestMpris::changesAreAnnounced()
{
    Program &p = *m_program;
    // A second connection plays the part of another client, so the signals really travel over the
    // bus.
    QDBusConnection listener = QDBusConnection::connectToBus(m_address, "quorvale-listener");
    QVERIFY(listener.isConnected());
    QVERIFY(listener.connect(MprisService::busName(), MprisService::objectPath(), "org.freedesktop.DBus.Properties",
                             "PropertiesChanged", this,
                             SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    // Drops whatever was announced before the change under test.
    m_announced.clear();

    p.mpris.pause();
    // Looks through all changes so far, since the status may come in any of several signals.
    auto announcedStatus = [this](const QString &status) {
        for (const QVariantMap &changed : std::as_const(m_announced)) {
            if (changed.value("PlaybackStatus").toString() == status)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(announcedStatus("Paused"), 10000);

    m_announced.clear();
    p.mpris.next();
    QTRY_VERIFY_WITH_TIMEOUT(!m_announced.isEmpty(), 10000);
    bool newTitle = false;
    // The macro runs this lambda again on each try while signals arrive. newTitle lies outside it,
    // so a match once found is kept.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QVariantMap &changed : std::as_const(m_announced)) {
                const QVariant metadata = changed.value("Metadata");
                // An announcement carries only the properties that changed, so one without
                // metadata is skipped.
                if (!metadata.isValid())
                    continue;
                // A map nested in a D-Bus message arrives still packed, and qdbus_cast unpacks it.
                const QVariantMap map = qdbus_cast<QVariantMap>(metadata);
                newTitle |= map.value("xesam:title").toString() == "track1.wav";
            }
            return newTitle;
        }(),
        10000);
    // The listener's connection stays open until cleanupTestCase, so the slot is taken off here to
    // keep later tests from filling m_announced.
    listener.disconnect(MprisService::busName(), MprisService::objectPath(), "org.freedesktop.DBus.Properties",
                        "PropertiesChanged", this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void TestMpris::raiseAndQuitReachTheWindow()
{
    Program &p = *m_program;
    // The part shared by both calls. It ends with --method, so the method name has to follow
    // directly.
    const QStringList call{"call", "--session", "--dest", MprisService::busName(), "--object-path",
                           MprisService::objectPath(), "--method"};
    run("gdbus", call + QStringList{"org.mpris.MediaPlayer2.Raise"});
    QCOMPARE(p.window.raised, 1);
    QCOMPARE(p.window.closed, 0);
    // Quit is answered first; the window closes after, asking as Close does.
    run("gdbus", call + QStringList{"org.mpris.MediaPlayer2.Quit"});
    QTRY_COMPARE_WITH_TIMEOUT(p.window.closed, 1, 10000);
    QCOMPARE(p.window.raised, 1);
}

void TestMpris::noBusLeavesTheProgramAlone()
{
    // A second set of parts beside the one from init(), which keeps playing and holds the bus
    // name.
    Program other;
    // No bus at that name, and a name already taken: both refused quietly.
    QVERIFY(!other.mpris.registerOn(QDBusConnection(QStringLiteral("no-such-connection"))));
    // connectToBus() gives back the open connection of that name, the very one the first service
    // is registered on.
    QVERIFY(!other.mpris.registerOn(QDBusConnection::connectToBus(m_address, "quorvale-test")));
    // The one registered first still answers.
    QCOMPARE(playerctl({"status"}), QString("Playing"));
}

QTEST_MAIN(TestMpris)
#include "test_mpris.moc"
