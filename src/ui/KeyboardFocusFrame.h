#pragma once

#include <QFocusFrame>

// A ring in the highlight colour just outside whichever control of one
// window has the keyboard focus. The style's own focus cues are faint (a
// tinted border, and on item views and sliders only after a key was
// pressed); the ring shows at a glance where keys will go.
class KeyboardFocusFrame : public QFocusFrame {
    Q_OBJECT

public:
    // Follows the focus within window; window owns the ring.
    explicit KeyboardFocusFrame(QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void focusChanged(QWidget *now);

    QWidget *m_window;
};
