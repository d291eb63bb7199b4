/*
 * Shows the player's controls and keeps them in step with a MediaSession in both directions. User
 * input goes straight to the session, except Previous and Next, which leave as signals; the
 * session's own signals come back and update the slider, icons and texts. The session's mute state
 * and starting volume are put into their controls with signals blocked, so they do not return as
 * commands. While the seek handle is held down, its position and not the session's decides the
 * time shown.
 */
#include "ui/MediaPlayerWidget.h"

#include "playback/MediaSession.h"
#include "playback/PlayTimeText.h"

#include <QAudio>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

// A label that shows as much of its text as fits and the whole of it as its
// tool tip; an error message is often longer than the room the player has.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The full text is kept apart from QLabel's own text, which holds only the shortened form;
    // read it back with fullText(), not text().
    void setFullText(const QString &text)
    {
        m_fullText = text;
        setToolTip(text);
        refresh();
    }
    QString fullText() const { return m_fullText; }

protected:
    // What fits depends on the width, so the text is shortened afresh from the full one at each
    // resize and grows back when there is room.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        refresh();
    }

private:
    void refresh() { setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, qMax(0, width()))); }

    QString m_fullText;
};

// A seek bar that a click on its groove moves to the place clicked, rather
// than a page towards it: the handle then follows the pointer as if it had
// been grabbed there, and letting go seeks.
class SeekSlider : public QSlider {
public:
    using QSlider::QSlider;

protected:
    // Moves the handle under the pointer before the base class sees the press, so that QSlider
    // finds the pointer on the handle and starts an ordinary drag. An empty range is left alone,
    // as there is nowhere to move to.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && maximum() > minimum()) {
            QStyleOptionSlider option;
            initStyleOption(&option);
            const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
            if (!handle.contains(event->position().toPoint())) {
                const QRect groove =
                    style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
                // The handle's left edge can travel only the groove less the handle's own width,
                // and half a handle is taken off so that its middle lands on the pointer. With a
                // groove of 110 from x 0, a handle of 10 and a range of 0 to 1000, a click at x 55
                // gives 50 of 100, so 500.
                const int span = groove.width() - handle.width();
                const int at = event->position().toPoint().x() - groove.x() - handle.width() / 2;
                setSliderPosition(
                    QStyle::sliderValueFromPosition(minimum(), maximum(), at, qMax(1, span), option.upsideDown));
            }
        }
        QSlider::mousePressEvent(event);
    }
};

namespace {

constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;
constexpr int kVolumeWidth = 56;

// The buttons show only an icon, so the tip also serves as the name that is read out.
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

MediaPlayerWidget::MediaPlayerWidget(MediaSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    buildControls();
    followSession();
    // The controls start from what the session holds.
    showMuted(m_session.isMuted());
    {
        // Without the blocker, setValue() would send the volume back to the session, rounded to a
        // whole slider step. A linear volume of 0.5 is about 0.9 on the logarithmic scale, so the
        // slider starts at 90.
        const QSignalBlocker quiet(m_volume);
        m_volume->setValue(qRound(100 * QAudio::convertVolume(m_session.volume(), QAudio::LinearVolumeScale,
                                                              QAudio::LogarithmicVolumeScale)));
    }
    updateControls();
}

void MediaPlayerWidget::buildControls()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(1);

    m_seek = new SeekSlider(Qt::Horizontal, this);
    m_seek->setToolTip(tr("Seek"));
    m_seek->setAccessibleName(tr("Seek"));
    m_seek->setFixedHeight(16);
    // The range stays empty until a duration is reported, which also keeps SeekSlider from jumping
    // on a click.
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
    m_previous = toolButton(this, style()->standardIcon(QStyle::SP_MediaSkipBackward), tr("Previous"));
    m_next = toolButton(this, style()->standardIcon(QStyle::SP_MediaSkipForward), tr("Next"));
    m_mute = toolButton(this, m_volumeIcon, tr("Mute"));
    m_mute->setCheckable(true);

    m_title = new ElidedLabel(this);
    // With Ignored the text's length does not drive the layout; the label takes the width it is
    // given and shortens its text to that.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setAccessibleName(tr("Playing"));

    m_time = new ElidedLabel(this);
    QFont small = m_time->font();
    // A font sized in pixels reports a point size of -1; the lower bound of 6 covers that as well
    // as very small fonts.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1.0));
    m_time->setFont(small);
    // A long error message must not push the other controls out of view;
    // the position itself is never cut short for the title beside it.
    m_time->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_time->setMinimumWidth(QFontMetrics(small).horizontalAdvance(QStringLiteral("0:00 / 0:00")));
    m_time->setAlignment(Qt::AlignCenter);

    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setRange(0, 100);
    // Set before valueChanged is connected, so this starting value does not reach the session.
    m_volume->setValue(100);
    m_volume->setFixedWidth(kVolumeWidth);
    m_volume->setToolTip(tr("Volume"));
    m_volume->setAccessibleName(tr("Volume"));

    row->addWidget(m_previous);
    row->addWidget(m_playPause);
    row->addWidget(m_stop);
    row->addWidget(m_next);
    row->addWidget(m_title, 1);
    row->addWidget(m_time, 1);
    row->addWidget(m_mute);
    row->addWidget(m_volume);

    connect(m_playPause, &QToolButton::clicked, this, [this] { m_session.playOrPause(); });
    connect(m_stop, &QToolButton::clicked, this, [this] { m_session.stop(); });
    connect(m_previous, &QToolButton::clicked, this, &MediaPlayerWidget::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &MediaPlayerWidget::nextRequested);
    // toggled also fires when code changes the check state, which is why showMuted() blocks the
    // button's signals.
    connect(m_mute, &QToolButton::toggled, this, [this](bool muted) {
        showMuted(muted);
        m_session.setMuted(muted);
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        // The slider moves in steps the ear hears as even; the output wants
        // a linear factor.
        m_session.setVolume(float(QAudio::convertVolume(value / 100.0, QAudio::LogarithmicVolumeScale,
                                                        QAudio::LinearVolumeScale)));
    });

    // Dragging only previews the time; the player seeks when the handle is
    // let go. A click on the groove or a key seeks at once.
    connect(m_seek, &QSlider::sliderMoved, this, [this] { updateTime(); });
    connect(m_seek, &QSlider::sliderReleased, this, [this] { seekTo(m_seek->value()); });
    // actionTriggered comes before value() is updated, so the new place is read from
    // sliderPosition(). SliderMove is left out because it is reported for each step of a drag, and
    // seeking then would defeat the preview.
    connect(m_seek, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            seekTo(m_seek->sliderPosition());
    });
}

void MediaPlayerWidget::followSession()
{
    connect(&m_session, &MediaSession::sourceChanged, this, [this] {
        // Drops the previous item's length and puts the handle back to 0 until the new duration
        // arrives.
        m_seek->setRange(0, 0);
        m_title->setFullText(m_session.itemTitle());
    });
    connect(&m_session, &MediaSession::stateChanged, this, [this] { updateControls(); });
    connect(&m_session, &MediaSession::durationChanged, this, [this](qint64 duration) {
        // The slider counts in int while the session reports qint64, so negative durations become
        // 0 and very long ones stop at INT_MAX.
        m_seek->setRange(0, int(qBound(qint64(0), duration, qint64(INT_MAX))));
        updateTime();
    });
    connect(&m_session, &MediaSession::positionChanged, this, [this](qint64 position) {
        // A handle the user is holding is not pulled back to the play position. setValue() does
        // not emit actionTriggered, so following the playback causes no seek.
        if (!m_seek->isSliderDown())
            m_seek->setValue(int(qBound(qint64(0), position, qint64(INT_MAX))));
        updateTime();
    });
    connect(&m_session, &MediaSession::mutedChanged, this, [this](bool muted) { showMuted(muted); });
}

// Serves both the user's click and the session's mutedChanged. Blocking the button's signals keeps
// setChecked() from firing toggled and calling setMuted() again.
void MediaPlayerWidget::showMuted(bool muted)
{
    const QSignalBlocker quiet(m_mute);
    m_mute->setChecked(muted);
    m_mute->setIcon(muted ? m_mutedIcon : m_volumeIcon);
    m_mute->setToolTip(muted ? tr("Unmute") : tr("Mute"));
}

QString MediaPlayerWidget::timeText() const
{
    return m_time->fullText();
}

QString MediaPlayerWidget::titleText() const
{
    return m_title->fullText();
}

// Refreshes the text right after the seek rather than waiting for the session to report a new
// position.
void MediaPlayerWidget::seekTo(qint64 position)
{
    m_session.seek(position);
    updateTime();
}

void MediaPlayerWidget::updateControls()
{
    const bool hasItem = m_session.hasItem();
    const QMediaPlayer::PlaybackState state = m_session.playbackState();
    const bool playing = state == QMediaPlayer::PlayingState;
    m_playPause->setEnabled(hasItem);
    m_playPause->setIcon(playing ? m_pauseIcon : m_playIcon);
    m_playPause->setToolTip(playing ? tr("Pause") : tr("Play"));
    m_playPause->setAccessibleName(m_playPause->toolTip());
    // Stop is available while paused as well as while playing.
    m_stop->setEnabled(hasItem && state != QMediaPlayer::StoppedState);
    // Previous and Next move from the play position, which the playlist
    // keeps even while nothing plays.
    m_previous->setEnabled(true);
    m_next->setEnabled(true);
    m_seek->setEnabled(hasItem && m_session.isSeekable());
    updateTime();
}

// An error message takes precedence over everything else, then a missing item empties the label,
// and only then is the time shown.
void MediaPlayerWidget::updateTime()
{
    if (!m_session.errorText().isEmpty()) {
        m_time->setFullText(m_session.errorText());
        return;
    }
    if (!m_session.hasItem()) {
        m_time->setFullText(QString());
        return;
    }
    const bool reached = m_session.mediaPlayer() != nullptr;
    // The slider's position is used during a drag, to preview the target, and also while the
    // session has no media player, so a place chosen by then still shows.
    const qint64 position = m_seek->isSliderDown() || !reached ? m_seek->sliderPosition() : m_session.position();
    m_time->setFullText(playTimeText(position, m_session.duration()));
}
