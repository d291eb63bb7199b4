#include "platform/SystemInfoTool.h"

#include "platform/RegistryLookup.h"

#include <exception>
#include <string>

namespace {

// The tool's full command line.
const char *const kToolCommandKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const char *const kToolCommandValue = "PATH";
// The folder that holds the tool's file.
const char *const kToolFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const char *const kToolFolderValue = "MSINFO";
const char *const kToolFileName = "\\MSINFO32.EXE";

} // namespace

bool SystemInfoTool::Start()
{
    try {
        std::string SysInfoPath;
        if (GetKeyValue(m_registry, Registry::LocalMachine, kToolCommandKey, kToolCommandValue, SysInfoPath))
            return m_launcher.StartCommandLine(SysInfoPath);

        if (GetKeyValue(m_registry, Registry::LocalMachine, kToolFolderKey, kToolFolderValue, SysInfoPath)) {
            const std::string tool = SysInfoPath + kToolFileName;
            // The folder's value is a path, not a command line: started as a
            // program of its own, so blanks in it cannot start another one.
            if (m_fileExists.PlainFileExists(tool))
                return m_launcher.StartProgram(tool);
        }
        return false;
    } catch (const std::exception &) {
        // Any failure on the way, an empty value included, ends the same.
        return false;
    }
}
