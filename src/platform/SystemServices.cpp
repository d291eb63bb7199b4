/*
 * Chooses at compile time which registry, launcher and file test stand behind the abstract
 * interfaces, so callers need no platform checks. Each call builds a new object owned by the
 * caller, which must outlive a SystemInfoTool using it, since that keeps only references.
 */
#include "platform/SystemServices.h"

#ifdef _WIN32
#include "platform/Win32FileExistsTest.h"
#include "platform/Win32ProgramLauncher.h"
#include "platform/Win32Registry.h"
#else
#include "platform/NoRegistry.h"
#include "platform/QtFileExistsTest.h"
#include "platform/QtProgramLauncher.h"
#endif

std::unique_ptr<Registry> makeSystemRegistry()
{
#ifdef _WIN32
    return std::make_unique<Win32Registry>();
#else
    return std::make_unique<NoRegistry>();
#endif
}

std::unique_ptr<ProgramLauncher> makeSystemProgramLauncher()
{
#ifdef _WIN32
    return std::make_unique<Win32ProgramLauncher>();
#else
    return std::make_unique<QtProgramLauncher>();
#endif
}

std::unique_ptr<FileExistsTest> makeSystemFileExistsTest()
{
#ifdef _WIN32
    return std::make_unique<Win32FileExistsTest>();
#else
    return std::make_unique<QtFileExistsTest>();
#endif
}
