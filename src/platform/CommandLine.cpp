#include "platform/CommandLine.h"

#include "platform/AppInfo.h"
#include "platform/ResolvedPath.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace {

// The options the GUI application takes out of the arguments itself, as
// Qt names them; each may be written with one dash or two.
struct ToolkitOption {
    const char *name;
    bool takesValue;
};

const ToolkitOption kToolkitOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},      {"qwindowtitle", true},  {"geometry", true},
    {"title", true},         {"icon", true},               {"display", true},       {"name", true},
    {"visual", true},        {"ncols", true},              {"cmap", true},          {"session", true},
    {"style", true},         {"stylesheet", true},         {"reverse", false},      {"widgetcount", false},
    {"nograb", false},       {"dograb", false},            {"sync", false},         {"testability", false},
    {"qmljsdebugger", false},
};

// The option an argument names, or null; value gets what follows "=".
const ToolkitOption *toolkitOption(const QString &argument, QString *value, bool *valueAttached)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") || argument == QLatin1String("--"))
        return nullptr;
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    *valueAttached = false;
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        *value = name.mid(equals + 1);
        *valueAttached = true;
        name.truncate(equals);
    }
    for (const ToolkitOption &option : kToolkitOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// The value given to one of the toolkit's options; empty when it is not
// given.
QString toolkitOptionValue(const QStringList &arguments, const char *name)
{
    QString found;
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        QString value;
        bool attached = false;
        const ToolkitOption *option = toolkitOption(arguments.at(i), &value, &attached);
        if (option && qstrcmp(option->name, name) == 0)
            found = attached ? value : arguments.value(i + 1);
    }
    return found;
}

} // namespace

QStringList CommandLine::withoutToolkitOptions(const QStringList &arguments)
{
    QStringList kept = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            kept << arguments.mid(i);
            break;
        }
        QString value;
        bool attached = false;
        const ToolkitOption *option = toolkitOption(argument, &value, &attached);
        if (!option)
            kept << argument;
        else if (option->takesValue && !attached)
            ++i; // its value goes with it
    }
    return kept;
}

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

    CommandLine result;
    result.m_program = arguments.isEmpty() ? QStringLiteral("quorvale")
                                           : QFileInfo(arguments.constFirst()).fileName();
    result.m_platform = toolkitOptionValue(arguments, "platform");
    result.m_display = toolkitOptionValue(arguments, "display");

    auto refuse = [&](const QString &why) {
        result.m_starts = false;
        result.m_exitCode = UsageStatus;
        result.m_error = QStringLiteral("%1: %2 Try '%1 --help'.\n").arg(result.m_program, why);
        return result;
    };

    if (!parser.parse(withoutToolkitOptions(arguments)))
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

QString CommandLine::missingDisplay() const
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    const QString platform = m_platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : m_platform;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY") || !m_display.isEmpty();
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    bool missing = false;
    if (platform.isEmpty())
        missing = !x11 && !wayland;
    else if (platform.section(QLatin1Char(':'), 0, 0) == QLatin1String("xcb"))
        missing = !x11;
    if (missing)
        return QStringLiteral("%1: cannot start: no display to open a window on.\n").arg(m_program);
#endif
    return QString();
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
