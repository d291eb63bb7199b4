#pragma once

#ifdef _WIN32

#include "platform/ProgramLauncher.h"

// Starts programs with CreateProcessA, the new window shown normally.
class Win32ProgramLauncher : public ProgramLauncher {
public:
    bool StartCommandLine(const std::string &commandLine) override;
    bool StartProgram(const std::string &path) override;
};

#endif
