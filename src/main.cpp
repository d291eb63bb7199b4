#include "platform/AppInfo.h"
#include "platform/CommandLine.h"
#include "ui/OpenAtStart.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"
#include "ui/UiResources.h"

#include <QApplication>
#include <QIcon>

#include <csignal>
#include <cstdio>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(AppInfo::title());
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(AppInfo::majorVersion())
                                                .arg(AppInfo::minorVersion())
                                                .arg(AppInfo::revision()));
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // A save that meets the file-size limit then fails with a message, as on
    // a full disk, instead of the signal ending the program with the list.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The arguments are read before any application object: the GUI one
    // needs a display, and without one it ends the program with a trace of
    // its own. The answers (--help, --version, a refusal) need none, and
    // the toolkit's own options are left for it to take.
    const CommandLine commandLine = CommandLine::parse(argumentsOf(argc, argv));
    if (!commandLine.startsProgram()) {
        QCoreApplication core(argc, argv);
        nameApplication();
        return CommandLine::parse(QCoreApplication::arguments()).answer();
    }
    if (const QString missing = commandLine.missingDisplay(); !missing.isEmpty()) {
        std::fputs(missing.toLocal8Bit().constData(), stderr);
        return CommandLine::NoDisplayStatus;
    }

#ifdef Q_OS_LINUX
    // Play media through GStreamer unless the user chose another backend.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
#endif
    QApplication app(argc, argv);
    nameApplication();

    initUiResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvale/quorvale.svg")));

    // The splash window is the only start-up code; it makes the main window
    // when it hands over, and the main window lives until the program ends.
    // A playlist named on the command line is opened once that window is up.
    const QString file = commandLine.file();
    auto *splash = new SplashWindow([file] {
        auto *main = new MainWindow;
        main->setAttribute(Qt::WA_DeleteOnClose);
        OpenFileOnceShown(*main, file);
        return main;
    });
    splash->show();
    return app.exec();
}
