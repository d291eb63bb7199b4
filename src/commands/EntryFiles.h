#pragma once

#include "formats/EntryText.h"
#include "platform/FileIdentity.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <optional>

// Where an entry leads on this machine.
struct EntryFile {
    enum class Kind {
        NotLocal, // a URL of another scheme than file:; never missing
        Present,  // something is there (links followed)
        Missing,  // nothing is there, or the entry is empty
    };
    Kind kind = Kind::NotLocal;
    // A path taken from the base folder ("music/a.mp3", "..\b.mp3").
    bool relative = false;
    bool fileUrl = false;
    // The absolute path the entry names, as the system is to resolve it:
    // "." and ".." are left in, since only the system knows where ".."
    // leads from a link. Empty for NotLocal.
    QString path;
    // Present only.
    FileIdentity identity;

    bool isLocal() const { return kind != Kind::NotLocal; }
};

// Resolves entries against one base folder (the playlist's), as the player
// takes them: a relative entry from that folder, a file: URL as its path,
// and, where a backslash is no separator, an entry written with backslashes
// that names nothing as written is tried with slashes.
//
// Folders it has resolved are remembered, so a long list of entries in a
// few folders costs about one system call per entry. One object per thread.
class EntryFiles {
public:
    explicit EntryFiles(QString baseFolder);

    const QString &baseFolder() const { return m_base; }

    EntryFile resolve(EntryText entry);

    // The path of a local entry with "." and ".." and doubled separators
    // taken out, naming the same file: spelled as given where the system
    // agrees, else through the folders links lead to.
    QString absolutePath(const EntryFile &file);

    // A path from folder to a present file that the system takes to the same
    // file, with this platform's separators, or nothing where no relative
    // path exists (another drive).
    std::optional<QString> relativePath(const QString &folder, const EntryFile &file);

    // For a missing entry, the same key for every spelling of the path it
    // names: the identity of its folder and its name, or, where the folder
    // is missing too, a null identity and the path as spelled, tidied.
    // (Present entries are told apart by their own identity.)
    QPair<FileIdentity, QString> missingFileKey(const EntryFile &file);

private:
    // The folder with every link resolved, or empty where there is none.
    QString canonicalFolder(const QString &folder);
    FileIdentity folderIdentity(const QString &folder);
    QString pathThroughCanonicalFolder(const QString &path);
    // Whether climbing this many folders up from folder ("folder/../..")
    // arrives where the spelling says, as it does unless a folder climbed
    // out of is a link.
    bool climbsAsSpelled(const QString &folder, int levels);
    // How many "../" a relative entry starts with, when it steps up nowhere
    // else; -1 otherwise.
    int leadingClimbs(const EntryFile &file) const;
    // From a folder to a tidy absolute path by their spelling alone, with
    // the number of folders it climbs; nothing where no relative path
    // exists.
    std::optional<QString> spelledRelativePath(const QString &folder, const QString &path, int &climbs);

    QString m_base;
    QHash<QString, QString> m_canonicalFolders;
    QHash<QString, FileIdentity> m_folderIdentities;
    QHash<QPair<QString, int>, bool> m_climbs;
    QPair<QString, QString> m_cleanFolder;
};
