#include "ui/MediaPlayerWidget.h"

#include "playback/MediaSourceUrl.h"
#include "playback/PlayTimeText.h"

#include <QAudio>
#include <QAudioOutput>
#include <QBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

// A label that shows as much of its text as fits and the whole of it as its
// tool tip; an error message is often longer than the room the player has.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setFullText(const QString &text)
    {
        m_fullText = text;
        setToolTip(text);
        refresh();
    }
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        refresh();
    }

private:
    void refresh() { setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(0, width()))); }

    QString m_fullText;
};

namespace {

constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;
constexpr int kVolumeWidth = 56;

QToolButton *toolButton(QWidget *parent, const QIcon &icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

MediaPlayerWidget::MediaPlayerWidget(QWidget *parent) : QWidget(parent)
{
    buildControls();
    updateControls();
}

MediaPlayerWidget::~MediaPlayerWidget()
{
    // The player may still report while it winds down; nothing here may
    // hear it once this widget is going.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    if (m_audio)
        disconnect(m_audio, nullptr, this, nullptr);
    delete m_player;
    m_player = nullptr;
}

void MediaPlayerWidget::buildControls()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(1);

    m_seek = new QSlider(Qt::Horizontal, this);
    m_seek->setToolTip(tr("Seek"));
    m_seek->setAccessibleName(tr("Seek"));
    m_seek->setFixedHeight(16);
    m_seek->setRange(0, 0);
    column->addWidget(m_seek);

    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    column->addLayout(row);

    m_playIcon = style()->standardIcon(QStyle::SP_MediaPlay);
    m_pauseIcon = style()->standardIcon(QStyle::SP_MediaPause);
    m_volumeIcon = style()->standardIcon(QStyle::SP_MediaVolume);
    m_mutedIcon = style()->standardIcon(QStyle::SP_MediaVolumeMuted);
    m_playPause = toolButton(this, m_playIcon, tr("Play"));
    m_stop = toolButton(this, style()->standardIcon(QStyle::SP_MediaStop), tr("Stop"));
    m_mute = toolButton(this, m_volumeIcon, tr("Mute"));
    m_mute->setCheckable(true);

    m_time = new ElidedLabel(this);
    QFont small = m_time->font();
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1.0));
    m_time->setFont(small);
    // A long error message must not push the other controls out of view.
    m_time->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_time->setAlignment(Qt::AlignCenter);

    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setRange(0, 100);
    m_volume->setValue(100);
    m_volume->setFixedWidth(kVolumeWidth);
    m_volume->setToolTip(tr("Volume"));
    m_volume->setAccessibleName(tr("Volume"));

    row->addWidget(m_playPause);
    row->addWidget(m_stop);
    row->addWidget(m_time, 1);
    row->addWidget(m_mute);
    row->addWidget(m_volume);

    connect(m_playPause, &QToolButton::clicked, this, [this] { playPauseClicked(); });
    connect(m_stop, &QToolButton::clicked, this, [this] {
        if (m_player)
            m_player->stop();
    });
    connect(m_mute, &QToolButton::toggled, this, [this](bool muted) {
        m_muted = muted;
        showMuted(muted);
        if (m_audio)
            m_audio->setMuted(muted);
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        // The slider moves in steps the ear hears as even; the output wants
        // a linear factor.
        m_outputVolume = float(QAudio::convertVolume(value / 100.0, QAudio::LogarithmicVolumeScale,
                                                     QAudio::LinearVolumeScale));
        if (m_audio)
            m_audio->setVolume(m_outputVolume);
    });

    // Dragging only previews the time; the player seeks when the handle is
    // let go. A click on the groove or a key seeks at once.
    connect(m_seek, &QSlider::sliderMoved, this, [this] { updateTime(); });
    connect(m_seek, &QSlider::sliderReleased, this, [this] { seekTo(m_seek->value()); });
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            seekTo(m_seek->sliderPosition());
    });
}

void MediaPlayerWidget::createAudioOutput()
{
    // Making the output is what loads the media backend, so it waits for
    // the first item rather than slowing every start of the program.
    m_audio = new QAudioOutput(this);
    m_audio->setVolume(m_outputVolume);
    m_audio->setMuted(m_muted);
    connect(m_audio, &QAudioOutput::mutedChanged, this, [this](bool muted) {
        m_muted = muted;
        showMuted(muted);
    });
}

void MediaPlayerWidget::showMuted(bool muted)
{
    const QSignalBlocker quiet(m_mute);
    m_mute->setChecked(muted);
    m_mute->setIcon(muted ? m_mutedIcon : m_volumeIcon);
    m_mute->setToolTip(muted ? tr("Unmute") : tr("Mute"));
}

void MediaPlayerWidget::createPlayer()
{
    if (!m_audio)
        createAudioOutput();
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { mediaStatusChanged(status); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { playbackStateChanged(state); });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString &text) { errorOccurred(error, text); });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        m_seek->setRange(0, int(qBound(qint64(0), duration, qint64(INT_MAX))));
        updateTime();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // Time has passed in the item: it plays, whatever the pipeline may
        // have said before.
        if (position > 0 && m_player->playbackState() == QMediaPlayer::PlayingState)
            itemStarted();
        if (!m_seek->isSliderDown())
            m_seek->setValue(int(qBound(qint64(0), position, qint64(INT_MAX))));
        updateTime();
    });
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this] { updateControls(); });
}

void MediaPlayerWidget::dropPlayer()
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

void MediaPlayerWidget::setSource(const QString &source)
{
    qCInfo(lcPlayer).noquote() << "source:" << source;
    m_source = source;
    // Whatever the previous item still had to report is now moot.
    ++m_item;
    m_endArmed = false;
    m_started = false;
    m_errorText.clear();
    m_seek->setRange(0, 0);
    dropPlayer();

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
        case LocalSource::RegularFile: {
            const QUrl url = mediaSourceUrl(source);
            if (!url.isValid()) {
                fail(tr("not a valid address"));
                break;
            }
            createPlayer();
            m_player->setSource(url);
            m_player->play();
            break;
        }
        }
    }
    updateControls();
}

QString MediaPlayerWidget::timeText() const
{
    return m_time->fullText();
}

void MediaPlayerWidget::reportLater(std::function<void()> report)
{
    // Handed on from the event loop, not from inside the player's own
    // signal or from setSource(): the handler normally sets the next source
    // at once, and neither the player nor this widget is to be re-entered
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

void MediaPlayerWidget::itemStarted()
{
    if (m_started || !m_errorText.isEmpty())
        return;
    m_started = true;
    reportLater([this] { raiseStarted(); });
}

void MediaPlayerWidget::mediaStatusChanged(int status)
{
    if (status == QMediaPlayer::EndOfMedia && m_endArmed && m_errorText.isEmpty()) {
        m_endArmed = false;
        itemStarted(); // an item too short to have said so before
        reportLater([this] {
            qCInfo(lcPlayer).noquote() << "end of item:" << m_source;
            raiseEndOfStream(0);
        });
    }
    updateControls();
}

void MediaPlayerWidget::playbackStateChanged(int state)
{
    if (state == QMediaPlayer::PlayingState)
        m_endArmed = true;
    updateControls();
}

void MediaPlayerWidget::errorOccurred(int error, const QString &errorString)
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
    updateControls();
}

void MediaPlayerWidget::fail(const QString &why)
{
    m_errorText = tr("Can't play: %1").arg(why);
    qCInfo(lcPlayer).noquote() << "error:" << m_errorText;
    m_endArmed = false;
    reportLater([this] { raiseFailure(m_errorText); });
}

void MediaPlayerWidget::playPauseClicked()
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

void MediaPlayerWidget::seekTo(qint64 position)
{
    if (m_player && m_player->isSeekable())
        m_player->setPosition(position);
    updateTime();
}

void MediaPlayerWidget::updateControls()
{
    const bool hasItem = !m_source.isEmpty();
    // A player whose item failed may still say it is playing.
    const bool active = m_player && m_errorText.isEmpty();
    const bool playing = active && m_player->playbackState() == QMediaPlayer::PlayingState;
    m_playPause->setEnabled(hasItem);
    m_playPause->setIcon(playing ? m_pauseIcon : m_playIcon);
    m_playPause->setToolTip(playing ? tr("Pause") : tr("Play"));
    m_playPause->setAccessibleName(m_playPause->toolTip());
    m_stop->setEnabled(hasItem && active && m_player->playbackState() != QMediaPlayer::StoppedState);
    m_seek->setEnabled(hasItem && active && m_player->isSeekable());
    updateTime();
}

void MediaPlayerWidget::updateTime()
{
    if (!m_errorText.isEmpty()) {
        m_time->setFullText(m_errorText);
        return;
    }
    if (m_source.isEmpty()) {
        m_time->setFullText(QString());
        return;
    }
    const qint64 position = m_seek->isSliderDown() || !m_player ? m_seek->sliderPosition() : m_player->position();
    m_time->setFullText(playTimeText(position, m_player ? m_player->duration() : 0));
}
