#include "document/EntryStore.h"

#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Whether every unit of text lies in Latin-1 (below U+0100).
bool fitsLatin1(const char16_t *text, qsizetype size)
{
    const char16_t *const end = text + size;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF00));
    for (; end - text >= 8; text += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, high), _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
#endif
    for (; text < end; ++text) {
        if (*text > 0xFF)
            return false;
    }
    return true;
}

// Copies UTF-16 units that all lie in Latin-1 as one byte each.
void narrow(const char16_t *text, qsizetype size, char *out)
{
    const char16_t *const end = text + size;
#ifdef __SSE2__
    for (; end - text >= 8; text += 8, out += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(eight, eight));
    }
#endif
    for (; text < end; ++text)
        *out++ = char(*text);
}

} // namespace

void EntryStore::reserveFor(qsizetype entries, qsizetype textBytes)
{
    m_bytes.reserveExtra(textBytes);
    m_ends.reserveExtra(entries);
    m_flags.reserveExtra(entries);
}

void EntryStore::reserveForFile(qint64 fileSize)
{
    // Paths in playlists run to some 60 to 100 bytes a line. Room beyond
    // what is used is never touched, so it takes no memory.
    constexpr qint64 kCommonLineBytes = 64;
    if (fileSize <= 0)
        return;
    try {
        reserveFor(qsizetype(fileSize / kCommonLineBytes + 1), qsizetype(fileSize));
    } catch (const std::bad_alloc &) {
        // Grown as the entries come, as far as memory goes.
    }
}

void EntryStore::appendReserved(EntryText text)
{
    quint8 flags = 0;
    qsizetype end = m_bytes.size();
    if (text.isLatin1()) {
        std::memcpy(m_bytes.data() + end, text.latin1().data(), size_t(text.size()));
        end += text.size();
    } else {
        const char16_t *units = text.utf16().utf16();
        const qsizetype size = text.size();
        if (fitsLatin1(units, size)) {
            narrow(units, size, m_bytes.data() + end);
            end += size;
        } else {
            flags = kWide;
            end = alignedForWide(end);
            std::memcpy(m_bytes.data() + end, units, size_t(size) * 2);
            end += 2 * size;
        }
    }
    m_bytes.addSize(end - m_bytes.size());
    m_ends.append(end);
    m_flags.append(flags);
}

void EntryStore::removeAt(int i)
{
    const int n = count();
    const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
    if (i == n - 1) {
        m_bytes.truncate(begin);
        m_ends.truncate(i);
        m_flags.truncate(i);
        return;
    }
    const qsizetype removed = m_ends[i] - begin;
    char *bytes = m_bytes.data();
    if (removed % 2 == 0) {
        // Every offset behind keeps its parity, so UTF-16 texts stay at even
        // offsets: one move does.
        const qsizetype end = m_ends[i];
        std::memmove(bytes + begin, bytes + end, size_t(m_bytes.size() - end));
        for (int j = i + 1; j < n; ++j)
            m_ends[j - 1] = m_ends[j] - removed;
    } else {
        // Each UTF-16 text behind may need the byte before it or lose it.
        qsizetype out = begin;
        qsizetype from = m_ends[i];
        for (int j = i + 1; j < n; ++j) {
            const bool wide = m_flags[j] & kWide;
            const qsizetype start = wide ? alignedForWide(from) : from;
            const qsizetype to = wide ? alignedForWide(out) : out;
            const qsizetype length = m_ends[j] - start;
            std::memmove(bytes + to, bytes + start, size_t(length));
            from = m_ends[j];
            out = to + length;
            m_ends[j - 1] = out;
        }
    }
    std::memmove(m_flags.data() + i, m_flags.data() + i + 1, size_t(n - i - 1));
    m_bytes.truncate(m_ends[n - 2]);
    m_ends.truncate(n - 1);
    m_flags.truncate(n - 1);
}

void EntryStore::clear()
{
    m_bytes.clear();
    m_ends.clear();
    m_flags.clear();
}
