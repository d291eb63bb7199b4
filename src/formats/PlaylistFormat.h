#pragma once

#include "formats/PlaylistReading.h"

#include <QString>

class AnsiCodePage;
class EntryText;
class PlaylistEntrySink;
class PlaylistEntrySource;
class QIODevice;
struct PlaylistLine;

// One of the two playlist file formats: its reader and its writer, over any
// device, with no knowledge of the window.
class PlaylistFormat {
public:
    virtual ~PlaylistFormat() = default;

    // Appends the entries of the file on device to entries, in file order.
    // Ends early when the device fails, when memory runs out (with the
    // reason "Not enough memory") or when progress, if given, returns false;
    // the entries found before that have been appended, and the sink has
    // been left whole.
    PlaylistReadResult read(QIODevice &device, PlaylistEntrySink &entries,
                            const PlaylistReadProgress &progress = {}) const;
    // Writes every entry to device. Returns false when a write failed.
    virtual bool write(QIODevice &device, const PlaylistEntrySource &entries) const = 0;

    // The format for a path: the pls format when its last three characters
    // are exactly "pls" (letter case included), else the plain list format.
    // Neither the content nor anything else of the file plays a part, so
    // saving under another name can change the format.
    static const PlaylistFormat &forPath(const QString &path);
    static bool isPlsPath(const QString &path);

protected:
    // Appends the entry that one line of the file gives, if any.
    virtual void readLine(const PlaylistLine &line, AnsiCodePage &codePage, PlaylistEntrySink &entries) const = 0;
    // The text of a line, or of a part of its bytes, decoded by the rule the
    // start of the file chose.
    static EntryText textOf(const PlaylistLine &line, QByteArrayView bytes, AnsiCodePage &codePage);
};
