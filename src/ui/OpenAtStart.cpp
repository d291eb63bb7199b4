#include "ui/OpenAtStart.h"

#include "ui/MainWindow.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

// Waits until the window is on screen where the window manager put it, then
// opens the file from the event loop, after whatever showed the window has
// finished. Until the window is exposed its place is not known yet, and a
// message or the progress dialog of the read would be centred on the
// corner of the screen.
class OpenOnShow : public QObject {
public:
    // A child of the window, so it goes with the window if the file was never
    // opened.
    OpenOnShow(MainWindow &window, const QString &strFile) : QObject(&window), m_window(window), m_file(strFile)
    {
        if (window.isVisible())
            waitForExposure();
        else
            window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show) {
            m_window.removeEventFilter(this);
            waitForExposure();
        } else if (watched == m_window.windowHandle() && event->type() == QEvent::Expose
                   && m_window.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            openSoon();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void waitForExposure()
    {
        QWindow *handle = m_window.windowHandle();
        if (!handle || handle->isExposed()) {
            openSoon();
            return;
        }
        handle->installEventFilter(this);
        // A window that is never exposed (started minimised, or on another
        // desktop) still gets its file.
        QTimer::singleShot(kLongestWaitMs, this, [this] {
            if (QWindow *shown = m_window.windowHandle())
                shown->removeEventFilter(this);
            openSoon();
        });
    }

    void openSoon()
    {
        if (m_opening)
            return;
        m_opening = true;
        QTimer::singleShot(0, this, [this] {
            m_window.session().openFile(m_file);
            deleteLater();
        });
    }

    static constexpr int kLongestWaitMs = 2000;

    MainWindow &m_window;
    QString m_file;
    bool m_opening = false;
};

} // namespace

void OpenFileOnceShown(MainWindow &window, const QString &strFile)
{
    if (strFile.isEmpty())
        return;
    new OpenOnShow(window, strFile);
}
