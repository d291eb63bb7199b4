#include "formats/EntryText.h"

#include <cstring>

namespace {

// How many bytes the character whose first byte is lead takes.
inline qsizetype sequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The character at pos, whose length is n (see sequenceLength()).
inline char32_t decodeAt(const unsigned char *pos, qsizetype n)
{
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
    // of four (0xF0 and above) one more. Written so that the compiler can
    // count many bytes at a time.
    const unsigned char *bytes = bytesOf(validUtf8);
    qsizetype units = 0;
    for (qsizetype i = 0; i < validUtf8.size(); ++i)
        units += ((bytes[i] & 0xC0) != 0x80) + (bytes[i] >= 0xF0);
    return units;
}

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
    for (;;) {
        const qsizetype n = sequenceLength(bytes[at]);
        const qsizetype width = n == 4 ? 2 : 1;
        if (i < units + width) {
            const char32_t c = decodeAt(bytes + at, n);
            if (width == 1)
                return QChar(char16_t(c));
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
        return utf16Size(bytes.first(static_cast<const char *>(found) - bytes.data()));
    }
    for (qsizetype i = 0; i < m_size; ++i) {
        if (utf8UnitAt(i) == c)
            return i;
    }
    return -1;
}

QString EntryText::utf8ToString() const
{
    QString text(m_size, Qt::Uninitialized);
    decodeUtf8(utf8(), reinterpret_cast<char16_t *>(text.data()));
    return text;
}

bool EntryText::sameUnits(EntryText a, EntryText b)
{
    if (!a.isUtf8())
        std::swap(a, b);
    Q_ASSERT(a.isUtf8() && !b.isUtf8() && a.m_size == b.m_size);
    const unsigned char *pos = bytesOf(a.utf8());
    const unsigned char *const end = pos + a.m_bytes;
    qsizetype k = 0;
    while (pos < end) {
        const qsizetype n = sequenceLength(*pos);
        const char32_t c = decodeAt(pos, n);
        pos += n;
        if (c > 0xFFFF) {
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
