// The List menu's commands, as PlaylistSession runs them: the repairs are
// worked out from the entries and the playlist's folder (PlaylistRepair,
// PlaylistOrder, MovedFiles), and each that changes the list pushes one
// edit onto the history.

#include "commands/PlaylistSession.h"

#include "commands/EntryTexts.h"
#include "commands/ListEdits.h"
#include "commands/MovedFiles.h"
#include "commands/PlaylistOrder.h"
#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/WorkProgress.h"
#include "playback/EntrySource.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Shared by removeMissing() and findMovedFiles(), which both begin by looking for missing files
// and can both find none.
const QString kNoMissingEntry = QStringLiteral("No entry names a missing file.");

// The title of each entry, as Sort by Title orders by: the one the playlist
// gave it, or none, and then it is ordered by its file name.
EntryTexts entryTitles(const EntryList &list)
{
    // The lambda refers to the list itself and not to a copy, so the list must be alive whenever a
    // title is read through it.
    return EntryTexts(list.count(), [&list](int row) { return list.entries().title(row); });
}

// The repairs report every few thousand entries; the dialog shows how far
// through the list they are.
RepairProgress progressOver(WorkProgressScope &watch, int entries)
{
    // The returned function holds the scope by reference, so it must not be called after that
    // scope has ended. What advance() answers is handed back to the repair that reports.
    return [&watch, entries](qint64 done) { return watch.advance(done, entries); };
}

} // namespace

// Shows one message with an OK button. Callers return straight after it, so no edit reaches the
// history when there is nothing to change.
void PlaylistSession::tellNothingToDo(const QString &why)
{
    m_services.messages.MsgBox(why, MessageBoxes::OkOnly | MessageBoxes::Information);
}

// Ends a search in one of three ways: no value does nothing, an empty list shows the message, and
// rows such as 2 and 5 are removed together by a single edit, so one undo step covers both.
void PlaylistSession::removeRows(const std::optional<QVector<int>> &rows, const QString &nothingToDo)
{
    if (!rows)
        return; // stopped by the user
    if (rows->isEmpty()) {
        tellNothingToDo(nothingToDo);
        return;
    }
    runEdit([&] { pushEdit(new RemoveEntries(m_list, m_state, *rows)); });
}

// Returns false when the search was stopped, true when there was nothing to rewrite, and otherwise
// what runEdit() returns. An empty result therefore counts as success, even though no edit was
// pushed.
bool PlaylistSession::rewriteEntries(const std::optional<QVector<EntryRewrite>> &rewrites,
                                     const QString &nothingToDo)
{
    if (!rewrites)
        return false;
    if (rewrites->isEmpty()) {
        tellNothingToDo(nothingToDo);
        return true;
    }
    return runEdit([&] {
        // Splits the rewrites into two lists that run in step: rewrites of row 3 to "a.mp3" and
        // row 7 to "b.mp3" give rows 3, 7 and texts "a.mp3", "b.mp3". Both must be appended
        // together or texts would land on the wrong entries.
        QVector<int> rows;
        QStringList texts;
        rows.reserve(rewrites->size());
        texts.reserve(rewrites->size());
        for (const EntryRewrite &rewrite : *rewrites) {
            rows.append(rewrite.row);
            texts.append(rewrite.text);
        }
        pushEdit(new RewriteEntries(m_list, m_state, std::move(rows), std::move(texts)));
    });
}

void PlaylistSession::reorderEntries(const QVector<int> &order)
{
    // Tested before anything is pushed, so sorting a sorted list leaves no empty step in the
    // history.
    if (keepsEveryEntryInPlace(order)) {
        tellNothingToDo(QStringLiteral("The entries are already in this order."));
        return;
    }
    runEdit([&] { pushEdit(new ReorderEntries(m_list, m_state, order)); });
}

void PlaylistSession::removeMissing()
{
    // Declared outside the braces so that the progress scope has ended before removeRows() shows
    // its message or pushes the edit. The other repairs are laid out the same way.
    std::optional<QVector<int>> rows;
    {
        WorkProgressScope watch(m_services.progress, QStringLiteral("Looking for missing files..."));
        rows = missingRows(EntryTexts::of(m_list), entryBaseFolder(m_state), progressOver(watch, m_list.count()));
    }
    removeRows(rows, kNoMissingEntry);
}

void PlaylistSession::removeDuplicates()
{
    std::optional<QVector<int>> rows;
    {
        WorkProgressScope watch(m_services.progress, QStringLiteral("Looking for entries that name the same file..."));
        rows = duplicateRows(EntryTexts::of(m_list), entryBaseFolder(m_state), progressOver(watch, m_list.count()));
    }
    removeRows(rows, QStringLiteral("No entry names the same file as an entry before it."));
}

// Looks for missing files first, so that the user is asked for a folder only when there is
// something to find. Then it indexes the file names under that folder and matches the entries
// against them. Stopping or cancelling at any step before the rewrite leaves the list as it was.
void PlaylistSession::findMovedFiles()
{
    const QString base = entryBaseFolder(m_state);
    std::optional<QVector<int>> missing;
    {
        WorkProgressScope watch(m_services.progress, QStringLiteral("Looking for missing files..."));
        missing = missingRows(EntryTexts::of(m_list), base, progressOver(watch, m_list.count()));
    }
    if (!missing)
        return;
    if (missing->isEmpty()) {
        tellNothingToDo(kNoMissingEntry);
        return;
    }

    // The moved files are most often near the playlist.
    FileDialogControl &dialog = m_services.fileDialog;
    dialog.ShowFolder(base);
    if (dialog.Cancelled())
        return;
    const QString folder = dialog.FileName();

    std::optional<MovedFiles> moved;
    {
        WorkProgressScope watch(m_services.progress,
                                QStringLiteral("Searching \"%1\" for the missing files...")
                                    .arg(QDir::toNativeSeparators(folder)));
        // The number of names is not known beforehand, so the total is given as 0. The same
        // progress scope then serves the matching, where the total is the entry count.
        const std::optional<FileNameIndex> index =
            FileNameIndex::of(folder, [&watch](qint64 names) { return watch.advance(names, 0); });
        if (!index)
            return;
        // The leading :: is needed: inside this method the plain name would find the member
        // itself, which takes no arguments.
        moved = ::findMovedFiles(EntryTexts::of(m_list), base, *index, progressOver(watch, m_list.count()));
    }
    if (!moved)
        return;
    // The message is left blank because rewriteEntries() shows it only for an empty list, which is
    // ruled out here.
    if (!moved->rewrites.isEmpty())
        rewriteEntries(moved->rewrites, QString());
    m_services.messages.MsgBox(QStringLiteral("Entries pointed at their files: %1\n"
                                              "Entries left as they were, with several files that fit equally "
                                              "well: %2\n"
                                              "Entries whose files were not found: %3")
                                   .arg(moved->rewrites.size())
                                   .arg(moved->tied)
                                   .arg(moved->notFound),
                               MessageBoxes::OkOnly | MessageBoxes::Information);
}

void PlaylistSession::makePathsRelative()
{
    // An untitled list has no folder of its own to make paths relative to.
    if (!canMakePathsRelative())
        return;
    std::optional<QVector<EntryRewrite>> rewrites;
    {
        WorkProgressScope watch(m_services.progress, QStringLiteral("Making the paths relative..."));
        rewrites = pathsMadeRelative(EntryTexts::of(m_list), entryBaseFolder(m_state),
                                     progressOver(watch, m_list.count()));
    }
    rewriteEntries(rewrites, QStringLiteral("No entry can be made relative."));
}

void PlaylistSession::makePathsAbsolute()
{
    std::optional<QVector<EntryRewrite>> rewrites;
    {
        WorkProgressScope watch(m_services.progress, QStringLiteral("Making the paths absolute..."));
        rewrites = pathsMadeAbsolute(EntryTexts::of(m_list), entryBaseFolder(m_state),
                                     progressOver(watch, m_list.count()));
    }
    rewriteEntries(rewrites, QStringLiteral("No entry is relative."));
}

// The orders are worked out under runEdit() too: they take memory in
// proportion to the list.
void PlaylistSession::sortByPath()
{
    // reorderEntries() calls runEdit() again inside this call, so runEdit() has to bear being
    // nested.
    runEdit([&] { reorderEntries(orderByPath(EntryTexts::of(m_list))); });
}

void PlaylistSession::sortByTitle()
{
    runEdit([&] { reorderEntries(orderByTitle(EntryTexts::of(m_list), entryTitles(m_list))); });
}

void PlaylistSession::reverseOrder()
{
    runEdit([&] { reorderEntries(reversedOrder(m_list.count())); });
}

// Only works out the rewrites and leaves the list alone. An empty result means nothing has to
// change; no value means that the work was stopped. For a new path "/music/new/list.m3u" the new
// folder is "/music/new".
std::optional<QVector<EntryRewrite>> PlaylistSession::entriesRebasedTo(const QString &newPath)
{
    const QString oldFolder = entryBaseFolder(m_state);
    const QString newFolder = QFileInfo(newPath).absolutePath();
    // Compared as QDir and not as text, so "/music" and "/music/" count as the same folder. Both
    // cases return before any progress is shown.
    if (m_list.count() == 0 || QDir(oldFolder) == QDir(newFolder))
        return QVector<EntryRewrite>();
    WorkProgressScope watch(m_services.progress, QStringLiteral("Rewriting the entries for the new folder..."));
    return entriesRebased(EntryTexts::of(m_list), oldFolder, newFolder, progressOver(watch, m_list.count()));
}
