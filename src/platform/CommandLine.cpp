#include "platform/CommandLine.h"

#include "platform/AppInfo.h"
#include "platform/ResolvedPath.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits and plays media playlists (m3u and pls)."));
    // Qt's own help option would also offer --help-all, whose text only
    // Qt's process() can print; this one offers what the program answers.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and ends."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The playlist file to open."),
                                 QStringLiteral("[file]"));

    const QString program = arguments.isEmpty() ? QStringLiteral("quorvale")
                                                : QFileInfo(arguments.constFirst()).fileName();
    CommandLine result;
    auto refuse = [&](const QString &why) {
        result.m_starts = false;
        result.m_exitCode = 1;
        result.m_error = QStringLiteral("%1: %2 Try '%1 --help'.\n").arg(program, why);
        return result;
    };

    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (parser.isSet(help)) {
        result.m_starts = false;
        result.m_output = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.m_starts = false;
        result.m_output = QStringLiteral("%1 %2.%3.%4\n")
                              .arg(AppInfo::title())
                              .arg(AppInfo::majorVersion())
                              .arg(AppInfo::minorVersion())
                              .arg(AppInfo::revision());
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return refuse(QStringLiteral("Only one playlist file can be opened."));
    if (files.isEmpty() || files.constFirst().isEmpty())
        return result;
    QString file = files.constFirst();
    // File managers and desktop launchers may hand over a URL; a file that
    // is really called so is still opened by its name.
    if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && !QFileInfo::exists(file)) {
        QUrl url(file);
        const bool onThisComputer = url.isValid() && url.isLocalFile()
            && (url.host().isEmpty() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
        url.setHost(QString());
        if (!onThisComputer || url.path().isEmpty())
            return refuse(QStringLiteral("Only a playlist on this computer can be opened."));
        file = url.toLocalFile();
    }
    // A name relative to the folder the program was started in is made
    // full, as the open dialog gives it: the window shows it and Save writes
    // to it whatever the current folder later is.
    result.m_file = resolvedPath(file);
    return result;
}

int CommandLine::answer() const
{
    if (!m_output.isEmpty()) {
        std::fputs(m_output.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
    if (!m_error.isEmpty()) {
        std::fputs(m_error.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    return m_exitCode;
}
