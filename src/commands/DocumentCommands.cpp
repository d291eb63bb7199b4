#include "commands/DocumentCommands.h"

#include "commands/ListHistory.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistStore.h"
#include "document/TextBox.h"
#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramControl.h"
#include "platform/WorkProgress.h"
#include "playback/Playback.h"

#include <QDir>

namespace {

const QString kUntitled = QStringLiteral("Untitled");

// Open: the file must exist and must not be read-only, so the playlist can
// be saved back where it came from.
constexpr qint32 kOpenFlags = FileDialogControl::FileMustExist | FileDialogControl::NoReadOnly;
// Save and Save As: the dialog asks before an existing file is replaced;
// the program itself never asks.
constexpr qint32 kSaveFlags = FileDialogControl::OverwritePrompt;

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

DocumentCommands::DocumentCommands(DocumentState &state, EntryList &lstPlayList, TextBox &txtFileName,
                                   FileDialogControl &fdlgOpenBox, MessageBoxes &messages,
                                   PlaylistStore &file, Playback &playback, ProgramControl &program,
                                   ListHistory &history, WorkProgress &progress)
    : m_state(state),
      m_list(lstPlayList),
      m_txtFileName(txtFileName),
      m_dialog(fdlgOpenBox),
      m_messages(messages),
      m_file(file),
      m_playback(playback),
      m_program(program),
      m_history(history),
      m_progress(progress)
{
}

QString DocumentCommands::playlistFilter()
{
    return QStringLiteral("Play List Files (*.m3u)|*.m3u|"
                          "Play List Files(*.pls)|*.pls|"
                          "All Files (*.*)|*.*|");
}

QString DocumentCommands::openFilter()
{
    // Every playlist at once comes first, so that a folder's pls files show
    // beside its m3u files from the start.
    return QStringLiteral("Playlists|*.m3u;*.m3u8;*.pls|") + playlistFilter();
}

DocumentCommands::Proceed DocumentCommands::askToSave(int buttons)
{
    if (!m_state.blnModified)
        return Proceed::Yes;

    const int answer = m_messages.MsgBox(QStringLiteral("Save Open File?"), buttons | MessageBoxes::Exclamation,
                                         QStringLiteral("Save?"));
    if (answer == MessageBoxes::Yes) {
        // The user asked to keep the list. Going on is safe only once it is
        // written, or when there was nothing to write (the list is empty);
        // a cancelled save dialog or a failed write stops the command.
        const SaveOutcome saved = save(m_state.blnUntitled);
        return saved == SaveOutcome::Written || saved == SaveOutcome::Refused ? Proceed::Yes : Proceed::No;
    }
    if (answer == MessageBoxes::No)
        return Proceed::Yes;
    // Cancel, Esc or the close box. The two-button question has no Cancel:
    // there anything but Yes is No.
    return buttons == MessageBoxes::YesNo ? Proceed::Yes : Proceed::No;
}

DocumentCommands::SaveOutcome DocumentCommands::save(bool askForName)
{
    if (m_state.blnListEmpty) {
        m_messages.MsgBox(QStringLiteral("List Is Empty\r\nCan't Save it"),
                          MessageBoxes::OkOnly | MessageBoxes::Critical);
        return SaveOutcome::Refused;
    }
    if (askForName) {
        m_dialog.setFilter(playlistFilter());
        m_dialog.setFlags(kSaveFlags);
        m_dialog.ShowSave();
        if (m_dialog.Cancelled())
            return SaveOutcome::Cancelled;
        m_state.strCurrentFile = m_dialog.FileName();
        m_txtFileName.setText(m_dialog.FileName());
    }
    m_state.blnModified = false;
    m_state.blnUntitled = false;
    const PlaylistFileResult written = m_file.WriteFile();
    if (written.ok()) {
        m_history.saved();
        return SaveOutcome::Written;
    }
    // The list is not in its file: it still has changes to save, so
    // discarding it asks again.
    m_state.blnModified = true;
    m_history.saveFailed();
    m_messages.MsgBox(QStringLiteral("Could not save the playlist to \"%1\".\n\n%2")
                          .arg(shownPath(m_state.strCurrentFile), written.reason),
                      MessageBoxes::OkOnly | MessageBoxes::Critical);
    return SaveOutcome::WriteFailed;
}

void DocumentCommands::FileNew()
{
    if (askToSave(MessageBoxes::YesNoCancel) == Proceed::No)
        return;
    m_state.blnUntitled = true;
    m_state.blnModified = false;
    m_state.blnListEmpty = true;
    m_list.clear();
    m_history.startAfresh();
    m_txtFileName.setText(kUntitled);
}

void DocumentCommands::MenuFileOpen()
{
    if (askToSave(MessageBoxes::YesNoCancel) == Proceed::No)
        return;
    m_dialog.setFilter(openFilter());
    m_dialog.setFlags(kOpenFlags);
    m_dialog.ShowOpen();
    if (m_dialog.Cancelled())
        return;
    OpenFile(m_dialog.FileName());
}

void DocumentCommands::OpenFile(const QString &strFile)
{
    const QString before = m_state.strCurrentFile;
    m_state.strCurrentFile = strFile;
    PlaylistFileResult read;
    {
        WorkProgressScope watch(m_progress, QStringLiteral("Reading the playlist \"%1\"...").arg(shownPath(strFile)));
        read = m_file.ReadFile([&watch](qint64 done, qint64 total) { return watch.advance(done, total); });
    }
    if (read.status == PlaylistFileResult::Status::Stopped) {
        // The user stopped it: the list, its file and its history stay as
        // they were before the command.
        m_state.strCurrentFile = before;
        return;
    }
    m_history.startAfresh();
    tellReadFailure(read);
    // Also when the file held no entries: the document is that file now,
    // and Save writes it back. It is so before the first entry plays, which
    // takes a relative entry from the folder of the playlist file.
    m_state.blnUntitled = false;
    m_state.intPlayIndex = 0;
    m_playback.PlayFile(m_state.intPlayIndex);
    m_state.blnModified = false;
    m_state.blnListEmpty = false;
    if (!read.ok()) {
        // A file that could not be read whole is not the document: saving
        // the entries read so far over it would destroy the rest. Save asks
        // for a name, and the box no longer shows the file as open.
        m_state.blnUntitled = true;
        m_txtFileName.setText(kUntitled);
    }
}

void DocumentCommands::tellReadFailure(const PlaylistFileResult &read)
{
    // The list is left as far as it could be read; the user is told why it
    // is empty or short rather than left to guess.
    if (read.status == PlaylistFileResult::Status::OpenFailed) {
        m_messages.MsgBox(QStringLiteral("Could not open the playlist \"%1\".\n\n%2")
                              .arg(shownPath(m_state.strCurrentFile), read.reason),
                          MessageBoxes::OkOnly | MessageBoxes::Critical);
    } else if (read.status == PlaylistFileResult::Status::ReadFailed) {
        m_messages.MsgBox(QStringLiteral("Could not read the playlist \"%1\" to its end; the list holds the "
                                         "entries read before the error.\n\n%2")
                              .arg(shownPath(m_state.strCurrentFile), read.reason),
                          MessageBoxes::OkOnly | MessageBoxes::Critical);
    }
}

void DocumentCommands::FileSave()
{
    save(m_state.blnUntitled);
}

void DocumentCommands::FileSaveAs()
{
    save(true);
}

void DocumentCommands::CloseProg()
{
    if (askToSave(MessageBoxes::YesNoCancel) == Proceed::No)
        return;
    m_program.End();
}

bool DocumentCommands::UnloadMain()
{
    if (askToSave(MessageBoxes::YesNo) == Proceed::No)
        return false;
    m_program.End();
    return true;
}
