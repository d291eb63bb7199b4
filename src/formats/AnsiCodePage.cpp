#include "formats/AnsiCodePage.h"

#include "formats/Windows1252.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <climits>
#endif

#include <algorithm>
#include <cstring>

#include <QtAlgorithms>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The text with every unpaired surrogate replaced by "?": such a half of a
// character has no encoding in any code page.
QString withLoneSurrogatesReplaced(QStringView text)
{
    QString result = text.toString();
    QChar *chars = result.data();
    const qsizetype size = result.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (chars[i].isSurrogate())
            chars[i] = QLatin1Char('?');
    }
    return result;
}

bool hasLoneSurrogate(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (!text[i].isSurrogate())
            continue;
        if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate())
            ++i;
        else
            return true;
    }
    return false;
}

// The Windows conversion functions count in int.
bool fitsInt(qsizetype size)
{
    return size <= INT_MAX / 4;
}
#endif

} // namespace

AnsiCodePage::AnsiCodePage()
    :
#ifdef Q_OS_WIN
      m_codePage(GetACP()),
      m_codePageIsUtf8(m_codePage == CP_UTF8),
#endif
      // Every line is decoded on its own; a byte-order mark at the start of a
      // line is a character of the entry like any other, not a marker to drop.
      m_utf8Decoder(QStringConverter::Utf8,
                    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom)
{
}

namespace {

#ifdef Q_OS_WIN
bool isAscii(QByteArrayView bytes)
{
    const char *pos = bytes.data();
    const char *const end = pos + bytes.size();
    for (; end - pos >= 8; pos += 8) {
        quint64 eight;
        std::memcpy(&eight, pos, sizeof eight);
        if (eight & 0x8080808080808080ULL)
            return false;
    }
    for (; pos < end; ++pos) {
        if (static_cast<unsigned char>(*pos) >= 0x80)
            return false;
    }
    return true;
}
#endif

enum class Utf8Kind {
    Ascii,
    // ASCII and two-byte sequences of the characters U+0080 to U+00FF only:
    // valid UTF-8 whose text is Latin-1, as in most paths with accents.
    Latin1,
    // Anything else: needs the full check.
    Other,
};

inline bool allAscii(const unsigned char *pos)
{
    quint64 eight;
    std::memcpy(&eight, pos, sizeof eight);
    return (eight & 0x8080808080808080ULL) == 0;
}

// Where the first byte beyond ASCII lies, or end. Most lines are ASCII
// through and through, so this runs over almost every byte of a playlist.
const unsigned char *firstBeyondAscii(const unsigned char *pos, const unsigned char *end)
{
#ifdef __SSE2__
    for (; end - pos >= 16; pos += 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pos)));
        if (high)
            return pos + qCountTrailingZeroBits(unsigned(high));
    }
#endif
    for (; end - pos >= 8 && allAscii(pos); pos += 8) {
    }
    while (pos < end && *pos < 0x80)
        ++pos;
    return pos;
}

// Which kind of UTF-8 line is; for Utf8Kind::Latin1 its text is decoded
// into out, one byte per character, up to outEnd. Each byte is looked at
// once, eight at a time where they are ASCII.
Utf8Kind decodeLatin1Utf8(QByteArrayView line, char *out, char *&outEnd)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(line.data());
    const auto *const end = begin + line.size();
    const unsigned char *pos = firstBeyondAscii(begin, end);
    if (pos == end)
        return Utf8Kind::Ascii;
    std::memcpy(out, begin, size_t(pos - begin));
    out += pos - begin;
    while (pos < end) {
        if (end - pos >= 8 && allAscii(pos)) {
            std::memcpy(out, pos, 8);
            out += 8;
            pos += 8;
            continue;
        }
        const unsigned char byte = *pos;
        if (byte < 0x80) {
            *out++ = char(byte);
            ++pos;
        } else if ((byte == 0xC2 || byte == 0xC3) && end - pos >= 2 && (pos[1] & 0xC0) == 0x80) {
            *out++ = char((byte & 0x1F) << 6 | (pos[1] & 0x3F));
            pos += 2;
        } else {
            return Utf8Kind::Other;
        }
    }
    outEnd = out;
    return Utf8Kind::Latin1;
}

} // namespace

EntryText AnsiCodePage::decodeLine(QByteArrayView line)
{
#ifdef Q_OS_WIN
    if (!m_codePageIsUtf8) {
        // Every ANSI code page holds ASCII as it is.
        if (isAscii(line))
            return EntryText::ascii(QLatin1String(line.data(), line.size()));
        // The conversion counts in int, and a line cannot be cut between
        // the two bytes of a character; a line of more than half a gigabyte
        // is decoded as Windows-1252 instead.
        if (!fitsInt(line.size()))
            return decodeWindows1252(line);
        const int size = int(line.size());
        const int length = MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, line.data(), size, nullptr, 0);
        if (length <= 0)
            return decodeWindows1252(line);
        m_utf16.clear();
        char16_t *out = m_utf16.room(length);
        MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, line.data(), size, reinterpret_cast<wchar_t *>(out),
                            length);
        return QStringView(out, length);
    }
#endif
    return decodeUtf8Line(line);
}

EntryText AnsiCodePage::decodeLine(QByteArrayView line, LineBytes kind)
{
    if (kind == LineBytes::Ascii)
        return EntryText::ascii(QLatin1String(line.data(), line.size()));
#ifdef Q_OS_WIN
    if (!m_codePageIsUtf8)
        return decodeLine(line);
#endif
    return decodeUtf8Line(line, kind);
}

EntryText AnsiCodePage::decodeUtf8Line(QByteArrayView line, LineBytes kind)
{
    switch (kind) {
    case LineBytes::Ascii:
        return EntryText::ascii(QLatin1String(line.data(), line.size()));
    case LineBytes::Other:
        return decodeWindows1252(line);
    case LineBytes::Utf8:
        break;
    }
    return decodeUtf8Line(line);
}

EntryText AnsiCodePage::decodeUtf8Line(QByteArrayView line)
{
    m_latin1.clear();
    char *const latin1 = m_latin1.room(line.size());
    char *latin1End = latin1;
    switch (decodeLatin1Utf8(line, latin1, latin1End)) {
    case Utf8Kind::Ascii:
        return EntryText::ascii(QLatin1String(line.data(), line.size()));
    case Utf8Kind::Latin1:
        return QLatin1String(latin1, latin1End - latin1);
    case Utf8Kind::Other:
        break;
    }
    // Checked first: decoding bytes that are not UTF-8 is slow, and such a
    // line is not decoded as UTF-8 anyway.
    if (!line.isValidUtf8())
        return decodeWindows1252(line);
    // The decoder keeps a byte-order mark at the start of a line as the
    // character it is.
    m_utf8Decoder.resetState();
    m_utf16.clear();
    auto *out = reinterpret_cast<QChar *>(m_utf16.room(m_utf8Decoder.requiredSpace(line.size())));
    const QChar *end = m_utf8Decoder.appendToBuffer(out, line);
    return QStringView(out, end - out);
}

EntryText AnsiCodePage::decodeWindows1252(QByteArrayView line)
{
    if (Windows1252::isLatin1(line))
        return QLatin1String(line.data(), line.size());
    m_utf16.clear();
    char16_t *out = m_utf16.room(line.size());
    return QStringView(out, Windows1252::decode(line, out) - out);
}

char *AnsiCodePage::encode(QStringView text, char *out)
{
#ifdef Q_OS_WIN
    if (!m_codePageIsUtf8)
        return encodeCodePage(text, out);
#endif
    return encodeUtf8(text, out);
}

char *AnsiCodePage::encodeUtf8Text(EntryText text, char *out)
{
    if (!isUtf8())
        return encode(QStringView(text.toString()), out);
    const QByteArrayView bytes = text.utf8();
    std::memcpy(out, bytes.data(), size_t(bytes.size()));
    return out + bytes.size();
}

char *AnsiCodePage::encode(QLatin1String text, char *out)
{
#ifdef Q_OS_WIN
    if (!m_codePageIsUtf8) {
        m_utf16.clear();
        char16_t *wide = m_utf16.room(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            wide[i] = static_cast<unsigned char>(text.data()[i]);
        return encodeCodePage(QStringView(wide, text.size()), out);
    }
#endif
    return encodeUtf8(text, out);
}

// Written out rather than left to QStringEncoder, which is slower here and
// writes half a character as U+FFFD rather than "?". With a scan for such
// halves in front of it, the encoder took 5.8 ms of CPU (4.9 - 6.2) to write
// a plain list of 32767 entries with an en dash in each, against 4.1 ms
// (3.8 - 4.5) for this loop: medians of three runs of bench_playlist_formats
// ("write plain list beyond Latin-1"), Release build.
char *AnsiCodePage::encodeUtf8(QStringView text, char *out)
{
    const char16_t *pos = text.utf16();
    const char16_t *const end = pos + text.size();
    while (pos < end) {
        // Entries are mostly ASCII: several characters at a time while they
        // are.
#ifdef __SSE2__
        const __m128i notAscii = _mm_set1_epi16(short(0xFF80));
        while (end - pos >= 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pos));
            const __m128i high = _mm_and_si128(eight, notAscii);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(eight, eight));
            out += 8;
            pos += 8;
        }
#endif
        while (end - pos >= 4) {
            quint64 four;
            std::memcpy(&four, pos, sizeof four);
            if (four & 0xFF80FF80FF80FF80ULL)
                break;
            out[0] = char(pos[0]);
            out[1] = char(pos[1]);
            out[2] = char(pos[2]);
            out[3] = char(pos[3]);
            out += 4;
            pos += 4;
        }
        if (pos == end)
            break;
        const char32_t c = *pos++;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && pos < end && QChar::isLowSurrogate(*pos)) {
            const char32_t u = QChar::surrogateToUcs4(char16_t(c), *pos++);
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            // Half a character has no UTF-8 form.
            *out++ = '?';
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

char *AnsiCodePage::encodeUtf8(QLatin1String text, char *out)
{
    const auto *pos = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = pos + text.size();
#ifdef __SSE2__
    // Sixteen bytes are copied as they are, then looked at: most lines are
    // ASCII through and through, and are copied in one pass. The room out
    // has, three bytes for each one still to come, takes the sixteen.
    while (end - pos >= 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pos));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), sixteen);
        const int high = _mm_movemask_epi8(sixteen);
        if (!high) {
            pos += 16;
            out += 16;
            continue;
        }
        const int ascii = int(qCountTrailingZeroBits(unsigned(high)));
        pos += ascii;
        out += ascii;
        const unsigned char c = *pos++;
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    }
#endif
    // The rest of a line, and the short lines ("#" lines, a number), eight
    // bytes at a time while they are ASCII.
    while (end - pos >= 8) {
        quint64 eight;
        std::memcpy(&eight, pos, sizeof eight);
        if (eight & 0x8080808080808080ULL)
            break;
        std::memcpy(out, &eight, sizeof eight);
        pos += 8;
        out += 8;
    }
    while (pos < end) {
        const unsigned char c = *pos++;
        if (c < 0x80) {
            *out++ = char(c);
        } else {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

#ifdef Q_OS_WIN
char *AnsiCodePage::encodeCodePage(QStringView text, char *out)
{
    QString replaced;
    if (hasLoneSurrogate(text))
        replaced = withLoneSurrogatesReplaced(text);
    const QStringView whole = replaced.isNull() ? text : QStringView(replaced);
    // The conversion counts in int, so a very long text goes in slices,
    // never splitting a surrogate pair.
    constexpr qsizetype kSlice = 1 << 20;
    for (qsizetype pos = 0; pos < whole.size();) {
        qsizetype size = std::min(kSlice, whole.size() - pos);
        if (pos + size < whole.size() && whole.at(pos + size - 1).isHighSurrogate())
            --size;
        const auto *wide = reinterpret_cast<const wchar_t *>(whole.utf16() + pos);
        const int wideSize = int(size);
        const int room = int(maxEncodedSize(size));
        // No "best fit": a character the code page lacks becomes "?", never a
        // look-alike that would name another file.
        int written = WideCharToMultiByte(m_codePage, WC_NO_BEST_FIT_CHARS, wide, wideSize, out, room, "?", nullptr);
        if (written <= 0) // a code page that does not take the flag
            written = WideCharToMultiByte(m_codePage, 0, wide, wideSize, out, room, "?", nullptr);
        if (written <= 0) {
            std::fill_n(out, wideSize, '?');
            written = wideSize;
        }
        out += written;
        pos += size;
    }
    return out;
}
#endif
