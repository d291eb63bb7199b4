// The Edit menu's commands and the drops on the list, as PlaylistSession
// runs them: each pushes one edit onto the history, whose first redo makes
// the edit.

#include "commands/PlaylistSession.h"

#include "commands/FolderSearchPrompt.h"
#include "commands/FoundFiles.h"
#include "commands/ListEdits.h"
#include "commands/PlaylistNames.h"
#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/WorkProgress.h"

#include <memory>
#include <new>

namespace {

// The file types Add offers, each a description and a pattern followed by
// "|". First every type the media stack plays, so that a folder of FLAC or
// Ogg files shows whole from the start; then one type at a time. The
// spacing before "(" differs between those on purpose: the texts are shown
// as they stand.
const char *const kMediaFilter = "Media files|*.mp3;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.wav;*.wma;*.wv;"
                                 "*.mka;*.mp4;*.m4v;*.mkv;*.webm;*.avi;*.mov;*.ogv;*.mpg;*.mpeg|"
                                 "Avi Files(*.avi)|*.avi|"
                                 "Mpeg Files(*.mpg)|*.mpg|"
                                 "Dat Files (*.dat)|*.dat|"
                                 "Asf Files (*.asf)|*.asf|"
                                 "Wav Files (*.wav)|*.wav|"
                                 "Mp3 Files(*.mp3)|*.mp3|"
                                 "Windows Media Files(*.wma)|*.wma|"
                                 "Midi Files (*.mid)|*.mid|"
                                 "All Files (*.*)|*.*|";

// Several files may be chosen; the overwrite prompt comes along with it.
constexpr qint32 kAddFlags = FileDialogControl::MultiSelect | FileDialogControl::OverwritePrompt;

} // namespace

bool PlaylistSession::runEdit(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const std::bad_alloc &) {
        m_services.messages.MsgBox(QStringLiteral("Not enough memory"), MessageBoxes::OkOnly | MessageBoxes::Critical);
        return false;
    }
}

void PlaylistSession::rebuildUnchanged()
{
    EntryListBatch batch(m_list);
    m_list.setCurrent(-1);
}

void PlaylistSession::moveMarked(MoveKind kind)
{
    runEdit([&] {
        auto move = std::make_unique<MoveEntries>(m_list, m_state, kind);
        if (move->keepsEveryEntryInPlace()) {
            rebuildUnchanged();
            markChangedWithoutEdit();
            return;
        }
        pushEdit(move.release());
    });
}

void PlaylistSession::moveUp()
{
    moveMarked(MoveKind::Up);
}

void PlaylistSession::moveDown()
{
    moveMarked(MoveKind::Down);
}

void PlaylistSession::moveMarkedTo(int row)
{
    runEdit([&] {
        auto move = std::make_unique<MoveEntries>(m_list, m_state, MoveKind::ToRow, row);
        if (move->keepsEveryEntryInPlace())
            return;
        pushEdit(move.release());
    });
}

void PlaylistSession::removeMarked()
{
    if (m_list.markedCount() == 0) {
        rebuildUnchanged();
        markChangedWithoutEdit();
        return;
    }
    runEdit([&] { pushEdit(new RemoveEntries(m_list, m_state)); });
}

void PlaylistSession::clear()
{
    if (m_list.count() == 0 && m_state.listEmpty) {
        markChangedWithoutEdit();
        return;
    }
    runEdit([&] { pushEdit(new ClearEntries(m_list, m_state)); });
}

void PlaylistSession::addFiles()
{
    FileDialogControl &dialog = m_services.fileDialog;
    dialog.setFilter(QString::fromLatin1(kMediaFilter));
    dialog.setFlags(kAddFlags);
    dialog.ShowOpen();
    if (dialog.Cancelled())
        return;
    // The chosen files as a list: a name is never split, whatever it holds.
    appendFiles(dialog.FileNames());
}

void PlaylistSession::dropFiles(const QStringList &paths)
{
    QStringList files;
    {
        WorkProgressScope watch(m_services.progress, QStringLiteral("Listing the dropped folders..."));
        if (!droppedFiles(paths, files, [&watch](qint64 lookedAt) { return watch.advance(lookedAt, 0); }))
            return;
    }
    appendFiles(files);
}

void PlaylistSession::appendFiles(const QStringList &paths)
{
    const NamesAPlaylistCanHold chosen = namesAPlaylistCanHold(paths);
    if (!chosen.paths.isEmpty()) {
        AppendEntries *append = nullptr;
        if (!runEdit([&] {
                append = new AppendEntries(m_list, m_state, chosen.paths, false);
                pushEdit(append);
            }))
            return;
        m_playback.play(m_list.lastAppendedIndex());
        runEdit([&] { append->keepMarksAfter(); });
    }
    tellFilesLeftOut(m_services.messages, chosen.leftOut);
}

void PlaylistSession::searchFolder()
{
    const FoundEntries found = m_services.folderSearch.DoSearch();
    // Also when the user cancelled: the list counts as changed, and as not
    // empty once it holds entries, whoever put them there.
    const bool listEmptyAfter = m_state.listEmpty && m_list.count() + found.entries.size() == 0;
    if (found.entries.isEmpty() && listEmptyAfter == m_state.listEmpty)
        markChangedWithoutEdit();
    else if (!runEdit([&] { pushEdit(new AppendEntries(m_list, m_state, found.entries, listEmptyAfter)); }))
        return;
    tellFilesLeftOut(m_services.messages, found.leftOut);
}

void PlaylistSession::pushEdit(ListEdit *edit)
{
    std::unique_ptr<ListEdit> owned(edit);
    owned->showProgressIn(m_services.progress);
    try {
        // Makes the edit (its first redo), then records it.
        m_history.push(owned.get());
    } catch (const std::bad_alloc &) {
        // Recorded after all: only what came after the recording failed.
        if (m_history.count() > 0 && m_history.command(m_history.count() - 1) == owned.get()) {
            owned.release();
            followHistory();
            throw;
        }
        takeBackUnrecorded(*owned);
        throw;
    }
    owned.release();
    followHistory();
}

void PlaylistSession::takeBackUnrecorded(ListEdit &edit)
{
    // The history could not record an edit it made. Taking it back needs
    // no more memory than making it did, which was just freed; should that
    // still fail, the list stays as edited, counts as changed, and the
    // history, which no longer leads to it, starts afresh.
    try {
        if (edit.isMade())
            edit.undo();
    } catch (const std::bad_alloc &) {
        m_history.clear();
        m_state.modified = true;
    }
}

void PlaylistSession::undo()
{
    // With nothing to undo the flag stays as the last command left it.
    if (!m_history.canUndo())
        return;
    runEdit([&] { m_history.undo(); });
    followHistory();
}

void PlaylistSession::redo()
{
    if (!m_history.canRedo())
        return;
    runEdit([&] { m_history.redo(); });
    followHistory();
}
