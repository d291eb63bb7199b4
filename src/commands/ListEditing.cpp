#include "commands/ListEditing.h"

#include "commands/FoundFiles.h"
#include "commands/PlaylistNames.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "platform/FileDialogControl.h"
#include "playback/Playback.h"

#include <algorithm>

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

ListEditing::ListEditing(EntryList &lstPlayList, EntryList &lstInvisible, DocumentState &state,
                         FileDialogControl &fdlgOpenBox, MessageBoxes &messages, Playback &playback)
    : m_list(lstPlayList),
      m_scratch(lstInvisible),
      m_state(state),
      m_dialog(fdlgOpenBox),
      m_messages(messages),
      m_playback(playback)
{
}

void ListEditing::AddFile()
{
    m_dialog.setFilter(QString::fromLatin1(kMediaFilter));
    m_dialog.setFlags(kAddFlags);
    m_dialog.ShowOpen();
    if (m_dialog.Cancelled())
        return;

    // The chosen files as a list: a name is never split, whatever it holds.
    addFiles(m_dialog.FileNames());
}

void ListEditing::AddDroppedFiles(const QStringList &files)
{
    addFiles(files);
}

void ListEditing::addFiles(const QStringList &paths)
{
    const NamesAPlaylistCanHold chosen = namesAPlaylistCanHold(paths);
    if (!chosen.paths.isEmpty()) {
        m_state.blnModified = true;
        AddToList(chosen.paths);
        m_state.blnModified = true;
        m_state.blnListEmpty = false;
        m_state.intPlayIndex = m_list.lastAppendedIndex();
        m_playback.PlayFile(m_state.intPlayIndex);
    }
    tellFilesLeftOut(m_messages, chosen.leftOut);
}

void ListEditing::AddToList(const QStringList &strSongFileNames)
{
    // As appending them one by one, with the views told once: a dropped
    // folder may bring thousands.
    m_list.appendAll(strSongFileNames);
}

int ListEditing::takeSnapshot()
{
    m_scratch.clear();
    const int count = m_list.count();
    for (int i = 0; i < count; ++i) {
        m_scratch.append(m_list.textView(i));
        if (m_list.isMarked(i))
            m_scratch.setMarked(i, true);
    }
    m_list.clear();
    return m_scratch.count();
}

int ListEditing::endOfRun(int i, int n) const
{
    // The run of marked snapshot entries that starts at i ends where the
    // next entry is unmarked, or at the last entry.
    int j = i;
    while (j + 1 <= n - 1 && m_scratch.isMarked(j + 1))
        ++j;
    return j;
}

void ListEditing::appendFromSnapshot(int k, bool marked)
{
    m_list.append(m_scratch.textView(k));
    if (marked)
        m_list.setMarked(m_list.lastAppendedIndex(), true);
}

void ListEditing::RemoveSelected()
{
    EntryListBatch scratchBatch(m_scratch);
    EntryListBatch listBatch(m_list);
    const int n = takeSnapshot();

    for (int k = 0; k < n; ++k) {
        if (!m_scratch.isMarked(k))
            appendFromSnapshot(k);
    }
}

void ListEditing::MoveSelectedUp()
{
    EntryListBatch scratchBatch(m_scratch);
    EntryListBatch listBatch(m_list);
    const int n = takeSnapshot();

    int i = 0;
    while (i <= n - 1) {
        if (!m_scratch.isMarked(i)) {
            appendFromSnapshot(i);
            ++i;
            continue;
        }
        const int j = endOfRun(i, n);
        // The entry above the run was unmarked, so it was appended alone
        // just now: take it back and put it after the run.
        if (i > 0)
            m_list.removeAt(i - 1);
        for (int k = i; k <= j; ++k)
            appendFromSnapshot(k, true);
        if (i > 0)
            appendFromSnapshot(i - 1);
        i = j + 1;
    }
}

void ListEditing::MoveSelectedDown()
{
    EntryListBatch scratchBatch(m_scratch);
    EntryListBatch listBatch(m_list);
    const int n = takeSnapshot();

    int i = 0;
    while (i < n - 1) {
        if (!m_scratch.isMarked(i)) {
            appendFromSnapshot(i);
            ++i;
            continue;
        }
        const int j = endOfRun(i, n);
        // The entry below the run goes first; a run that ends at the last
        // entry stays where it is.
        if (j + 1 <= n - 1)
            appendFromSnapshot(j + 1);
        for (int k = i; k <= j; ++k)
            appendFromSnapshot(k, true);
        i = j + 2;
    }
    if (i == n - 1)
        appendFromSnapshot(n - 1, m_scratch.isMarked(n - 1));
}

void ListEditing::MoveSelectedTo(int row)
{
    EntryListBatch scratchBatch(m_scratch);
    EntryListBatch listBatch(m_list);
    const int n = takeSnapshot();
    row = std::clamp(row, 0, n);

    // The unmarked entries ahead of the place, the block, then the rest.
    for (int k = 0; k < row; ++k) {
        if (!m_scratch.isMarked(k))
            appendFromSnapshot(k);
    }
    for (int k = 0; k < n; ++k) {
        if (m_scratch.isMarked(k))
            appendFromSnapshot(k, true);
    }
    for (int k = row; k < n; ++k) {
        if (!m_scratch.isMarked(k))
            appendFromSnapshot(k);
    }
}
