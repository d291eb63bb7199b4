#pragma once

#include "platform/ProgramLauncher.h"

// Starts programs detached through QProcess, on systems other than Windows:
// a command line is split into the program and its arguments by the same
// quoting rules, and no shell ever sees it.
class QtProgramLauncher : public ProgramLauncher {
public:
    bool StartCommandLine(const std::string &commandLine) override;
    bool StartProgram(const std::string &path) override;
};
