#pragma once

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QString>
#include <QStringList>

#include "formats/PlaylistEntries.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistFormat.h"
#include "formats/PlsFormat.h"

#include <cstdint>

// Entries such as a large music collection gives: full paths of about 80
// characters, in folders by artist and album, a few with letters beyond
// ASCII. Always the same list for the same count.
inline QStringList realisticPlaylistEntries(int count)
{
    static const char *const kArtists[] = {
        "The Beatles", "Miles Davis", "Sigur R\xC3\xB3s", "Bj\xC3\xB6rk", "Mot\xC3\xB6rhead", "Daft Punk",
        "Johann Sebastian Bach", "Nina Simone", "Radiohead", "Caetano Veloso", "Fleetwood Mac", "Beyonc\xC3\xA9",
        "Ludovico Einaudi", "Kraftwerk", "Ella Fitzgerald", "Arctic Monkeys",
    };
    static const char *const kWords[] = {
        "Night", "Blue", "River", "Light", "Heart", "Song", "Dream", "Road", "Summer", "Fire", "Rain",
        "Garden", "Silver", "Morning", "Echo", "Shadow", "Golden", "Ocean", "Wild", "Home",
    };
    static const char *const kExtensions[] = {"mp3", "flac", "ogg", "m4a", "wav", "wma"};

    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };

    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString artist = QString::fromUtf8(kArtists[next(std::size(kArtists))]);
        const QString album = QStringLiteral("%1 %2").arg(QLatin1String(kWords[next(std::size(kWords))]),
                                                          QLatin1String(kWords[next(std::size(kWords))]));
        const QString title = QStringLiteral("%1 of the %2").arg(QLatin1String(kWords[next(std::size(kWords))]),
                                                                 QLatin1String(kWords[next(std::size(kWords))]));
        entries << QStringLiteral("/home/listener/Music/%1/%2 - %3/%4 - %5.%6")
                       .arg(artist)
                       .arg(1960 + next(60))
                       .arg(album)
                       .arg(1 + next(20), 2, 10, QLatin1Char('0'))
                       .arg(title, QLatin1String(kExtensions[next(std::size(kExtensions))]));
    }
    return entries;
}

// Where the sample files go: a folder in memory where there is one, so that
// the disk's own delays, which no code of ours can change, stay out of the
// figures and the comparison with the baselines.
inline QString benchmarkFolder()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString folder = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return folder + QStringLiteral("/quorvale-bench-XXXXXX");
}

// The realistic sample entries over and over, as many as asked for, without
// a string of each.
class RepeatedEntries : public PlaylistEntrySource {
public:
    RepeatedEntries(const QStringList &sample, int count) : m_sample(sample), m_count(count) {}
    int entryCount() const override { return m_count; }
    EntryText entryText(int index) const override { return m_sample.at(index % m_sample.size()); }

private:
    const QStringList &m_sample;
    int m_count;
};

// Writes a playlist of count realistic entries (the first 32767 repeated
// beyond that) at path in format; false when it could not be written.
// The format a child process is told by name: "pls", or else the plain list.
inline const PlaylistFormat &formatNamed(const QString &name)
{
    static const PlainListFormat plainList;
    static const PlsFormat pls;
    if (name == QLatin1String("pls"))
        return pls;
    return plainList;
}

inline bool writeSamplePlaylist(const QString &path, const PlaylistFormat &format, int count)
{
    const QStringList sample = realisticPlaylistEntries(qMin(count, 32767));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && format.write(file, RepeatedEntries(sample, count)) && file.flush();
}

// The realistic entries with what a player that writes extended playlists
// gives each: its title ("Artist - Title", from the path) and a length of a
// few minutes.
inline PlaylistEntryStrings titledPlaylistEntries(int count)
{
    PlaylistEntryStrings titled(realisticPlaylistEntries(count));
    titled.details.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString &path = titled.entries.at(i);
        const QStringList folders = path.split(QLatin1Char('/'));
        const QString name = QFileInfo(path).completeBaseName();
        PlaylistEntryStrings::Details details;
        details.title = folders.value(folders.size() - 3) + QStringLiteral(" - ") + name.mid(name.indexOf(QLatin1String(" - ")) + 3);
        details.lengthMs = (120 + i % 300) * 1000;
        titled.details.append(details);
    }
    return titled;
}

// Writes an extended plain list of count titled entries at path.
inline bool writeTitledSamplePlaylist(const QString &path, int count)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && formatNamed(QStringLiteral("plain")).write(file, titledPlaylistEntries(count))
           && file.flush();
}
