#include "platform/RegistryLookup.h"

#include <array>

namespace {

// Closes the key on every way out of the lookup, the thrown one included.
class OpenKeyGuard {
public:
    OpenKeyGuard(Registry &registry, Registry::Key key) : m_registry(registry), m_key(key) {}
    ~OpenKeyGuard() { m_registry.CloseKey(m_key); }
    OpenKeyGuard(const OpenKeyGuard &) = delete;
    OpenKeyGuard &operator=(const OpenKeyGuard &) = delete;

private:
    Registry &m_registry;
    Registry::Key m_key;
};

} // namespace

bool GetKeyValue(Registry &registry, std::uint32_t KeyRoot, const std::string &KeyName, const std::string &SubKeyRef,
                 std::string &KeyVal)
{
    Registry::Key key = 0;
    if (!registry.OpenKey(KeyRoot, KeyName, KeyLookupAccess, key)) {
        KeyVal.clear();
        return false;
    }
    const OpenKeyGuard guard(registry, key);

    // Zeroed, so that a number stored in fewer than four bytes reads with
    // zeros above them.
    std::array<unsigned char, KeyValueBufferSize> data{};
    std::uint32_t type = 0;
    std::uint32_t dataLength = 0;
    if (!registry.QueryValue(key, SubKeyRef, data.data(), KeyValueBufferSize, type, dataLength)
        || dataLength > KeyValueBufferSize) {
        KeyVal.clear();
        return false;
    }
    if (dataLength == 0)
        throw EmptyRegistryValue();

    switch (type) {
    case Registry::StringType: {
        std::size_t length = dataLength;
        if (data[length - 1] == '\0')
            --length;
        KeyVal.assign(reinterpret_cast<const char *>(data.data()), length);
        break;
    }
    case Registry::DWordType: {
        const std::uint32_t bits = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8
            | std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24;
        KeyVal = std::to_string(static_cast<std::int32_t>(bits));
        break;
    }
    default:
        // Left as the caller had it.
        break;
    }
    return true;
}
