#include "formats/Windows1252.h"

namespace {

// Bytes 0x80 to 0x9F; every other byte stands for the character of the same
// value (Latin-1).
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

bool isHighControl(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F;
}

} // namespace

char16_t *Windows1252::decode(QByteArrayView bytes, char16_t *out)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = isHighControl(byte) ? kHighControls[byte - 0x80] : char16_t(byte);
    }
    return out;
}

bool Windows1252::isLatin1(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (isHighControl(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}
