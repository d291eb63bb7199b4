#pragma once

#include "platform/FileExistsTest.h"
#include "platform/ProgramLauncher.h"
#include "platform/Registry.h"

#include <memory>

// The registry, program launch and file test of the system the program runs
// on. Only Windows has a registry; elsewhere every key is missing.
std::unique_ptr<Registry> makeSystemRegistry();
std::unique_ptr<ProgramLauncher> makeSystemProgramLauncher();
std::unique_ptr<FileExistsTest> makeSystemFileExistsTest();
