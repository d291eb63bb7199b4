#include "platform/AppInfo.h"
#include "ui/frmMain.h"
#include "ui/frmSplash.h"
#include "ui/UiResources.h"

#include <QApplication>
#include <QIcon>

#include <csignal>

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // A save that meets the file-size limit then fails with a message, as on
    // a full disk, instead of the signal ending the program with the list.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef Q_OS_LINUX
    // Play media through GStreamer unless the user chose another backend.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
#endif
    QApplication app(argc, argv);
    initUiResources();
    QApplication::setApplicationName(AppInfo::title());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(AppInfo::majorVersion())
                                            .arg(AppInfo::minorVersion())
                                            .arg(AppInfo::revision()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvale/quorvale.svg")));

    // The splash window is the only start-up code; it makes the main window
    // when it hands over, and the main window lives until the program ends.
    auto *splash = new frmSplash([] {
        auto *main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        return main;
    });
    splash->show();
    return app.exec();
}
