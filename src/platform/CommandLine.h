#pragma once

#include <QString>
#include <QStringList>

// What the program was asked on its command line:
//   quorvale [FILE]      start, and open the playlist FILE (a path or a
//                        file:// URL) once the main window is up
//   quorvale --help      print the usage and end (status 0)
//   quorvale --version   print the name and version and end (status 0)
// Anything else (an unknown option, more than one file) is refused with one
// line on standard error and status 2.
//
// The toolkit's own options (-platform NAME, -style NAME, -reverse and the
// like) are left for the GUI application and are not refused. Everything
// here works before any application object exists, so that no answer needs
// a display.
class CommandLine {
public:
    // The exit status of arguments that were refused.
    static constexpr int UsageStatus = 2;
    // The exit status when there is no display to start on.
    static constexpr int NoDisplayStatus = 1;

    // Reads arguments as main() receives them: the program's own path first.
    // The usage text names the program as a core application object gives
    // it, so it is right only while one exists.
    static CommandLine parse(const QStringList &arguments);

    // The arguments without the toolkit's own options (and their values),
    // which the GUI application takes for itself. Nothing after "--" counts
    // as an option.
    static QStringList withoutToolkitOptions(const QStringList &arguments);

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

    // Where the windows would have no display to open on (on X11 or Wayland
    // systems: neither the arguments nor the environment name a display for
    // the platform asked for, X11 or the default), one line saying so for
    // standard error; empty otherwise. The GUI application would end the
    // program with a trace of its own there.
    QString missingDisplay() const;

    // Prints output() and error() to their streams and returns exitCode().
    int answer() const;

private:
    bool m_starts = true;
    QString m_program;
    QString m_platform; // the -platform option's value, if given
    QString m_display;  // the -display option's value (an X11 display), if given
    QString m_file;
    QString m_output;
    QString m_error;
    int m_exitCode = 0;
};
