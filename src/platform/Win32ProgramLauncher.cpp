#ifdef _WIN32

#include "platform/Win32ProgramLauncher.h"

#include "platform/Win32Headers.h"

#include <vector>

namespace {

bool createProcess(const char *applicationName, const std::string &commandLine)
{
    // A NUL inside would silently cut the command line short.
    if (commandLine.find('\0') != std::string::npos)
        return false;
    // CreateProcessA may write into the command line it is given.
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(applicationName, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    // The program runs on by itself; nothing here waits for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace

bool Win32ProgramLauncher::StartCommandLine(const std::string &commandLine)
{
    if (commandLine.empty())
        return false;
    return createProcess(nullptr, commandLine);
}

bool Win32ProgramLauncher::StartProgram(const std::string &path)
{
    // The program is named on its own, so a blank in the path can never make
    // the system start a shorter name; the quoted path is only its argv[0].
    if (path.empty() || path.find_first_of(std::string("\"\0", 2)) != std::string::npos)
        return false;
    return createProcess(path.c_str(), '"' + path + '"');
}

#endif
