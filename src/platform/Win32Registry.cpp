#ifdef _WIN32

#include "platform/Win32Registry.h"

#include "platform/Win32Headers.h"

namespace {

// The predefined root keys are 32-bit values widened with their sign, as
// the system's own headers spell them.
HKEY rootKey(std::uint32_t root)
{
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(root))));
}

HKEY openKey(Registry::Key key)
{
    return reinterpret_cast<HKEY>(key);
}

} // namespace

bool Win32Registry::OpenKey(std::uint32_t root, const std::string &keyName, std::uint32_t access, Key &key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(rootKey(root), keyName.c_str(), 0, static_cast<REGSAM>(access), &opened) != ERROR_SUCCESS)
        return false;
    key = reinterpret_cast<Key>(opened);
    return true;
}

bool Win32Registry::QueryValue(Key key, const std::string &valueName, unsigned char *buffer,
                               std::uint32_t bufferSize, std::uint32_t &type, std::uint32_t &dataLength)
{
    DWORD valueType = 0;
    DWORD size = bufferSize;
    const LONG rc = RegQueryValueExA(openKey(key), valueName.c_str(), nullptr, &valueType, buffer, &size);
    type = valueType;
    // On ERROR_MORE_DATA the size is the one the data would need.
    dataLength = size;
    return rc == ERROR_SUCCESS;
}

void Win32Registry::CloseKey(Key key)
{
    RegCloseKey(openKey(key));
}

#endif
