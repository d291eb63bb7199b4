/*
 * Connects the desktop's media controls to the player. Calls arrive at the adaptors, pass to the
 * service and from there reach the media session, the playlist's playback or the window. In the
 * other direction, signals from the media session and the entry list schedule an announcement,
 * which compares the current properties with those last announced and sends only the differences.
 * Nothing is announced until registerOn() has succeeded. The media session counts in milliseconds
 * and MPRIS in microseconds, so times are converted here.
 */
#include "desktop/MprisService.h"

#include "commands/PlaylistSession.h"
#include "desktop/DesktopWindow.h"
#include "desktop/MprisAdaptors.h"
#include "document/EntryList.h"
#include "playback/MediaSession.h"
#include "playback/MediaSourceUrl.h"
#include "playback/Playback.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The track id MPRIS keeps for "no track".
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

} // namespace

MprisService::MprisService(PlaylistSession &session, MediaSession &media, DesktopWindow &window, QObject *parent)
    : QObject(parent), m_session(session), m_media(media), m_window(window), m_bus(QString())
{
    // The service owns both adaptors as their parent. They have to exist before registerOn()
    // exports the object with its adaptors.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);

    // Counting here gives every new source its own track id, even when the same file is played
    // again: the third change yields /org/quorvale/Track/3.
    connect(&m_media, &MediaSession::sourceChanged, this, [this] {
        ++m_track;
        scheduleAnnounce();
    });
    connect(&m_media, &MediaSession::stateChanged, this, &MprisService::scheduleAnnounce);
    connect(&m_media, &MediaSession::durationChanged, this, &MprisService::scheduleAnnounce);
    connect(&m_media, &MediaSession::mutedChanged, this, &MprisService::scheduleAnnounce);
    EntryList *list = &m_session.list();
    // Changes to the list matter too, as they can alter whether there is an entry to move to.
    connect(list, &EntryList::playRowChanged, this, &MprisService::scheduleAnnounce);
    connect(list, &QAbstractItemModel::rowsInserted, this, &MprisService::scheduleAnnounce);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &MprisService::scheduleAnnounce);
    connect(list, &QAbstractItemModel::modelReset, this, &MprisService::scheduleAnnounce);
}

MprisService::~MprisService()
{
    // The name goes first, so that no client finds the name on the bus with the object already
    // gone.
    if (m_registered) {
        m_bus.unregisterService(busName());
        m_bus.unregisterObject(objectPath());
    }
}

// A second call returns false and leaves the first registration standing.
bool MprisService::registerOn(const QDBusConnection &bus)
{
    if (m_registered || !bus.isConnected())
        return false;
    // A copy is needed because registering is not a const operation; it refers to the same
    // connection.
    QDBusConnection connection = bus;
    // The object is exported before the name is claimed, so a client that sees the name appear can
    // call it at once.
    if (!connection.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors))
        return false;
    if (!connection.registerService(busName())) {
        connection.unregisterObject(objectPath());
        return false;
    }
    m_bus = connection;
    m_registered = true;
    // The starting point for announce(): clients read the first values themselves, and only later
    // differences are sent.
    m_announced = playerProperties();
    return true;
}

QString MprisService::playbackStatus() const
{
    switch (m_media.playbackState()) {
    case QMediaPlayer::PlayingState:
        return QStringLiteral("Playing");
    case QMediaPlayer::PausedState:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QString MprisService::trackId() const
{
    if (!m_media.hasItem())
        return kNoTrack;
    return QStringLiteral("/org/quorvale/Track/%1").arg(m_track);
}

// Without an item the map holds just the "no track" id.
QVariantMap MprisService::metadata() const
{
    QVariantMap data;
    data.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    if (!m_media.hasItem())
        return data;
    const QString source = m_media.source();
    const QUrl url = mediaSourceUrl(source);
    // The title the playlist gave the entry, or else its file name.
    QString title = m_media.itemTitle();
    // Falls back step by step: an untitled local file shows its file name, a stream the last part
    // of its path, and an address whose path ends in a slash, which has no such part, the source
    // text itself.
    if (title.isEmpty())
        title = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.fileName();
    if (title.isEmpty())
        title = source;
    data.insert(QStringLiteral("xesam:title"), title);
    data.insert(QStringLiteral("xesam:url"), url.toString(QUrl::FullyEncoded));
    // An unknown length is left out and not sent as 0. A duration of 3000 ms becomes 3000000.
    if (m_media.duration() > 0)
        data.insert(QStringLiteral("mpris:length"), qlonglong(m_media.duration()) * 1000);
    return data;
}

bool MprisService::canGoNext() const
{
    return m_session.playback().canMoveOn();
}

bool MprisService::canGoPrevious() const
{
    // The same test as for Next: playback gives one answer for both directions.
    return m_session.playback().canMoveOn();
}

bool MprisService::canPlay() const
{
    // The two cases match the two branches of play(): carry on with the loaded item, or start from
    // the playlist.
    return m_media.hasItem() || m_session.playback().canMoveOn();
}

bool MprisService::canPause() const
{
    return m_media.isActive();
}

bool MprisService::canSeek() const
{
    return m_media.isSeekable();
}

qint64 MprisService::position() const
{
    return m_media.position() * 1000;
}

double MprisService::volume() const
{
    // Muted is reported as volume 0, which is why the constructor also listens for mutedChanged.
    return m_media.isMuted() ? 0.0 : double(m_media.volume());
}

void MprisService::play()
{
    if (!m_media.hasItem()) {
        m_session.playback().playAtPosition();
        return;
    }
    // playOrPause() is a toggle, so without this test a Play sent during playback would pause it.
    // pause() has the opposite test for the same reason.
    if (m_media.playbackState() != QMediaPlayer::PlayingState)
        m_media.playOrPause();
}

void MprisService::pause()
{
    if (m_media.playbackState() == QMediaPlayer::PlayingState)
        m_media.playOrPause();
}

void MprisService::playPause()
{
    if (!m_media.hasItem())
        play();
    else
        m_media.playOrPause();
}

void MprisService::stop()
{
    m_media.stop();
}

void MprisService::next()
{
    m_session.playback().playNext();
}

void MprisService::previous()
{
    m_session.playback().playPrevious();
}

// Moves relative to the current position. At 5000 ms, an offset of -10000000 gives -5000 and is
// raised to 0, while +10000000 gives 15000, which in an item of 12000 ms moves on to the next
// entry and emits no seeked. With an unknown duration there is no test against the end.
void MprisService::seekBy(qint64 offsetUs)
{
    if (!canSeek())
        return;
    qint64 target = m_media.position() + offsetUs / 1000;
    if (target < 0)
        target = 0;
    // Past the end is as Next, as MPRIS asks.
    if (m_media.duration() > 0 && target >= m_media.duration()) {
        next();
        return;
    }
    m_media.seek(target);
    emit seeked(target * 1000);
}

void MprisService::setPosition(const QString &track, qint64 positionUs)
{
    // A call meant for a track that has since been replaced carries the old id and is dropped, so
    // it cannot move the new item.
    if (!canSeek() || track != trackId() || positionUs < 0)
        return;
    // Exactly the end is still accepted here, whereas seekBy() treats it as Next; beyond the end
    // the call is ignored.
    if (m_media.duration() > 0 && positionUs / 1000 > m_media.duration())
        return;
    m_media.seek(positionUs / 1000);
    emit seeked(positionUs);
}

void MprisService::setVolume(double volume)
{
    // Out-of-range values are brought to the nearest limit: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    m_media.setVolume(float(qBound(0.0, volume, 1.0)));
    // Called directly because the constructor connects no signal for a change of volume.
    scheduleAnnounce();
}

void MprisService::raise()
{
    m_window.raiseWindow();
}

void MprisService::quit()
{
    // After the call is answered: closing may ask the user first, and the
    // caller is not to wait on that.
    QTimer::singleShot(0, this, [this] { m_window.closeProgram(); });
}

// The properties that are watched for changes. The keys must equal the property names of the
// player adaptor, and a property missing here is never announced. Position is left out because it
// moves constantly; clients ask for it and hear of jumps through Seeked.
QVariantMap MprisService::playerProperties() const
{
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Volume"), volume()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
    };
}

// Gathers changes: when source, state and duration change in one turn of the event loop, the first
// sets the timer and the others return early, so a single announcement covers all three.
void MprisService::scheduleAnnounce()
{
    if (!m_registered || m_announcePending)
        return;
    m_announcePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before announcing, so that a change arriving from then on schedules a new
        // announcement.
        m_announcePending = false;
        announce();
    });
}

// Compares property by property. Metadata counts as one property, so a new title sends the whole
// map again.
void MprisService::announce()
{
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_announced = now;
    if (changed.isEmpty())
        return;
    // Built by hand, as QtDBus does not send PropertiesChanged for an adaptor's properties.
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last list is for properties named without their values; it stays empty because the new
    // values are sent along.
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

// The adaptors hand every call on to the service.

MprisRootAdaptor::MprisRootAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service) {}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("Quorvale");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtsp"),
            QStringLiteral("mms")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/flac"), QStringLiteral("audio/ogg"),
            QStringLiteral("audio/x-wav"), QStringLiteral("audio/mp4"), QStringLiteral("video/mp4"),
            QStringLiteral("video/x-matroska"), QStringLiteral("video/webm")};
}

void MprisRootAdaptor::Raise()
{
    m_service->raise();
}

// Returns before the program closes, since the service only starts a timer.
void MprisRootAdaptor::Quit()
{
    m_service->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service)
{
    // Passes the service's signal on under the name that MPRIS gives it.
    connect(service, &MprisService::seeked, this, [this](qint64 position) { emit Seeked(position); });
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service->metadata();
}

double MprisPlayerAdaptor::volume() const
{
    return m_service->volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_service->setVolume(volume);
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service->position();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service->canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service->canPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_service->canPause();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service->canSeek();
}

void MprisPlayerAdaptor::Next()
{
    m_service->next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service->previous();
}

void MprisPlayerAdaptor::Pause()
{
    m_service->pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service->stop();
}

void MprisPlayerAdaptor::Play()
{
    m_service->play();
}

// A negative offset moves backwards.
void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    m_service->seekBy(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    // The service compares track ids as text, so the object path is unwrapped first.
    m_service->setPosition(trackId.path(), position);
}

void MprisPlayerAdaptor::OpenUri(const QString &)
{
    // Opening an address from outside is not offered: the playlist is the
    // user's to edit in the window.
}
