#pragma once

#include "formats/PlaylistEntries.h"

#include <QByteArrayView>

#include <algorithm>
#include <limits>

// Lengths as playlists write them: seconds, "-1" when not known, a decimal
// fraction allowed. They are kept as whole milliseconds, so any length
// written from one reads back as the same one.

// Reads the length at pos in text (s, its n units) and moves pos past it.
// A missing number, or any negative one, is a length not known; a longer
// one than an int of milliseconds holds is cut to the longest.
template <typename Char>
qint32 parseEntryLength(const Char *s, qsizetype n, qsizetype &pos)
{
    constexpr qint64 kLongest = std::numeric_limits<qint32>::max();
    bool negative = false;
    if (pos < n && s[pos] == Char('-')) {
        negative = true;
        ++pos;
    }
    bool digits = false;
    qint64 ms = 0;
    for (; pos < n && s[pos] >= Char('0') && s[pos] <= Char('9'); ++pos) {
        digits = true;
        ms = std::min(kLongest + 1, ms * 10 + qint64(s[pos] - Char('0')) * 1000);
    }
    if (pos < n && s[pos] == Char('.')) {
        ++pos;
        qint64 scale = 100;
        for (; pos < n && s[pos] >= Char('0') && s[pos] <= Char('9'); ++pos) {
            digits = true;
            ms += qint64(s[pos] - Char('0')) * scale;
            scale /= 10;
        }
    }
    if (!digits || negative)
        return kUnknownLength;
    return qint32(std::min(ms, kLongest));
}

inline qint32 parseEntryLength(EntryText text, qsizetype &pos)
{
    if (text.isLatin1())
        return parseEntryLength(text.latin1().data(), text.size(), pos);
    if (text.isUtf8()) {
        const QString decoded = text.toString();
        return parseEntryLength(decoded.utf16(), decoded.size(), pos);
    }
    return parseEntryLength(text.utf16().utf16(), text.size(), pos);
}

// The length as written: whole seconds, or seconds with as many decimals
// as the milliseconds need; "-1" when not known. Writer is any with
// appendNumber() and appendAscii().
template <typename Writer>
void writeEntryLength(Writer &out, qint32 lengthMs)
{
    if (lengthMs < 0) {
        out.appendAscii("-1");
        return;
    }
    out.appendNumber(lengthMs / 1000);
    int fraction = lengthMs % 1000;
    if (fraction == 0)
        return;
    char digits[5] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10), 0};
    int size = 4;
    while (digits[size - 1] == '0')
        --size;
    out.appendAscii(QByteArrayView(digits, size));
}
