#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// Writes a short mono 16-bit PCM WAV file holding a square wave, for tests
// that play real media. Returns false when the file could not be written.
inline bool writeTestWav(const QString &path, int milliseconds, int periodSamples = 40)
{
    constexpr quint32 rate = 8000;
    const quint32 samples = rate * quint32(milliseconds) / 1000;
    const quint32 dataBytes = samples * 2;

    QByteArray bytes(44 + int(dataBytes), '\0');
    char *out = bytes.data();
    auto put16 = [&](int at, quint16 value) { qToLittleEndian<quint16>(value, out + at); };
    auto put32 = [&](int at, quint32 value) { qToLittleEndian<quint32>(value, out + at); };
    memcpy(out, "RIFF", 4);
    put32(4, 36 + dataBytes);
    memcpy(out + 8, "WAVEfmt ", 8);
    put32(16, 16);       // format chunk size
    put16(20, 1);        // PCM
    put16(22, 1);        // mono
    put32(24, rate);     // samples per second
    put32(28, rate * 2); // bytes per second
    put16(32, 2);        // bytes per frame
    put16(34, 16);       // bits per sample
    memcpy(out + 36, "data", 4);
    put32(40, dataBytes);
    for (quint32 i = 0; i < samples; ++i) {
        const qint16 sample = (i % quint32(periodSamples)) < quint32(periodSamples) / 2 ? 4000 : -4000;
        put16(44 + int(2 * i), quint16(sample));
    }

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
