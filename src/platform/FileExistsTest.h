#pragma once

#include <string>

// Tells whether one plain file exists: not a folder, not hidden, not a
// system file. Plain C++ without Qt, so that the Windows implementation can
// be built and tested on its own. Paths are bytes in the system's ANSI code
// page.
class FileExistsTest {
public:
    virtual ~FileExistsTest() = default;
    virtual bool PlainFileExists(const std::string &path) = 0;

    // A wildcard or a NUL would make the name stand for other files than the
    // one asked about (or for a shorter name); such a name names no file.
    static bool namesOneFile(const std::string &path)
    {
        return !path.empty() && path.find_first_of(std::string("*?\0", 3)) == std::string::npos;
    }
};
