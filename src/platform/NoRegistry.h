#pragma once

#include "platform/Registry.h"

// The registry of a system that has none: every key is missing.
class NoRegistry : public Registry {
public:
    bool OpenKey(std::uint32_t, const std::string &, std::uint32_t, Key &) override { return false; }
    bool QueryValue(Key, const std::string &, unsigned char *, std::uint32_t, std::uint32_t &,
                    std::uint32_t &) override
    {
        return false;
    }
    void CloseKey(Key) override {}
};
