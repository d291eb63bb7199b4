/*
 * Judges a path by the attributes in its directory entry, without opening the file.
 */
#ifdef _WIN32

#include "platform/Win32FileExistsTest.h"

#include "platform/Win32Headers.h"

bool Win32FileExistsTest::PlainFileExists(const std::string &path)
{
    // FindFirstFileA expands wildcards, so this check has to come first.
    if (!namesOneFile(path))
        return false;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    // A hidden or system file counts as missing.
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (found.dwFileAttributes & notPlain) == 0;
}

#endif
