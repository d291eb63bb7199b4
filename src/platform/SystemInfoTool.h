#pragma once

#include "platform/FileExistsTest.h"
#include "platform/ProgramLauncher.h"
#include "platform/Registry.h"

// Finds the system information tool through the registry and starts it.
// Plain C++ without Qt, so that it runs against the real Windows registry in
// its own test.
class SystemInfoTool {
public:
    SystemInfoTool(Registry &registry, ProgramLauncher &launcher, FileExistsTest &fileExists)
        : m_registry(registry), m_launcher(launcher), m_fileExists(fileExists)
    {
    }

    // Starts the tool: the command line stored for it, or else the tool's
    // file in the folder stored for it when that file exists. False when
    // neither is found or the start fails; the caller tells the user.
    bool Start();

private:
    Registry &m_registry;
    ProgramLauncher &m_launcher;
    FileExistsTest &m_fileExists;
};
