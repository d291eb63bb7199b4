#pragma once

#include <QByteArray>

#include <cstring>

// The baselines' split: the lines of the bytes, cut at CR LF and lone CR as
// the writers end them, with nothing looked at but the line ends. Returns
// the number of lines and adds their bytes, line ends left out, to lineBytes.
inline qsizetype splitLines(const QByteArray &bytes, qsizetype &lineBytes)
{
    const char *pos = bytes.constData();
    const char *const end = pos + bytes.size();
    qsizetype lines = 0;
    while (pos < end) {
        const auto *cr = static_cast<const char *>(std::memchr(pos, '\r', size_t(end - pos)));
        const char *lineEnd = cr ? cr : end;
        ++lines;
        lineBytes += lineEnd - pos;
        pos = lineEnd + 1;
        if (cr && pos < end && *pos == '\n')
            ++pos;
    }
    return lines;
}
