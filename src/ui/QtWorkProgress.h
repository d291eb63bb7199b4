#pragma once

#include "platform/WorkProgress.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class QProgressDialog;
class QWidget;

// Progress of long work in a QProgressDialog with a Cancel button (none for
// work that may not stop halfway), modal to the whole program so that
// nothing else changes while the work runs.
//
// The dialog shows only once the work has run for kShowAfterMs; until then
// advance() costs a clock reading and nothing else. Once it shows, every
// advance() lets the program handle the user's input, so that Cancel can be
// pressed and the window is redrawn.
class QtWorkProgress : public WorkProgress {
public:
    static constexpr qint64 kShowAfterMs = 500;

    // The milliseconds since the work began; tests give a clock of their own.
    using Clock = std::function<qint64()>;

    explicit QtWorkProgress(QWidget *parent, Clock elapsedSinceBegin = {});
    ~QtWorkProgress() override;

    void begin(const QString &label, Stopping stopping = Stopping::Offered) override;
    bool advance(qint64 done, qint64 total) override;
    void end() override;

    // The dialog while it shows, else null.
    QProgressDialog *dialog() const;

private:
    void show();

    QWidget *m_parent;
    Clock m_clock;
    QElapsedTimer m_timer;
    QString m_label;
    Stopping m_stopping = Stopping::Offered;
    bool m_running = false;
    bool m_stopped = false;
    QPointer<QProgressDialog> m_dialog;
};
