#include "commands/NaturalOrder.h"

namespace {

// The characters of a text in either form. Each form gets a compare of its
// own, so the loop over the characters of two Latin-1 paths, the usual case,
// has no branch on the form.
struct Latin1Chars {
    const char *data;
    qsizetype size;
    char16_t operator[](qsizetype i) const { return char16_t(uchar(data[i])); }
};

struct Utf16Chars {
    const char16_t *data;
    qsizetype size;
    char16_t operator[](qsizetype i) const { return data[i]; }
};

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline char16_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return QChar(c).toCaseFolded().unicode();
}

template <typename A, typename B>
int compareChars(const A &a, const B &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size && j < b.size) {
        const char16_t ca = a[i];
        const char16_t cb = b[j];
        if (isDigit(ca) && isDigit(cb)) {
            // Numbers of any length: without their leading zeros, the longer
            // is the larger, and of two as long the first digit that differs
            // decides.
            while (i < a.size && a[i] == u'0')
                ++i;
            while (j < b.size && b[j] == u'0')
                ++j;
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size && isDigit(a[endA]))
                ++endA;
            while (endB < b.size && isDigit(b[endB]))
                ++endB;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            }
            j = endB;
            continue;
        }
        if (ca != cb) {
            const char16_t fa = folded(ca);
            const char16_t fb = folded(cb);
            if (fa != fb)
                return fa < fb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size)
        return 1;
    return j < b.size ? -1 : 0;
}

Latin1Chars latin1Chars(EntryText text)
{
    return {text.latin1().data(), text.size()};
}

Utf16Chars utf16Chars(EntryText text)
{
    return {text.utf16().utf16(), text.size()};
}

} // namespace

int naturalCompare(EntryText a, EntryText b)
{
    // Text kept in UTF-8 is compared decoded; the sorts decode their keys
    // once beforehand, so this is only for a compare on its own.
    if (a.isUtf8() || b.isUtf8()) {
        const QString decodedA = a.isUtf8() ? a.toString() : QString();
        const QString decodedB = b.isUtf8() ? b.toString() : QString();
        return naturalCompare(a.isUtf8() ? EntryText(decodedA) : a, b.isUtf8() ? EntryText(decodedB) : b);
    }
    if (a.isLatin1())
        return b.isLatin1() ? compareChars(latin1Chars(a), latin1Chars(b)) : compareChars(latin1Chars(a), utf16Chars(b));
    return b.isLatin1() ? compareChars(utf16Chars(a), latin1Chars(b)) : compareChars(utf16Chars(a), utf16Chars(b));
}
