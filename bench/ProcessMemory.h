#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The process's own memory, for the benchmarks that watch it grow.

// Resident set in KB, from /proc/self/status; 0 where there is none.
inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Bytes the allocator has handed out and not had back, in KB: this grows
// only with what is kept, while the resident set also holds freed memory
// the allocator has not returned.
inline long heapInUseKb()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
#else
    return 0;
#endif
}
