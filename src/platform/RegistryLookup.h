#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// The access the lookup asks for when it opens a key: KEY_READ together with
// KEY_SET_VALUE, KEY_CREATE_SUB_KEY and KEY_CREATE_LINK. Where the system
// refuses that much, the key counts as missing.
constexpr std::uint32_t KeyLookupAccess = 0x2003F;

// The most data a value may hold to be read; a longer one counts as missing.
constexpr std::uint32_t KeyValueBufferSize = 1024;

// A value that exists but holds no data at all. The lookup cannot go on from
// there: whoever asked treats it as a failure of the whole lookup, not as a
// missing value to fall back from.
class EmptyRegistryValue : public std::runtime_error {
public:
    EmptyRegistryValue() : std::runtime_error("registry value holds no data") {}
};

// Reads the value SubKeyRef of the key KeyName below KeyRoot into KeyVal.
// Returns true when the value was read: a string gives its text without a
// final NUL, a 32-bit number its signed decimal digits, and any other type
// leaves KeyVal as it was. Returns false, with KeyVal emptied, when the key
// or the value is missing or the data is longer than KeyValueBufferSize.
// Throws EmptyRegistryValue for a value of no data. A key it opened is
// closed again on every way out.
bool GetKeyValue(Registry &registry, std::uint32_t KeyRoot, const std::string &KeyName, const std::string &SubKeyRef,
                 std::string &KeyVal);
