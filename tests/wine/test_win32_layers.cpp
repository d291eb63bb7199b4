// The Windows registry, program launch and file test layers, and the lookup
// of the system information tool over them, run against a real Windows API:
// values written to the registry with the system's own "reg add" (and with
// RegSetValueExA where reg cannot write them), real programs started, real
// files looked up. Plain Win32 C++; run under Wine by run.sh.
//
// The program is its own helper: started with "--touch PATH" it creates that
// file; started under the name MSINFO32.EXE it creates started.txt beside
// itself, and under the name with.exe it creates decoy.txt beside itself.

#include "platform/RegistryLookup.h"
#include "platform/SystemInfoTool.h"
#include "platform/Win32FileExistsTest.h"
#include "platform/Win32ProgramLauncher.h"
#include "platform/Win32Registry.h"

#include "platform/Win32Headers.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// check counts into these two, and main turns gFailed into the exit code.
int gPassed = 0;
int gFailed = 0;
bool gVerbose = false; // -v: every check, not only the failed ones

// Shows a value with its NULs and other control bytes visible.
std::string shown(const std::string &text)
{
    std::string out = "\"";
    // Read as unsigned char, since a negative char would be widened with its sign and printed with
    // more than two digits. A NUL comes out as \x00.
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A passed check is only counted, unless gVerbose is set; a failed one is printed with its detail.
void check(bool ok, const std::string &name, const std::string &detail = std::string())
{
    if (ok) {
        ++gPassed;
        if (gVerbose)
            std::printf("PASS   %s\n", name.c_str());
    } else {
        ++gFailed;
        std::printf("FAIL!  %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
    // Flushed after each check, so that the results so far are not lost if a later system call
    // brings the program down.
    std::fflush(stdout);
}

std::string ownPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Built from the length the call returns, so a failed call, which returns 0, gives an empty
    // string and not the unset buffer.
    return std::string(path, length);
}

std::string folderOf(const std::string &path)
{
    // Without a backslash find_last_of returns npos and the whole path comes back.
    return path.substr(0, path.find_last_of('\\'));
}

std::string baseNameOf(const std::string &path)
{
    // Without a backslash npos + 1 wraps round to 0, so the whole path is taken as the name.
    return path.substr(path.find_last_of('\\') + 1);
}

// True for folders and for hidden or system files as well, unlike the PlainFileExists that
// testFileExists checks.
bool exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes an empty file; CREATE_ALWAYS empties one that is already there, so a repeated call
// succeeds too.
bool createFile(const std::string &path)
{
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// A started program runs on its own; give it time to leave its mark.
bool waitForFile(const std::string &path)
{
    // 600 tries with 50 ms between them: about 30 seconds before it gives up.
    for (int i = 0; i < 600; ++i) {
        if (exists(path))
            return true;
        Sleep(50);
    }
    return false;
}

// Runs a command line to its end, its output thrown away; true when it
// exits with 0.
bool runToEnd(const std::string &commandLine)
{
    // CreateProcess takes its command line as a writable buffer, which c_str() does not give,
    // hence the copy with its own final NUL.
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    // The child can use the NUL handle only if the handle is marked inheritable and CreateProcessA
    // is told to inherit handles; both are set to TRUE here.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    const BOOL created = CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    // The child has its own inherited handle by now, so closing this one does not disturb its
    // output.
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!created)
        return false;
    // Waits at most 60 seconds. For a process still running after that the exit code reads as
    // STILL_ACTIVE, which is 259, so the result is false.
    WaitForSingleObject(process.hProcess, 60000);
    // Starts as 1, so that a failed query of the exit code does not count as success.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
}

// Empties the folder from the bottom up, since RemoveDirectoryA removes only empty folders. For a
// folder that does not exist the search fails and the call does nothing.
void removeTree(const std::string &folder)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Every folder lists itself and its parent; following those entries would loop or
            // climb out of the tree.
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            // DeleteFileA refuses read-only files, so the attributes are reset first. The test for
            // a folder below still uses those read by the search.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        // Closed before the folder is removed, because an open search can keep the folder in use.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// The real registry, counting opens and closes.
class CountingRegistry : public Registry {
public:
    int opened = 0;
    int closed = 0;

    bool OpenKey(std::uint32_t root, const std::string &keyName, std::uint32_t access, Key &key) override
    {
        const bool ok = m_registry.OpenKey(root, keyName, access, key);
        // Only successful opens count, as only they give a key to close; a lookup is right when
        // both counters end equal.
        opened += ok ? 1 : 0;
        return ok;
    }
    bool QueryValue(Key key, const std::string &valueName, unsigned char *buffer, std::uint32_t bufferSize,
                    std::uint32_t &type, std::uint32_t &dataLength) override
    {
        return m_registry.QueryValue(key, valueName, buffer, bufferSize, type, dataLength);
    }
    void CloseKey(Key key) override
    {
        ++closed;
        m_registry.CloseKey(key);
    }

private:
    Win32Registry m_registry;
};

// Everything testKeyValues writes lies below this key, so deleting this one tree clears it all.
const char *const kTestRoot = "Software\\Quorvale Test";
const char *const kTestKey = "Software\\Quorvale Test\\Values";

// One value written with reg add ("type" and "data" as reg takes them; no
// data argument when data is null) and what the lookup should make of it.
struct RegAddCase {
    const char *valueName;
    const char *type;
    std::string data;
    bool hasData;
    // The result GetKeyValue should return.
    bool found;
    // What the text variable should hold afterwards. It is set to "before" ahead of each lookup,
    // so that value means the lookup left it alone.
    std::string keyVal;
};

bool regAdd(const RegAddCase &value)
{
    // For "Number" this gives: reg.exe add "HKLM\Software\Quorvale Test\Values" /v "Number" /t
    // REG_DWORD /f /d "305419896". The /f overwrites without asking, as nobody is there to answer.
    std::string command = std::string("reg.exe add \"HKLM\\") + kTestKey + "\" /v \"" + value.valueName
        + "\" /t " + value.type + " /f";
    if (value.hasData)
        command += " /d \"" + value.data + "\"";
    return runToEnd(command);
}

// Creates the key if needed. The size passed is just data.size(), so a caller who wants a final
// NUL counted has to put it into data.
bool setAnsiValue(HKEY root, const char *keyName, const char *valueName, DWORD type, const std::string &data)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExA(key, valueName, 0, type, reinterpret_cast<const BYTE *>(data.data()),
                                   DWORD(data.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// Opens the key and does not create it, so a missing key or value is simply left as it is.
void deleteValue(HKEY root, const char *keyName, const char *valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyName, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, valueName);
        RegCloseKey(key);
    }
}

void testKeyValues()
{
    // Clears what an earlier run that broke off may have left; the same call at the end clears up
    // after this one.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestRoot);

    const std::string before = "before";
    // Numbers come back as signed decimals: 0xFFFFFFFE is -2. Binary and expandable values are
    // found but leave the text unchanged. The limit is 1024 bytes with the final NUL: 1023 letters
    // make 1024 bytes and are read, 1024 letters make 1025 and fail. For binary data 2050 hex
    // digits are 1025 bytes. A failed lookup leaves an empty text.
    const std::vector<RegAddCase> cases = {
        {"String", "REG_SZ", "C:\\Program Files\\Tool\\tool.exe /x", true, true,
         "C:\\Program Files\\Tool\\tool.exe /x"},
        {"One NUL", "REG_SZ", "", true, true, ""},
        {"Number", "REG_DWORD", "305419896", true, true, "305419896"},
        {"Top bit set", "REG_DWORD", "0xFFFFFFFE", true, true, "-2"},
        {"Lowest", "REG_DWORD", "0x80000000", true, true, "-2147483648"},
        {"Binary", "REG_BINARY", "0102FF", true, true, before},
        {"Expandable", "REG_EXPAND_SZ", "%SystemRoot%\\x", true, true, before},
        {"1024 bytes", "REG_SZ", std::string(1023, 'x'), true, true, std::string(1023, 'x')},
        {"1025 bytes of string", "REG_SZ", std::string(1024, 'x'), true, false, ""},
        {"1025 bytes of binary", "REG_BINARY", std::string(2050, 'A'), true, false, ""},
    };
    for (const RegAddCase &value : cases)
        check(regAdd(value), std::string("reg add ") + value.valueName);
    // Kept out of the table, because looking up a value of no bytes throws; the last loop of this
    // function expects that.
    const RegAddCase empty = {"No data", "REG_BINARY", "", false, false, ""};
    check(regAdd(empty), "reg add No data");
    // reg always ends a string with a NUL, and cannot write one of no bytes.
    check(setAnsiValue(HKEY_LOCAL_MACHINE, kTestKey, "No final NUL", REG_SZ, "abc"), "set No final NUL");
    check(setAnsiValue(HKEY_LOCAL_MACHINE, kTestKey, "Empty string", REG_SZ, ""), "set Empty string");

    // Does one lookup and checks its result, its text and its handling of the key. The argument
    // opens is 1 when the key exists and 0 when it does not, and just as many closes are expected.
    auto lookUp = [&](const char *keyName, const char *valueName, bool found, const std::string &keyVal,
                      int opens) {
        // A new registry for each lookup, so that both counters start at 0.
        CountingRegistry registry;
        std::string KeyVal = before;
        const bool result = GetKeyValue(registry, Registry::LocalMachine, keyName, valueName, KeyVal);
        const std::string name = std::string("GetKeyValue ") + (opens ? "" : "in a missing key ") + valueName;
        check(result == found && KeyVal == keyVal, name,
              "got " + std::string(result ? "true " : "false ") + shown(KeyVal) + ", expected "
                  + (found ? "true " : "false ") + shown(keyVal));
        check(registry.opened == opens && registry.closed == opens,
              name + " closes what it opens",
              std::to_string(registry.opened) + " opened, " + std::to_string(registry.closed) + " closed");
    };
    for (const RegAddCase &value : cases)
        lookUp(kTestKey, value.valueName, value.found, value.keyVal, 1);
    lookUp(kTestKey, "No final NUL", true, "abc", 1);
    // The key exists and only the value is missing, so the key is opened and has to be closed
    // again although the lookup fails.
    lookUp(kTestKey, "Missing value", false, "", 1);
    // Here the open itself fails, so there is no key to close, and a close would show as a count
    // other than 0.
    lookUp("Software\\Quorvale Test\\Missing key", "String", false, "", 0);

    for (const char *valueName : {"No data", "Empty string"}) {
        CountingRegistry registry;
        std::string KeyVal = before;
        bool threw = false;
        try {
            GetKeyValue(registry, Registry::LocalMachine, kTestKey, valueName, KeyVal);
        } catch (const EmptyRegistryValue &) {
            threw = true;
        }
        // The exception leaves GetKeyValue early, and the key has to be closed on that way out
        // too.
        check(threw && registry.opened == 1 && registry.closed == 1,
              std::string("GetKeyValue ") + valueName + " fails the lookup and closes the key");
    }

    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestRoot);
}

// Starts copies of this very program; main makes them leave a file behind, and that file is the
// proof that they ran.
void testLauncher(const std::string &work)
{
    Win32ProgramLauncher launcher;
    const std::string self = ownPath();

    // The name has a blank on purpose. main wants exactly two arguments for --touch, so a path
    // split at the blank would leave no such file.
    const std::string touched = work + "\\a b.txt";
    check(launcher.StartCommandLine("\"" + self + "\" --touch \"" + touched + "\""),
          "StartCommandLine starts a quoted program with a quoted argument");
    check(waitForFile(touched), "the started program got its argument whole");

    check(!launcher.StartCommandLine("\"" + work + "\\missing.exe\" /x"), "StartCommandLine of a missing program fails");
    check(!launcher.StartCommandLine(""), "StartCommandLine of nothing fails");
    // Cut off at the NUL, this would be the quoted path of this program alone, which could be
    // started. The launcher has to refuse the whole text and not run its first part.
    std::string withNul = "\"" + self + "\"";
    withNul += '\0';
    withNul += " --touch \"" + work + "\\after nul.txt\"";
    check(!launcher.StartCommandLine(withNul), "StartCommandLine with a NUL inside fails");

    // With the path as a bare command line, the system would try
    // "...\with.exe" first.
    const std::string tool = work + "\\with space\\MSINFO32.EXE";
    check(launcher.StartProgram(tool), "StartProgram starts a path with a blank");
    check(waitForFile(work + "\\with space\\started.txt"), "the program at that path ran");
    // Looked at only after started.txt has appeared, so the launch has already had its effect.
    check(!exists(work + "\\decoy.txt"), "the shorter name before the blank did not run");
    // testSystemInfoTool runs later and takes a started.txt as a sign that the folder's tool ran,
    // so this one must not stay.
    DeleteFileA((work + "\\with space\\started.txt").c_str());

    check(!launcher.StartProgram(work + "\\no tool\\MSINFO32.EXE"), "StartProgram of a missing file fails");
    check(!launcher.StartProgram(work + "\\with space"), "StartProgram of a folder fails");
}

void testFileExists(const std::string &work)
{
    Win32FileExistsTest test;
    struct Case {
        std::string path;
        bool exists;
        const char *name;
    };
    // Relies on the files main has prepared. The two wildcard paths would match MSINFO32.EXE if
    // they were used as search patterns; as plain names they have to be refused.
    const std::vector<Case> cases = {
        {work + "\\with space\\MSINFO32.EXE", true, "plain file"},
        {work + "\\with space\\msinfo32.exe", true, "plain file, names compared without case"},
        {work + "\\with space", false, "folder"},
        {work + "\\hidden.exe", false, "hidden file"},
        {work + "\\system.exe", false, "system file"},
        {work + "\\with space\\MSINFO32.*", false, "wildcard matching a file"},
        {work + "\\with space\\*", false, "wildcard alone"},
        {work + "\\missing.exe", false, "missing file"},
        {work + "\\no tool\\MSINFO32.EXE", false, "missing file in an existing folder"},
    };
    for (const Case &c : cases)
        check(test.PlainFileExists(c.path) == c.exists, std::string("PlainFileExists: ") + c.name);
}

// Goes through the lookup step by step: neither value, both, an empty command line, the folder
// alone, and a folder without the tool. Each step builds on the values the one before left in the
// registry, so their order matters.
void testSystemInfoTool(const std::string &work)
{
    const char *commandKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    const char *folderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
    Win32Registry registry;
    Win32ProgramLauncher launcher;
    Win32FileExistsTest fileExists;
    SystemInfoTool tool(registry, launcher, fileExists);
    const std::string started = work + "\\with space\\started.txt";

    // These two values lie outside kTestRoot, so deleting that tree does not reach them and this
    // test deletes them itself.
    deleteValue(HKEY_LOCAL_MACHINE, commandKey, "PATH");
    deleteValue(HKEY_LOCAL_MACHINE, folderKey, "MSINFO");
    check(!tool.Start(), "SystemInfoTool: neither value, nothing started");

    const std::string marker = work + "\\tool started.txt";
    // The added '\0' becomes part of the string and of its size, so the value is written with its
    // final NUL.
    setAnsiValue(HKEY_LOCAL_MACHINE, commandKey, "PATH", REG_SZ,
                 std::string("\"") + ownPath() + "\" --touch \"" + marker + "\"" + '\0');
    setAnsiValue(HKEY_LOCAL_MACHINE, folderKey, "MSINFO", REG_SZ, work + "\\with space" + '\0');
    check(tool.Start(), "SystemInfoTool: command line found and started");
    check(waitForFile(marker), "SystemInfoTool: the command line ran");
    // Both values are set at this point, so this shows that the command line goes before the
    // folder.
    check(!exists(started), "SystemInfoTool: the folder's tool was not started too");

    // One NUL byte is a value that exists but holds an empty text. The folder value is still set
    // and its tool is there, so a Start that fell back to it would return true.
    setAnsiValue(HKEY_LOCAL_MACHINE, commandKey, "PATH", REG_SZ, std::string(1, '\0'));
    check(!tool.Start(), "SystemInfoTool: empty command line found, nothing started");

    deleteValue(HKEY_LOCAL_MACHINE, commandKey, "PATH");
    check(tool.Start(), "SystemInfoTool: no command line, the folder's tool started");
    check(waitForFile(started), "SystemInfoTool: the folder's tool ran");

    // This folder exists but holds no MSINFO32.EXE, so the value is found and the start still has
    // to fail.
    setAnsiValue(HKEY_LOCAL_MACHINE, folderKey, "MSINFO", REG_SZ, work + "\\no tool" + '\0');
    check(!tool.Start(), "SystemInfoTool: folder without the tool, nothing started");

    deleteValue(HKEY_LOCAL_MACHINE, folderKey, "MSINFO");
}

bool sameNameNoCase(const std::string &a, const char *b)
{
    // lstrcmpiA returns 0 for equal names and ignores case, so a copy started as msinfo32.exe is
    // recognised as well.
    return lstrcmpiA(a.c_str(), b) == 0;
}

} // namespace

// Decides first whether it was started as a helper, and only then runs the tests. The helper
// branches have to come first, or each started copy would run the whole test itself.
int main(int argc, char **argv)
{
    const std::string self = ownPath();
    // Asked before the names, so that --touch works whatever the program file is called.
    if (argc == 3 && std::string(argv[1]) == "--touch")
        return createFile(argv[2]) ? 0 : 1;
    if (sameNameNoCase(baseNameOf(self), "MSINFO32.EXE"))
        return createFile(folderOf(self) + "\\started.txt") ? 0 : 1;
    if (sameNameNoCase(baseNameOf(self), "with.exe"))
        return createFile(folderOf(self) + "\\decoy.txt") ? 0 : 1;
    gVerbose = argc == 2 && std::string(argv[1]) == "-v";

    // A fresh folder without blanks in its own path, so that only the
    // blanks the tests put in matter.
    char temp[MAX_PATH];
    // The path returned ends with a backslash, so the folder name is appended directly. The
    // process id in it keeps runs at the same time apart.
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    const std::string work =
        std::string(temp, length) + "quorvale-win32-test-" + std::to_string(GetCurrentProcessId());
    removeTree(work);
    // The chain stops at the first step that fails. with.exe lies beside the folder "with space",
    // just where a path cut at its blank would lead; hidden.exe and system.exe are created first
    // and then given their attributes.
    bool ready = CreateDirectoryA(work.c_str(), nullptr) && CreateDirectoryA((work + "\\with space").c_str(), nullptr)
        && CreateDirectoryA((work + "\\no tool").c_str(), nullptr)
        && CopyFileA(self.c_str(), (work + "\\with space\\MSINFO32.EXE").c_str(), FALSE)
        && CopyFileA(self.c_str(), (work + "\\with.exe").c_str(), FALSE) && createFile(work + "\\hidden.exe")
        && SetFileAttributesA((work + "\\hidden.exe").c_str(), FILE_ATTRIBUTE_HIDDEN)
        && createFile(work + "\\system.exe")
        && SetFileAttributesA((work + "\\system.exe").c_str(), FILE_ATTRIBUTE_SYSTEM);
    check(ready, "work folder " + work);
    // Without the complete folder the tests would fail for the wrong reasons, so only the failed
    // setup is reported.
    if (ready) {
        testKeyValues();
        testLauncher(work);
        testFileExists(work);
        testSystemInfoTool(work);
    }
    // Also run after a failed setup, which may have left part of the folder.
    removeTree(work);

    std::printf("Win32 layers under Wine: %d checks passed, %d failed\n", gPassed, gFailed);
    return gFailed == 0 ? 0 : 1;
}
