#include "ui/KeyboardFocusFrame.h"

#include <QApplication>
#include <QPainter>

KeyboardFocusFrame::KeyboardFocusFrame(QWidget *window) : QFocusFrame(window), m_window(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Until a control of the window has the focus there is nothing to ring;
    // shown with the window, the frame would be a block in its corner.
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
    focusChanged(QApplication::focusWidget());
}

void KeyboardFocusFrame::focusChanged(QWidget *now)
{
    // The ring stays with this window's controls; while a dialog has the
    // focus the window shows none.
    if (now && now != m_window && now->window() == m_window)
        setWidget(now);
    else
        setWidget(nullptr);
}

void KeyboardFocusFrame::paintEvent(QPaintEvent *)
{
    // The frame is masked to a ring around the control; filling it draws
    // just the ring.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
}
