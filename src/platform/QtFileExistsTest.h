#pragma once

#include "platform/FileExistsTest.h"

// The file test through QFileInfo, on systems other than Windows.
class QtFileExistsTest : public FileExistsTest {
public:
    bool PlainFileExists(const std::string &path) override;
};
