#include "ui/OpenAtStart.h"

#include "ui/MainWindow.h"

#include <QEvent>
#include <QTimer>

namespace {

// Waits for the window's first show, then opens the file from the event
// loop, after whatever showed the window has finished.
class OpenOnShow : public QObject {
public:
    // A child of the window, so it goes with the window if the file was never
    // opened.
    OpenOnShow(MainWindow &window, const QString &strFile) : QObject(&window), m_window(window), m_file(strFile)
    {
        if (window.isVisible())
            openSoon();
        else
            window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show) {
            m_window.removeEventFilter(this);
            openSoon();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void openSoon()
    {
        QTimer::singleShot(0, this, [this] {
            m_window.OpenFile(m_file);
            deleteLater();
        });
    }

    MainWindow &m_window;
    QString m_file;
};

} // namespace

void OpenFileOnceShown(MainWindow &window, const QString &strFile)
{
    if (strFile.isEmpty())
        return;
    new OpenOnShow(window, strFile);
}
