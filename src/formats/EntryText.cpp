/*
 * Lets text kept as UTF-8 be used as if it were UTF-16: sizes and positions are counted in UTF-16
 * units, while the bytes stay as they are. No position is remembered, so each lookup walks from
 * the first byte. The walks trust the lead bytes and check nothing, so the bytes must be valid
 * UTF-8 before they get here.
 */
#include "formats/EntryText.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// How many bytes the character whose first byte is lead takes.
inline qsizetype sequenceLength(unsigned char lead)
{
    // Holds for first bytes only: a continuation byte such as 0x80 would count as the start of two
    // bytes.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The character at pos, whose length is n (see sequenceLength()).
inline char32_t decodeAt(const unsigned char *pos, qsizetype n)
{
    // The lead byte gives its low bits and each later byte six more: 0xC3 0xA9 gives 3 << 6 |
    // 0x29, which is U+00E9.
    switch (n) {
    case 1:
        return pos[0];
    case 2:
        return char32_t(pos[0] & 0x1F) << 6 | (pos[1] & 0x3F);
    case 3:
        return char32_t(pos[0] & 0x0F) << 12 | char32_t(pos[1] & 0x3F) << 6 | (pos[2] & 0x3F);
    default:
        return char32_t(pos[0] & 0x07) << 18 | char32_t(pos[1] & 0x3F) << 12 | char32_t(pos[2] & 0x3F) << 6
               | (pos[3] & 0x3F);
    }
}

const unsigned char *bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

} // namespace

qsizetype EntryText::utf16Size(QByteArrayView validUtf8)
{
    // Each byte that starts a character counts one unit, and a first byte
    // of four (0xF0 and above) one more: per byte 1, 0 for a continuation
    // byte (0x80 to 0xBF), 2 for a first byte of four.
    const unsigned char *pos = bytesOf(validUtf8);
    const unsigned char *const end = pos + validUtf8.size();
    qsizetype units = 0;
#ifdef __SSE2__
    // As signed bytes, continuation bytes are those below -64, and first
    // bytes of four those from -16 to -1; a comparison gives -1 for each.
    const __m128i one = _mm_set1_epi8(1);
    const __m128i belowContinuation = _mm_set1_epi8(-64);
    const __m128i belowFour = _mm_set1_epi8(-17);
    __m128i sums = _mm_setzero_si128();
    for (; end - pos >= 16; pos += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pos));
        const __m128i continuation = _mm_cmplt_epi8(sixteen, belowContinuation);
        const __m128i four = _mm_and_si128(_mm_cmpgt_epi8(sixteen, belowFour), _mm_cmplt_epi8(sixteen, _mm_setzero_si128()));
        // Subtracting a mask of -1 adds one, so the bytes of a four-byte character give 2, 0, 0,
        // 0: its two surrogates.
        const __m128i perByte = _mm_sub_epi8(_mm_add_epi8(one, continuation), four);
        // Adds up the bytes of each half into a 64-bit lane at every step, so the 8-bit counts
        // cannot overflow however long the text is.
        sums = _mm_add_epi64(sums, _mm_sad_epu8(perByte, _mm_setzero_si128()));
    }
    units += qsizetype(_mm_cvtsi128_si64(sums)) + qsizetype(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; pos < end; ++pos)
        units += 1 + (*pos >= 0xF0) - ((*pos & 0xC0) == 0x80);
    return units;
}

// Needs room for utf16Size(validUtf8) units at out, and returns the end of what it wrote.
char16_t *EntryText::decodeUtf8(QByteArrayView validUtf8, char16_t *out)
{
    const unsigned char *pos = bytesOf(validUtf8);
    const unsigned char *const end = pos + validUtf8.size();
    while (pos < end) {
        if (*pos < 0x80) {
            *out++ = *pos++;
            continue;
        }
        const qsizetype n = sequenceLength(*pos);
        const char32_t c = decodeAt(pos, n);
        pos += n;
        if (c > 0xFFFF) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
        } else {
            *out++ = char16_t(c);
        }
    }
    return out;
}

// pos must lie between two characters or at the end. Inside a surrogate pair the walk would step
// over the whole character and stop one unit too far.
qsizetype EntryText::utf8ByteOffset(qsizetype pos) const
{
    const unsigned char *const bytes = bytesOf(utf8());
    qsizetype at = 0;
    qsizetype units = 0;
    while (units < pos && at < m_bytes) {
        units += bytes[at] >= 0xF0 ? 2 : 1;
        at += sequenceLength(bytes[at]);
    }
    Q_ASSERT(units == pos);
    return at;
}

QChar EntryText::utf8UnitAt(qsizetype i) const
{
    const unsigned char *const bytes = bytesOf(utf8());
    qsizetype at = 0;
    qsizetype units = 0;
    // Nothing here stops at the end of the bytes, so i must be below size().
    for (;;) {
        const qsizetype n = sequenceLength(bytes[at]);
        const qsizetype width = n == 4 ? 2 : 1;
        if (i < units + width) {
            const char32_t c = decodeAt(bytes + at, n);
            if (width == 1)
                return QChar(char16_t(c));
            // A four-byte character covers two units: the first is its high surrogate, the second
            // its low one.
            return QChar(i == units ? QChar::highSurrogate(c) : QChar::lowSurrogate(c));
        }
        units += width;
        at += n;
    }
}

qsizetype EntryText::utf8IndexOf(QChar c) const
{
    const QByteArrayView bytes = utf8();
    if (c.unicode() < 0x80) {
        // An ASCII byte is never part of a longer character.
        const void *found = std::memchr(bytes.data(), int(c.unicode()), size_t(bytes.size()));
        if (!found)
            return -1;
        // The byte offset is turned into units by counting the text before it: in "é=" the "=" is
        // at byte 2 but unit 1.
        return utf16Size(bytes.first(static_cast<const char *>(found) - bytes.data()));
    }
    // Each step walks from the start again, so the time grows with the square of the length; only
    // characters beyond ASCII come this way.
    for (qsizetype i = 0; i < size(); ++i) {
        if (utf8UnitAt(i) == c)
            return i;
    }
    return -1;
}

QString EntryText::utf8ToString() const
{
    QString text(size(), Qt::Uninitialized);
    decodeUtf8(utf8(), reinterpret_cast<char16_t *>(text.data()));
    return text;
}

bool EntryText::sameUnits(EntryText a, EntryText b)
{
    // Exactly one of the two is UTF-8; after the swap it is a, which is walked by bytes while k
    // counts units in b.
    if (!a.isUtf8())
        std::swap(a, b);
    Q_ASSERT(a.isUtf8() && !b.isUtf8() && a.size() == b.size());
    const unsigned char *pos = bytesOf(a.utf8());
    const unsigned char *const end = pos + a.m_bytes;
    qsizetype k = 0;
    while (pos < end) {
        const qsizetype n = sequenceLength(*pos);
        const char32_t c = decodeAt(pos, n);
        pos += n;
        if (c > 0xFFFF) {
            // The equal sizes keep k + 1 inside b, as this character takes two units in a as well.
            if (b.at(k) != QChar(QChar::highSurrogate(c)) || b.at(k + 1) != QChar(QChar::lowSurrogate(c)))
                return false;
            k += 2;
        } else {
            if (b.at(k) != QChar(char16_t(c)))
                return false;
            ++k;
        }
    }
    return true;
}
