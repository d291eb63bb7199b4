#pragma once

#ifdef _WIN32

#include "platform/Registry.h"

// The Windows registry through advapi32's ANSI functions RegOpenKeyExA,
// RegQueryValueExA and RegCloseKey.
class Win32Registry : public Registry {
public:
    bool OpenKey(std::uint32_t root, const std::string &keyName, std::uint32_t access, Key &key) override;
    bool QueryValue(Key key, const std::string &valueName, unsigned char *buffer, std::uint32_t bufferSize,
                    std::uint32_t &type, std::uint32_t &dataLength) override;
    void CloseKey(Key key) override;
};

#endif
