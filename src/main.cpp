#include "platform/AppInfo.h"
#include "platform/CommandLine.h"
#include "ui/OpenAtStart.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"
#include "ui/UiResources.h"

#include <QApplication>
#include <QIcon>

#include <csignal>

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
    // --help and --version are answered without a window system, so they
    // work where no display can be reached. Anything the first look refuses
    // is looked at again once the GUI application has taken its own options
    // (-platform, -style and the like) out of the arguments.
    if (CommandLine::parse(argumentsOf(argc, argv)).answersOnly()) {
        QCoreApplication core(argc, argv);
        nameApplication();
        return CommandLine::parse(QCoreApplication::arguments()).answer();
    }

#ifdef Q_OS_LINUX
    // Play media through GStreamer unless the user chose another backend.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
#endif
    QApplication app(argc, argv);
    nameApplication();
    const CommandLine commandLine = CommandLine::parse(QApplication::arguments());
    if (!commandLine.startsProgram())
        return commandLine.answer();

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
