#pragma once

#include <string>

// Starts another program, never through a shell, with its window shown
// normally, and does not wait for it. Plain C++ without Qt, so that the
// Windows implementation can be built and tested on its own. Texts are bytes
// in the system's ANSI code page.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;

    // Starts a command line: a program followed by its arguments, split and
    // quoted the way the system's command lines are. False when nothing
    // could be started.
    virtual bool StartCommandLine(const std::string &commandLine) = 0;

    // Starts the program file at path, without arguments. The path is taken
    // whole, blanks and all. False when nothing could be started.
    virtual bool StartProgram(const std::string &path) = 0;
};
