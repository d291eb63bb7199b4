#pragma once

#include <cstdint>
#include <string>

// Read access to the system registry with the three operations the about
// window's lookup of the system information tool needs. Plain C++ without Qt,
// so that the Windows implementation can be built and tested on its own.
// Names and data are bytes in the system's ANSI code page.
class Registry {
public:
    // An open key, as the system hands it out.
    using Key = std::uintptr_t;

    // Root keys, as the 32-bit handles the system predefines.
    static constexpr std::uint32_t CurrentUser = 0x80000001u;
    static constexpr std::uint32_t LocalMachine = 0x80000002u;

    // Value types.
    static constexpr std::uint32_t StringType = 1;
    static constexpr std::uint32_t DWordType = 4;

    virtual ~Registry() = default;

    // Opens keyName below root asking for the given access. False when the
    // key is missing or the access is refused; key is then left alone.
    virtual bool OpenKey(std::uint32_t root, const std::string &keyName, std::uint32_t access, Key &key) = 0;

    // Reads the value valueName of an open key into buffer, which holds
    // bufferSize bytes, and gives its type and the length of its data in
    // bytes. False when the value is missing or its data does not fit.
    virtual bool QueryValue(Key key, const std::string &valueName, unsigned char *buffer, std::uint32_t bufferSize,
                            std::uint32_t &type, std::uint32_t &dataLength) = 0;

    // Closes a key that OpenKey opened.
    virtual void CloseKey(Key key) = 0;
};
