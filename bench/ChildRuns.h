#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>


// For figures that only a fresh process shows: the program runs itself again
// with a hidden first argument, "--child=<what>", and the child prints what
// it measured on its standard output.

// The <what> of "--child=<what>" when this process is such a child, else an
// empty string.
inline QString childRole(int argc, char **argv)
{
    const QByteArray prefix("--child=");
    if (argc > 1 && QByteArray(argv[1]).startsWith(prefix))
        return QString::fromLocal8Bit(argv[1] + prefix.size());
    return QString();
}

// Runs this program again as a child with the given role and arguments and
// returns what it printed, or nothing (with a message) when it did not end
// well.
inline std::optional<QByteArray> runChild(const QString &role, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child=") + role} + arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the child run \"%s\" failed\n", qPrintable(role));
        return std::nullopt;
    }
    return child.readAllStandardOutput();
}

