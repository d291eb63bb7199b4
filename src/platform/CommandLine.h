#pragma once

#include <QString>
#include <QStringList>

// What the program was asked on its command line:
//   quorvale [FILE]      start, and open the playlist FILE (a path or a
//                        file:// URL) once the main window is up
//   quorvale --help      print the usage and end
//   quorvale --version   print the name and version and end
// Anything else (an unknown option, more than one file) is refused with one
// line on standard error and a non-zero exit status.
class CommandLine {
public:
    // Reads arguments as QCoreApplication::arguments() gives them: the
    // program's own path first. The usage text names the running program,
    // so it is right only while an application object exists.
    static CommandLine parse(const QStringList &arguments);

    // True when the windows should start; false when the program is to print
    // output() and error() and end with exitCode() at once.
    bool startsProgram() const { return m_starts; }
    // The playlist to open, as a full path that names the same file the
    // argument named; empty when none was named.
    QString file() const { return m_file; }
    // For standard output: the usage or the version.
    QString output() const { return m_output; }
    // For standard error: why the arguments were refused, one line.
    QString error() const { return m_error; }
    int exitCode() const { return m_exitCode; }
    // True when this asks only for text (--help, --version): the answer
    // needs no window system.
    bool answersOnly() const { return !m_starts && m_exitCode == 0; }

    // Prints output() and error() to their streams and returns exitCode().
    int answer() const;

private:
    bool m_starts = true;
    QString m_file;
    QString m_output;
    QString m_error;
    int m_exitCode = 0;
};
