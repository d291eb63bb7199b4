/*
 * Both starts decode the bytes into a QString and hand QProcess a program with its argument list,
 * after refusing text that holds a NUL.
 */
#include "platform/QtProgramLauncher.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

bool hasNul(const std::string &text)
{
    return text.find('\0') != std::string::npos;
}

} // namespace

bool QtProgramLauncher::StartCommandLine(const std::string &commandLine)
{
    if (hasNul(commandLine))
        return false;
    QStringList arguments =
        QProcess::splitCommand(QString::fromLocal8Bit(commandLine.data(), qsizetype(commandLine.size())));
    // A line of blanks alone splits into nothing, and takeFirst needs at least one element.
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

bool QtProgramLauncher::StartProgram(const std::string &path)
{
    if (path.empty() || hasNul(path))
        return false;
    return QProcess::startDetached(QString::fromLocal8Bit(path.data(), qsizetype(path.size())), {});
}
