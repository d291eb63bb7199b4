#pragma once

#include "commands/EntryTexts.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// What the repairs of a playlist would change, worked out from the entries'
// texts and the playlist's folder (the folder relative entries are taken
// from, see EntryFiles). Nothing is changed here: the caller applies the
// result as one step the user can undo.
//
// Each looks at every entry once, with hashing where entries are compared,
// so time grows linearly with the list; on the file system it costs about one
// lookup per entry.

// One entry's new text.
struct EntryRewrite {
    int row = -1;
    QString text;

    friend bool operator==(const EntryRewrite &a, const EntryRewrite &b)
    {
        return a.row == b.row && a.text == b.text;
    }
};

// Told, every kRepairProgressEntries entries, how many have been looked at.
// Returning false stops the work, which then gives nothing.
using RepairProgress = std::function<bool(qint64 entriesDone)>;
constexpr qint64 kRepairProgressEntries = 4096;

// The rows, in order, of the local entries that name nothing that exists.
// URLs of other schemes than file: are never missing.
std::optional<QVector<int>> missingRows(const EntryTexts &entries, const QString &baseFolder,
                                        const RepairProgress &progress = {});

// The rows, in order, of the entries that name the same file as an entry
// above them, however either is written (relative or absolute, "./", "//",
// "..", through links, a file: URL). Of missing files, those with the same
// path through the real folders; of other URLs, those with the same text.
std::optional<QVector<int>> duplicateRows(const EntryTexts &entries, const QString &baseFolder,
                                          const RepairProgress &progress = {});

// Every entry that names something that exists, written as a path from the
// base folder where one exists. Only entries whose text changes are listed.
std::optional<QVector<EntryRewrite>> pathsMadeRelative(const EntryTexts &entries, const QString &baseFolder,
                                                       const RepairProgress &progress = {});

// Every relative entry written as the absolute path it names. Only entries
// whose text changes are listed.
std::optional<QVector<EntryRewrite>> pathsMadeAbsolute(const EntryTexts &entries, const QString &baseFolder,
                                                       const RepairProgress &progress = {});

// The playlist is to be written into newFolder, having been read from
// oldFolder: every relative entry that names something from oldFolder, named
// from newFolder (relative still, or absolute where no relative path
// exists). Entries that name nothing stay as they are.
std::optional<QVector<EntryRewrite>> entriesRebased(const EntryTexts &entries, const QString &oldFolder,
                                                    const QString &newFolder, const RepairProgress &progress = {});
