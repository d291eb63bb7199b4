#include "formats/PlaylistLineScanner.h"

#include <cstring>

// The vector methods need the target attribute and the processor check of
// GCC and Clang, which every x86-64 build of the program has.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUORVALE_X86_VECTORS 1
#include <immintrin.h>
#else
#define QUORVALE_X86_VECTORS 0
#endif

namespace {

#if QUORVALE_X86_VECTORS

// The line ends of 64 bytes, from where their CRs and LFs lie: a LF right
// after a CR is part of that CR's line end.
inline quint64 lineEndsOf(quint64 crs, quint64 lfs, bool crBefore)
{
    return crs | (lfs & ~(crs << 1 | quint64(crBefore)));
}

// The bytes of the last word of a stretch that ends within it are copied
// into 64 zero bytes, which are neither line ends nor high, so that every
// word is loaded whole and nothing beyond the buffer is read.
inline const unsigned char *wordAt(const unsigned char *bytes, qsizetype size, qsizetype offset,
                                   unsigned char (&padded)[64])
{
    if (size - offset >= 64)
        return bytes + offset;
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, bytes + offset, size_t(size - offset));
    return padded;
}

void markSse2(const unsigned char *bytes, qsizetype size, PlaylistLineScanner::Marks *marks,
              PlaylistLineScanner::MarkState &state)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    unsigned char padded[64];
    bool carry = state.crBefore;
    for (qsizetype offset = 0; offset < size; offset += 64) {
        const unsigned char *word = wordAt(bytes, size, offset, padded);
        quint64 crs = 0;
        quint64 lfs = 0;
        quint64 high = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(word + 16 * part));
            crs |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * part);
            lfs |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * part);
            high |= quint64(unsigned(_mm_movemask_epi8(v))) << (16 * part);
        }
        // No UTF-8 check here: every line that is not ASCII is checked on
        // its own.
        *marks++ = {lineEndsOf(crs, lfs, carry), high, high};
        carry = crs >> 63;
    }
    state.crBefore = carry;
}

// The UTF-8 check of 32 bytes, after the 32 before them: a byte other than
// zero where the bytes up to it break the rules. It looks at each byte
// with the three before it; the tables tell, from the high and low four
// bits of the one before and the high four of this one, which rules the
// pair may break (bit 0 a sequence cut short, 1 a continuation byte with no
// lead, 2, 5 and 6 overlong forms, 4 a surrogate, 3 and 6 beyond U+10FFFF,
// 7 two continuation bytes, which are an error unless a lead two or three
// bytes back asks for them).
__attribute__((target("avx2"))) inline __m256i utf8ErrorsAvx2(__m256i input, __m256i before)
{
    constexpr char kCutShort = 1 << 0;
    constexpr char kNoLead = 1 << 1;
    constexpr char kOverlong3 = 1 << 2;
    constexpr char kTooLarge = 1 << 3;
    constexpr char kSurrogate = 1 << 4;
    constexpr char kOverlong2 = 1 << 5;
    constexpr char kTooLarge1000 = 1 << 6;
    constexpr char kOverlong4 = 1 << 6;
    constexpr char kTwoContinuations = char(1 << 7);
    constexpr char kCarry = kCutShort | kNoLead | kTwoContinuations;

    const __m256i byte1High = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        kNoLead, kNoLead, kNoLead, kNoLead, kNoLead, kNoLead, kNoLead, kNoLead, kTwoContinuations,
        kTwoContinuations, kTwoContinuations, kTwoContinuations, kCutShort | kOverlong2, kCutShort,
        kCutShort | kOverlong3 | kSurrogate, kCutShort | kTooLarge | kTooLarge1000 | kOverlong4));
    const __m256i byte1Low = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000));
    const __m256i byte2High = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        kCutShort, kCutShort, kCutShort, kCutShort, kCutShort, kCutShort, kCutShort, kCutShort,
        kNoLead | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4,
        kNoLead | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge,
        kNoLead | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge,
        kNoLead | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge, kCutShort, kCutShort, kCutShort,
        kCutShort));
    const __m256i lowFour = _mm256_set1_epi8(0x0F);

    // The bytes one, two and three places back.
    const __m256i joined = _mm256_permute2x128_si256(before, input, 0x21);
    const __m256i back1 = _mm256_alignr_epi8(input, joined, 15);
    const __m256i back2 = _mm256_alignr_epi8(input, joined, 14);
    const __m256i back3 = _mm256_alignr_epi8(input, joined, 13);

    const __m256i pairs = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(back1, 4), lowFour)),
                         _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(back1, lowFour))),
        _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(input, 4), lowFour)));
    // 0x80 where a lead of three bytes lies two back or one of four three
    // back, so that this byte must continue it.
    const __m256i thirdOrFourth = _mm256_or_si256(_mm256_subs_epu8(back2, _mm256_set1_epi8(char(0xE0 - 0x80))),
                                                  _mm256_subs_epu8(back3, _mm256_set1_epi8(char(0xF0 - 0x80))));
    const __m256i mustContinue = _mm256_and_si256(thirdOrFourth, _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(mustContinue, pairs);
}

__attribute__((target("avx2"))) inline quint64 nonZeroBytes(__m256i low, __m256i upper)
{
    const __m256i zero = _mm256_setzero_si256();
    const unsigned lowZero = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, zero)));
    const unsigned upperZero = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(upper, zero)));
    return ~(quint64(upperZero) << 32 | lowZero);
}

__attribute__((target("avx2"))) void markAvx2(const unsigned char *bytes, qsizetype size,
                                              PlaylistLineScanner::Marks *marks, PlaylistLineScanner::MarkState &state)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    unsigned char padded[64];
    bool carry = state.crBefore;
    __m256i before = _mm256_load_si256(reinterpret_cast<const __m256i *>(state.previous));
    // Whether one of the last three bytes before the word is high, so that
    // a sequence may run on into it.
    bool highBefore = _mm256_movemask_epi8(before) & 0xE0000000;
    for (qsizetype offset = 0; offset < size; offset += 64) {
        const unsigned char *word = wordAt(bytes, size, offset, padded);
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(word));
        const __m256i upper = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(word + 32));
        auto mask = [](unsigned lowHalf, unsigned upperHalf) { return quint64(upperHalf) << 32 | lowHalf; };
        const quint64 crs = mask(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr))),
                                 unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(upper, cr))));
        const quint64 lfs = mask(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))),
                                 unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(upper, lf))));
        const quint64 high = mask(unsigned(_mm256_movemask_epi8(low)), unsigned(_mm256_movemask_epi8(upper)));
        // ASCII after ASCII breaks no rule.
        quint64 suspect = 0;
        if (high || highBefore)
            suspect = nonZeroBytes(utf8ErrorsAvx2(low, before), utf8ErrorsAvx2(upper, low));
        *marks++ = {lineEndsOf(crs, lfs, carry), high, suspect};
        carry = crs >> 63;
        highBefore = high >> 61;
        before = upper;
    }
    // The next stretch starts where this one ends: it is never one padded.
    state.crBefore = carry;
    _mm256_store_si256(reinterpret_cast<__m256i *>(state.previous), before);
}

#endif

PlaylistLineScanner::Marker markerFor(PlaylistLineScanner::Method method)
{
    switch (method) {
    case PlaylistLineScanner::Method::Scalar:
        break;
#if QUORVALE_X86_VECTORS
    case PlaylistLineScanner::Method::Sse2:
        return markSse2;
    case PlaylistLineScanner::Method::Avx2:
        return markAvx2;
#else
    case PlaylistLineScanner::Method::Sse2:
    case PlaylistLineScanner::Method::Avx2:
        break;
#endif
    }
    return nullptr;
}

} // namespace

PlaylistLineScanner::Method PlaylistLineScanner::fastestMethod()
{
    static const Method fastest = isSupported(Method::Avx2) ? Method::Avx2
                                  : isSupported(Method::Sse2) ? Method::Sse2
                                                              : Method::Scalar;
    return fastest;
}

bool PlaylistLineScanner::isSupported(Method method)
{
    switch (method) {
    case Method::Scalar:
        return true;
    case Method::Sse2:
        return QUORVALE_X86_VECTORS;
    case Method::Avx2:
#if QUORVALE_X86_VECTORS
        // Also checks that the system saves the wide registers.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

PlaylistLineScanner::PlaylistLineScanner(Method method)
    : m_method(isSupported(method) ? method : Method::Scalar), m_marker(markerFor(m_method))
{
    Q_ASSERT(isSupported(method));
}

bool PlaylistLineScanner::isValidUtf8(const unsigned char *pos, qsizetype size)
{
    const unsigned char *const end = pos + size;
    while (pos < end) {
        // Lines that are not ASCII are still mostly ASCII.
        if (end - pos >= 8) {
            quint64 eight;
            std::memcpy(&eight, pos, sizeof eight);
            if (!(eight & 0x8080808080808080ULL)) {
                pos += 8;
                continue;
            }
        }
        const unsigned char lead = *pos;
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        // The length of the sequence, and the range of its second byte:
        // that range is what rules out overlong forms (after 0xE0 and 0xF0),
        // surrogates (after 0xED) and code points beyond U+10FFFF (after
        // 0xF4). 0xC0 and 0xC1 start only overlong forms; 0x80 to 0xBF start
        // nothing.
        qsizetype length;
        unsigned char lowest = 0x80;
        unsigned char highest = 0xBF;
        if (lead < 0xC2) {
            return false;
        } else if (lead < 0xE0) {
            length = 2;
        } else if (lead < 0xF0) {
            length = 3;
            if (lead == 0xE0)
                lowest = 0xA0;
            else if (lead == 0xED)
                highest = 0x9F;
        } else if (lead < 0xF5) {
            length = 4;
            if (lead == 0xF0)
                lowest = 0x90;
            else if (lead == 0xF4)
                highest = 0x8F;
        } else {
            return false;
        }
        if (end - pos < length || pos[1] < lowest || pos[1] > highest)
            return false;
        for (qsizetype i = 2; i < length; ++i) {
            if ((pos[i] & 0xC0) != 0x80)
                return false;
        }
        pos += length;
    }
    return true;
}
