#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the next modal widget of type T once it shows (the dialog
// runs its own event loop, so the test acts from a timer). A dialog that
// has not shown, or is still open a few seconds after `act`, is closed, so
// a fault fails the test instead of hanging it.
template <typename T>
void whenModalShows(std::function<void(T *)> act)
{
    auto *poll = new QTimer;
    auto *waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act] {
        QWidget *modal = QApplication::activeModalWidget();
        T *wanted = qobject_cast<T *>(modal);
        if (!wanted && ++*waited < 500)
            return;
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (!wanted) {
            if (modal)
                modal->close();
            return;
        }
        const QPointer<T> shown(wanted);
        QTimer::singleShot(5000, [shown] {
            if (shown && shown->isVisible()) {
                qWarning("a dialog stayed open; closing it");
                shown->close();
            }
        });
        act(wanted);
    });
    poll->start(10);
}
