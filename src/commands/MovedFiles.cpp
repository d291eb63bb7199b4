/*
 * Indexes the files under a folder by name, then works out new texts for playlist entries whose
 * files are missing. The walk fills the index once; after that it is only read, so one index
 * serves a whole list of entries. Files of one name are linked through their places in a single
 * array, and the hashes hold just the ends of each chain. Candidates for an entry are ranked by
 * the trailing folders they share with it: a single best one becomes a rewrite, while a tie or no
 * candidate is merely counted. The list itself is not changed here.
 */
#include "commands/MovedFiles.h"

#include "commands/EntryFiles.h"
#include "platform/FolderTree.h"

#include <QDir>
#include <QUrl>

namespace {

// The parts of a path, with "." gone and ".." taking the part before it
// away. Both "/" and "\" part it: an entry from another system's playlist
// names its folders either way.
QStringList partsOf(const QString &path)
{
    QStringList parts;
    qsizetype start = 0;
    // Runs one past the last character, so the final part is closed as though a separator followed
    // it. "a/./b\..\c.mp3" gives "a", "c.mp3".
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != QLatin1Char('/') && path.at(i) != QLatin1Char('\\'))
            continue;
        const QStringView part = QStringView(path).sliced(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." with nothing before it is dropped.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part.toString();
    }
    return parts;
}

// How many of the folders that hold the entry's file, counted from the file
// up, the candidate's folders match.
int matchingLastFolders(const QStringList &entryParts, const QStringList &candidateParts)
{
    int matching = 0;
    // For m/Abba/Gold/1.mp3 against n/abba/Gold/1.mp3 this starts at Gold, matches two folders and
    // stops at m against n. A bare file name starts at -1 and yields 0.
    qsizetype e = entryParts.size() - 2; // the last folder; the name is after it
    qsizetype c = candidateParts.size() - 2;
    while (e >= 0 && c >= 0 && entryParts.at(e).compare(candidateParts.at(c), Qt::CaseInsensitive) == 0) {
        ++matching;
        --e;
        --c;
    }
    return matching;
}

} // namespace

void FileNameIndex::addFile(const QString &folder, const QString &name)
{
    // Files come folder by folder, so only the last folder can be theirs.
    if (m_folders.isEmpty() || folder != m_folders.last())
        m_folders << folder;
    const int file = int(m_files.size());
    m_files.append({int(m_folders.size() - 1), name});
    // A new name gets a chain of -1, -1, so last tells whether there is a file to link from.
    // Appending at the tail keeps listing order.
    Chain &same = m_byName[name];
    if (same.last >= 0)
        m_files[same.last].nextSameName = file;
    else
        same.first = file;
    same.last = file;
    Chain &sameFolded = m_byFoldedName[name.toCaseFolded()];
    if (sameFolded.last >= 0)
        m_files[sameFolded.last].nextSameFoldedName = file;
    else
        sameFolded.first = file;
    sameFolded.last = file;
}

std::optional<FileNameIndex> FileNameIndex::of(const QString &root, const Progress &progress)
{
    FileNameIndex index;
    const bool walked = FolderTree::walk(
        root, [&index](const QString &folder, const QString &name) { index.addFile(folder, name); }, progress);
    if (!walked)
        return std::nullopt;
    return index;
}

QStringList FileNameIndex::pathsNamed(const QString &name) const
{
    // An unknown name yields a default chain, whose -1 ends the loop below before it starts.
    int file = m_byName.value(name).first;
    const bool exact = file >= 0;
    if (!exact)
        file = m_byFoldedName.value(name.toCaseFolded()).first;
    QStringList paths;
    // The links followed must belong to the hash that gave the first file; the folded links would
    // mix other spellings into an exact match.
    for (; file >= 0; file = exact ? m_files.at(file).nextSameName : m_files.at(file).nextSameFoldedName) {
        const QString &folder = m_folders.at(m_files.at(file).folder);
        paths << (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + m_files.at(file).name;
    }
    return paths;
}

std::optional<MovedFiles> findMovedFiles(const EntryTexts &entries, const QString &baseFolder,
                                         const FileNameIndex &index, const RepairProgress &progress)
{
    EntryFiles files(baseFolder);
    MovedFiles moved;
    for (int row = 0; row < entries.count(); ++row) {
        // Stopping discards the rewrites gathered so far, so the caller never gets a partial
        // result.
        if (progress && row % kRepairProgressEntries == 0 && row > 0 && !progress(row))
            return std::nullopt;
        const EntryFile file = files.resolve(entries.at(row));
        if (file.kind != EntryFile::Kind::Missing)
            continue;
        const QStringList entryParts = partsOf(file.path);
        // An entry that ends in a separator (or is empty) names a folder, if
        // anything, and no file to look for.
        const bool namesFile = !entryParts.isEmpty() && !file.path.endsWith(QLatin1Char('/'))
                               && !file.path.endsWith(QLatin1Char('\\'));
        const QStringList candidates = namesFile ? index.pathsNamed(entryParts.last()) : QStringList();
        if (candidates.isEmpty()) {
            ++moved.notFound;
            continue;
        }
        QString best;
        // Below any real count, so a candidate sharing no folder can still win when it is alone.
        // Counts of 1, 1, 2 set the tie and then clear it, and the third wins.
        int bestMatching = -1;
        bool tie = false;
        for (const QString &candidate : candidates) {
            const int matching = matchingLastFolders(entryParts, partsOf(candidate));
            if (matching > bestMatching) {
                best = candidate;
                bestMatching = matching;
                tie = false;
            } else if (matching == bestMatching) {
                tie = true;
            }
        }
        if (tie) {
            ++moved.tied;
            continue;
        }

        EntryFile found;
        found.kind = EntryFile::Kind::Present;
        found.path = best;
        found.identity = FileIdentity::of(best);
        std::optional<QString> text;
        // The forms are tried in order, each only while text is still empty, so a relative entry
        // without a relative path falls through to a URL or a native absolute path.
        if (file.relative)
            text = files.relativePath(baseFolder, found);
        if (!text && file.fileUrl)
            text = QUrl::fromLocalFile(best).toString(QUrl::FullyEncoded);
        if (!text)
            text = QDir::toNativeSeparators(best);
        moved.rewrites.append({row, std::move(*text)});
    }
    return moved;
}
