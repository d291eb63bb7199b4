#pragma once

#include "playback/MediaPlayerControl.h"

#include <QWidget>

// The media player shown at the bottom of the main window.
class MediaPlayerWidget : public QWidget, public MediaPlayerControl {
    Q_OBJECT

public:
    explicit MediaPlayerWidget(QWidget *parent = nullptr);

    void setSource(const QString &source) override;
    QString source() const { return m_source; }

private:
    QString m_source;
};
