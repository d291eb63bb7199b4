#include "platform/WildcardMatch.h"

#include <QString>

namespace {

inline QChar upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - (u'a' - u'A')));
    return u < 0x80 ? c : c.toUpper();
}

inline bool sameLetter(QChar a, QChar b)
{
    return a == b || upper(a) == upper(b);
}

// Star matching with one back-up point: when a later "*" is met, the earlier
// one never needs to stretch again, so the cost stays
// O(pattern length x name length) at worst and linear in the usual case.
bool matchWhole(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesWildcard(QStringView pattern, QStringView name)
{
    if (pattern.isEmpty())
        return false;
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    if (matchWhole(pattern, name))
        return true;
    if (pattern.endsWith(QLatin1String(".*")))
        return matchWhole(pattern.chopped(2), name);
    return false;
}
