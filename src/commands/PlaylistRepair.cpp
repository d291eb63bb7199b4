/*
 * Works out which rows to drop or which texts to rewrite by one walk over the entries, leaving the
 * list itself untouched. The shared walk resolves an entry's text against one folder and hands the
 * result to a lambda, which picks by the kind of file found and collects rows or rewrites. The
 * results therefore come out in ascending row order. An empty result means there is nothing to do,
 * while nullopt means the user stopped the work, and whatever was collected until then is dropped.
 */
#include "commands/PlaylistRepair.h"

#include "commands/EntryFiles.h"
#include "platform/FileIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Calls each(row, file) for every entry in order; false when progress
// asked to stop.
template <typename Each>
bool forEachEntry(const EntryTexts &entries, EntryFiles &files, const RepairProgress &progress, Each each)
{
    for (int row = 0; row < entries.count(); ++row) {
        // The first report comes at row 4096, when rows 0 to 4095 are done, so a list of 4096
        // entries or fewer is never reported and cannot be stopped. An empty progress function is
        // tested first, since calling one would throw.
        if (progress && row % kRepairProgressEntries == 0 && row > 0 && !progress(row))
            return false;
        const EntryText text = entries.at(row);
        each(row, text, files.resolve(text));
    }
    return true;
}

} // namespace

std::optional<QVector<int>> missingRows(const EntryTexts &entries, const QString &baseFolder,
                                        const RepairProgress &progress)
{
    EntryFiles files(baseFolder);
    QVector<int> rows;
    const bool done = forEachEntry(entries, files, progress, [&](int row, EntryText, const EntryFile &file) {
        if (file.kind == EntryFile::Kind::Missing)
            rows << row;
    });
    return done ? std::optional(rows) : std::nullopt;
}

std::optional<QVector<int>> duplicateRows(const EntryTexts &entries, const QString &baseFolder,
                                          const RepairProgress &progress)
{
    EntryFiles files(baseFolder);
    // One set per kind, because the kinds are compared by different keys; an entry can only repeat
    // one of its own kind. The first of its key is remembered and later ones are listed: A, B, A,
    // A gives rows 2 and 3.
    QSet<FileIdentity> present;
    QSet<QPair<FileIdentity, QString>> missing;
    QSet<QString> urls;
    QVector<int> rows;
    const bool done = forEachEntry(entries, files, progress, [&](int row, EntryText text, const EntryFile &file) {
        bool seen = false;
        switch (file.kind) {
        case EntryFile::Kind::Present:
            seen = present.contains(file.identity);
            if (!seen)
                present.insert(file.identity);
            break;
        case EntryFile::Kind::Missing: {
            auto key = files.missingFileKey(file);
            seen = missing.contains(key);
            if (!seen)
                missing.insert(std::move(key));
            break;
        }
        case EntryFile::Kind::NotLocal: {
            // Compared as written, so two spellings of one address count as different entries.
            QString url = text.toString();
            seen = urls.contains(url);
            if (!seen)
                urls.insert(std::move(url));
            break;
        }
        }
        if (seen)
            rows << row;
    });
    return done ? std::optional(rows) : std::nullopt;
}

std::optional<QVector<EntryRewrite>> pathsMadeRelative(const EntryTexts &entries, const QString &baseFolder,
                                                       const RepairProgress &progress)
{
    EntryFiles files(baseFolder);
    QVector<EntryRewrite> rewrites;
    const bool done = forEachEntry(entries, files, progress, [&](int row, EntryText text, const EntryFile &file) {
        if (file.kind != EntryFile::Kind::Present)
            return;
        std::optional<QString> relative = files.relativePath(baseFolder, file);
        // An entry with no relative path from the base folder keeps its text, and one already
        // written this way is not listed.
        if (relative && EntryText(*relative) != text)
            rewrites.append({row, std::move(*relative)});
    });
    return done ? std::optional(rewrites) : std::nullopt;
}

std::optional<QVector<EntryRewrite>> pathsMadeAbsolute(const EntryTexts &entries, const QString &baseFolder,
                                                       const RepairProgress &progress)
{
    EntryFiles files(baseFolder);
    QVector<EntryRewrite> rewrites;
    const bool done = forEachEntry(entries, files, progress, [&](int row, EntryText, const EntryFile &file) {
        // The kind is not looked at, so a relative entry whose file is missing is rewritten too.
        if (file.relative)
            rewrites.append({row, QDir::toNativeSeparators(files.absolutePath(file))});
    });
    return done ? std::optional(rewrites) : std::nullopt;
}

std::optional<QVector<EntryRewrite>> entriesRebased(const EntryTexts &entries, const QString &oldFolder,
                                                    const QString &newFolder, const RepairProgress &progress)
{
    QVector<EntryRewrite> rewrites;
    // The same folder, even under two spellings, needs no rewrites: the result is an empty list,
    // not nullopt, which a save would take as cancelled.
    if (oldFolder == newFolder || FileIdentity::of(oldFolder) == FileIdentity::of(newFolder))
        return rewrites;
    // Entries are resolved from the folder they were read from; only the new text is worked out
    // from newFolder.
    EntryFiles files(oldFolder);
    const bool done = forEachEntry(entries, files, progress, [&](int row, EntryText text, const EntryFile &file) {
        if (!file.relative || file.kind != EntryFile::Kind::Present)
            return;
        std::optional<QString> relative = files.relativePath(newFolder, file);
        QString rebased = relative ? std::move(*relative) : QDir::toNativeSeparators(files.absolutePath(file));
        if (EntryText(rebased) != text)
            rewrites.append({row, std::move(rebased)});
    });
    return done ? std::optional(rewrites) : std::nullopt;
}
