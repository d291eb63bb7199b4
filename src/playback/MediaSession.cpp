#include "playback/MediaSession.h"

#include "playback/MediaSourceUrl.h"
#include "playback/PipelineAddGuard.h"

#include <QAudioOutput>
#include <QLoggingCategory>

#include <utility>

MediaSession::MediaSession(QObject *parent) : QObject(parent) {}

MediaSession::~MediaSession()
{
    // The player may still report while it winds down; nothing here may
    // hear it once this session is going.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    if (m_audio)
        disconnect(m_audio, nullptr, this, nullptr);
    delete m_player;
    m_player = nullptr;
}

void MediaSession::createAudioOutput()
{
    // Making the output is what loads the media backend, so it waits for
    // the first item rather than slowing every start of the program.
    m_audio = new QAudioOutput(this);
    m_audio->setVolume(m_volume);
    m_audio->setMuted(m_muted);
    connect(m_audio, &QAudioOutput::mutedChanged, this, [this](bool muted) {
        m_muted = muted;
        emit mutedChanged(muted);
    });
}

void MediaSession::createPlayer()
{
    if (!m_audio)
        createAudioOutput();
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        inNotification([&] { mediaStatusChanged(status); });
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        inNotification([&] { playbackStateChanged(state); });
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        inNotification([&] { errorOccurred(error, text); });
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        inNotification([&] { emit durationChanged(duration); });
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        inNotification([&] {
            // Time has passed in the item: it plays, whatever the pipeline
            // may have said before.
            if (position > 0 && m_player->playbackState() == QMediaPlayer::PlayingState)
                started();
            emit positionChanged(position);
        });
    });
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this] { inNotification([&] { emit stateChanged(); }); });
}

void MediaSession::dropPlayer()
{
    // Every item gets a player of its own. Reusing one across items lets
    // what the GStreamer pipeline still had to say about the old item reach
    // the new one: now and then an end of media arrives for the new item
    // before it has played at all, and after an item that failed to open,
    // the next one hangs for a second and fails too. The old player goes
    // once the event loop is back, in case this runs inside one of its
    // signals; it falls silent now. (Stopping one that failed would hang for
    // that second; it has nothing to play anyway.)
    if (!m_player)
        return;
    disconnect(m_player, nullptr, this, nullptr);
    if (m_player->error() == QMediaPlayer::NoError)
        m_player->stop();
    m_player->setAudioOutput(nullptr);
    m_player->deleteLater();
    m_player = nullptr;
}

// What the player is asked to play and when an item ends, for whoever
// watches a running program (QT_LOGGING_RULES="quorvale.player.info=true").
Q_LOGGING_CATEGORY(lcPlayer, "quorvale.player", QtWarningMsg)

template <typename Notification>
void MediaSession::inNotification(Notification notification)
{
    ++m_notifying;
    notification();
    --m_notifying;
}

bool MediaSession::refusesAtOnce(const QString &source) const
{
    if (source.isEmpty())
        return false;
    switch (checkLocalSource(source)) {
    case LocalSource::RegularFile:
        return false;
    case LocalSource::NotLocal:
        return !isStreamedScheme(source);
    default:
        return true;
    }
}

void MediaSession::setSource(const QString &source)
{
    if (m_notifying > 0) {
        // Inside the player's own report: the new item comes once it has
        // returned. The latest source set by then wins; the others are moot.
        m_source = source;
        ++m_item;
        if (!m_sourceWaiting) {
            m_sourceWaiting = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_sourceWaiting)
                        return; // set again since, from outside a report
                    m_sourceWaiting = false;
                    applySource(m_source);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    m_sourceWaiting = false;
    applySource(source);
}

void MediaSession::applySource(const QString &source)
{
    qCInfo(lcPlayer).noquote() << "source:" << source;
    m_source = source;
    m_itemTitle = source.isEmpty() ? QString() : std::exchange(m_nextTitle, {});
    m_nextTitle.clear();
    if (!m_itemTitle.isEmpty())
        qCInfo(lcPlayer).noquote() << "title:" << m_itemTitle;
    // Whatever the previous item still had to report is now moot.
    ++m_item;
    m_endArmed = false;
    m_started = false;
    m_errorText.clear();
    dropPlayer();
    emit sourceChanged();

    if (!source.isEmpty()) {
        switch (checkLocalSource(source)) {
        case LocalSource::TooLong:
            fail(tr("the path is too long"));
            break;
        case LocalSource::Missing:
            fail(tr("no such file"));
            break;
        case LocalSource::Folder:
            fail(tr("it is a folder"));
            break;
        case LocalSource::SpecialFile:
            fail(tr("not a regular file"));
            break;
        case LocalSource::NotLocal:
            if (!isStreamedScheme(source)) {
                fail(tr("not a media address"));
                break;
            }
            Q_FALLTHROUGH();
        case LocalSource::RegularFile: {
            const QUrl url = mediaSourceUrl(source);
            if (!url.isValid()) {
                fail(tr("not a valid address"));
                break;
            }
            createPlayer();
            {
                // See PipelineAddGuard: the backend's own seek of the new
                // pipeline and its streaming thread must not meet.
                const PipelineAddGuard guard;
                m_player->setSource(url);
            }
            m_player->play();
            break;
        }
        }
    }
    emit stateChanged();
}

QMediaPlayer::PlaybackState MediaSession::playbackState() const
{
    return isActive() ? m_player->playbackState() : QMediaPlayer::StoppedState;
}

qint64 MediaSession::position() const
{
    return m_player ? m_player->position() : 0;
}

qint64 MediaSession::duration() const
{
    return m_player ? m_player->duration() : 0;
}

void MediaSession::reportLater(std::function<void()> report)
{
    // Handed on from the event loop, not from inside the player's own
    // signal or from setSource(): the handler normally sets the next source
    // at once, and neither the player nor this session is to be re-entered
    // while it reports. Nor may a run of items that fail at once nest one
    // handler in the next. If another source is set before then, the report
    // belongs to an item that is gone.
    const quint64 item = m_item;
    QMetaObject::invokeMethod(
        this,
        [this, item, report = std::move(report)] {
            if (item == m_item)
                report();
        },
        Qt::QueuedConnection);
}

void MediaSession::started()
{
    if (m_started || !m_errorText.isEmpty())
        return;
    m_started = true;
    reportLater([this] {
        const quint64 item = m_item;
        emit itemStarted();
        if (item == m_item)
            raiseStarted();
    });
}

void MediaSession::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::EndOfMedia && m_endArmed && m_errorText.isEmpty()) {
        m_endArmed = false;
        started(); // an item too short to have said so before
        reportLater([this] {
            qCInfo(lcPlayer).noquote() << "end of item:" << m_source;
            const quint64 item = m_item;
            emit itemEnded();
            if (item == m_item)
                raiseEndOfStream();
        });
    }
    emit stateChanged();
}

void MediaSession::playbackStateChanged(QMediaPlayer::PlaybackState state)
{
    if (state == QMediaPlayer::PlayingState)
        m_endArmed = true;
    emit stateChanged();
}

void MediaSession::errorOccurred(QMediaPlayer::Error error, const QString &errorString)
{
    // The first report is the telling one ("Resource not found."); GStreamer
    // may follow it with a vaguer one about a failed state change.
    if (error == QMediaPlayer::NoError || m_source.isEmpty() || !m_errorText.isEmpty())
        return;
    QString why = errorString.trimmed();
    if (why.isEmpty()) {
        switch (error) {
        case QMediaPlayer::ResourceError:
            why = tr("the item cannot be opened");
            break;
        case QMediaPlayer::FormatError:
            why = tr("the format is not supported");
            break;
        case QMediaPlayer::NetworkError:
            why = tr("network error");
            break;
        case QMediaPlayer::AccessDeniedError:
            why = tr("access denied");
            break;
        default:
            why = tr("unknown error");
            break;
        }
    }
    fail(why);
    emit stateChanged();
}

void MediaSession::fail(const QString &why)
{
    m_errorText = tr("Can't play: %1").arg(why);
    qCInfo(lcPlayer).noquote() << "error:" << m_errorText;
    m_endArmed = false;
    reportLater([this] {
        const quint64 item = m_item;
        emit itemFailed(m_errorText);
        if (item == m_item)
            raiseFailure(m_errorText);
    });
}

void MediaSession::playOrPause()
{
    if (m_source.isEmpty())
        return;
    if (!m_errorText.isEmpty() || !m_player)
        setSource(m_source); // try a failed item again
    else if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else
        m_player->play();
}

void MediaSession::stop()
{
    if (m_player)
        m_player->stop();
}

void MediaSession::seek(qint64 position)
{
    if (m_player && m_player->isSeekable())
        m_player->setPosition(position);
}

void MediaSession::setMuted(bool muted)
{
    m_muted = muted;
    if (m_audio)
        m_audio->setMuted(muted);
}

void MediaSession::setVolume(float volume)
{
    m_volume = volume;
    if (m_audio)
        m_audio->setVolume(volume);
}
