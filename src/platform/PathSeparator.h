#pragma once

#include <QChar>

// The separator that joins a folder and a file name into a path on this
// platform: a backslash on Windows, a slash elsewhere. Every place that
// builds a path out of a folder and a name takes it from here.
inline QChar pathSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}
