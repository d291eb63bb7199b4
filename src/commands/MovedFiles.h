#pragma once

#include "commands/EntryTexts.h"
#include "commands/PlaylistRepair.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// The plain files under one folder, by name: listed once, then asked for
// the files of a given name as often as there are missing entries.
class FileNameIndex {
public:
    // Told now and then how many names have been looked at; returning false
    // stops the listing.
    using Progress = std::function<bool(qint64 namesLookedAt)>;

    // Lists root and every folder below it (see FolderTree for what is
    // passed over). Returns nothing when progress asked to stop.
    static std::optional<FileNameIndex> of(const QString &root, const Progress &progress = {});

    int fileCount() const { return int(m_files.size()); }

    // The paths of the files named name: those spelled exactly so, or, only
    // when there are none, those whose names differ from it in case alone.
    // In the order the folders were listed.
    QStringList pathsNamed(const QString &name) const;

private:
    struct File {
        int folder;
        QString name;
        // The next file of the same name, and of the same name but for
        // case, in listing order; -1 after the last.
        int nextSameName = -1;
        int nextSameFoldedName = -1;
    };
    // The first and the last file of one name.
    struct Chain {
        int first = -1;
        int last = -1;
    };
    void addFile(const QString &folder, const QString &name);

    QStringList m_folders;
    QVector<File> m_files;
    QHash<QString, Chain> m_byName;
    QHash<QString, Chain> m_byFoldedName;
};

// What Find Moved Files would do.
struct MovedFiles {
    // Missing entries pointed at the one file that fits them best.
    QVector<EntryRewrite> rewrites;
    // Missing entries with several files that fit them equally well, left
    // as they are.
    int tied = 0;
    // Missing entries with no file of their name under the folder.
    int notFound = 0;
};

// For each missing entry (see missingRows), the files of its name in the
// index. One: the entry is pointed at it. Several: the one whose folders
// match most of the entry's last folders, counted from the file up (album,
// then artist), wins, and a tie leaves the entry alone. A relative entry
// stays relative to the base folder where a relative path exists; any
// other is written absolute, a file: URL as a file: URL.
std::optional<MovedFiles> findMovedFiles(const EntryTexts &entries, const QString &baseFolder,
                                         const FileNameIndex &index, const RepairProgress &progress = {});
