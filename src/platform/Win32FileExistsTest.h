#pragma once

#ifdef _WIN32

#include "platform/FileExistsTest.h"

// Looks the one name up with FindFirstFileA.
class Win32FileExistsTest : public FileExistsTest {
public:
    bool PlainFileExists(const std::string &path) override;
};

#endif
