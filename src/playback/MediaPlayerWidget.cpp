#include "playback/MediaPlayerWidget.h"

MediaPlayerWidget::MediaPlayerWidget(QWidget *parent) : QWidget(parent)
{
}

void MediaPlayerWidget::setSource(const QString &source)
{
    // Playback itself comes in its own change.
    m_source = source;
}
