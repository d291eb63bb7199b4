#include "commands/PlaylistSession.h"

#include "document/TextBox.h"
#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramControl.h"
#include "platform/WorkProgress.h"
#include "playback/EntrySource.h"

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

PlaylistSession::PlaylistSession(const SessionServices &services)
    : m_services(services),
      m_file(m_list),
      m_store(services.store ? *services.store : m_file),
      m_playback(m_list, m_state, services.player),
      m_missingCheck(m_list, [this] { return entryBaseFolder(m_state); })
{
    // Whether the list is changed follows the history: a step away from the
    // place last opened or saved changes it, a step back there does not.
    QObject::connect(&m_history, &QUndoStack::cleanChanged, [this] { followHistory(); });
    m_services.fileNameBox.setText(kUntitled);
}

PlaylistSession::~PlaylistSession()
{
    // The history empties itself as it goes; the state it would update may
    // already be gone by then.
    QObject::disconnect(&m_history, nullptr, nullptr, nullptr);
}

QString PlaylistSession::playlistFilter()
{
    return QStringLiteral("Play List Files (*.m3u)|*.m3u|"
                          "Play List Files(*.pls)|*.pls|"
                          "All Files (*.*)|*.*|");
}

QString PlaylistSession::openFilter()
{
    // Every playlist at once comes first, so that a folder's pls files show
    // beside its m3u files from the start.
    return QStringLiteral("Playlists|*.m3u;*.m3u8;*.pls|") + playlistFilter();
}

void PlaylistSession::setCurrentFile(const QString &path)
{
    m_state.currentFile = path;
    m_state.untitled = false;
    m_services.fileNameBox.setText(path);
    // Relative entries are taken from another folder now.
    m_missingCheck.restart();
}

void PlaylistSession::setUntitled()
{
    m_state.untitled = true;
    m_services.fileNameBox.setText(kUntitled);
    m_missingCheck.restart();
}

void PlaylistSession::markChangedWithoutEdit()
{
    m_state.modified = true;
}

void PlaylistSession::followHistory()
{
    m_state.modified = !m_history.isClean();
}

void PlaylistSession::startHistoryAfresh()
{
    m_history.clear();
    m_state.modified = false;
}

PlaylistSession::Proceed PlaylistSession::askToSave(int buttons)
{
    if (!m_state.modified)
        return Proceed::Yes;

    const int answer = m_services.messages.MsgBox(QStringLiteral("Save Open File?"),
                                                  buttons | MessageBoxes::Exclamation, QStringLiteral("Save?"));
    if (answer == MessageBoxes::Yes) {
        // The user asked to keep the list. Going on is safe only once it is
        // written, or when there was nothing to write (the list is empty);
        // a cancelled save dialog or a failed write stops the command.
        const SaveOutcome saved = saveDocument(m_state.untitled);
        return saved == SaveOutcome::Written || saved == SaveOutcome::Refused ? Proceed::Yes : Proceed::No;
    }
    if (answer == MessageBoxes::No)
        return Proceed::Yes;
    // Cancel, Esc or the close box. The two-button question has no Cancel:
    // there anything but Yes is No.
    return buttons == MessageBoxes::YesNo ? Proceed::Yes : Proceed::No;
}

PlaylistSession::SaveOutcome PlaylistSession::saveDocument(bool askForName)
{
    if (m_state.listEmpty) {
        m_services.messages.MsgBox(QStringLiteral("List Is Empty\r\nCan't Save it"),
                                   MessageBoxes::OkOnly | MessageBoxes::Critical);
        return SaveOutcome::Refused;
    }
    FileDialogControl &dialog = m_services.fileDialog;
    if (askForName) {
        dialog.setFilter(playlistFilter());
        dialog.setFlags(kSaveFlags);
        dialog.ShowSave();
        if (dialog.Cancelled())
            return SaveOutcome::Cancelled;
        // Written into another folder, relative entries would name other
        // files, or none: those that name a file are rewritten to name it
        // from there, as one step of the history. Stopping that work stops
        // the save.
        const std::optional<QVector<EntryRewrite>> rebased = entriesRebasedTo(dialog.FileName());
        if (!rebased)
            return SaveOutcome::Cancelled;
        if (!rebased->isEmpty() && !rewriteEntries(rebased, QString()))
            return SaveOutcome::Cancelled; // no memory for it; the user was told
        setCurrentFile(dialog.FileName());
    }
    m_state.modified = false;
    const PlaylistFileResult written = m_store.WriteFile(m_state.currentFile);
    if (written.ok()) {
        m_history.setClean();
        return SaveOutcome::Written;
    }
    // The list is not in its file: it still has changes to save, so
    // discarding it asks again. The file may now hold neither the list as
    // it stands nor as it was saved before, so no place in the history
    // counts as saved any more.
    m_history.resetClean();
    m_state.modified = true;
    m_services.messages.MsgBox(QStringLiteral("Could not save the playlist to \"%1\".\n\n%2")
                                   .arg(shownPath(m_state.currentFile), written.reason),
                               MessageBoxes::OkOnly | MessageBoxes::Critical);
    return SaveOutcome::WriteFailed;
}

void PlaylistSession::newPlaylist()
{
    if (askToSave(MessageBoxes::YesNoCancel) == Proceed::No)
        return;
    m_state.untitled = true;
    m_state.modified = false;
    m_state.listEmpty = true;
    m_list.clear();
    startHistoryAfresh();
    setUntitled();
}

void PlaylistSession::open()
{
    if (askToSave(MessageBoxes::YesNoCancel) == Proceed::No)
        return;
    FileDialogControl &dialog = m_services.fileDialog;
    dialog.setFilter(openFilter());
    dialog.setFlags(kOpenFlags);
    dialog.ShowOpen();
    if (dialog.Cancelled())
        return;
    openFile(dialog.FileName());
}

void PlaylistSession::openFile(const QString &path)
{
    PlaylistFileResult read;
    {
        WorkProgressScope watch(m_services.progress,
                                QStringLiteral("Reading the playlist \"%1\"...").arg(shownPath(path)));
        read = m_store.ReadFile(path, [&watch](qint64 done, qint64 total) { return watch.advance(done, total); });
    }
    // Stopped by the user: the list, its file and its history stay as they
    // were before the command.
    if (read.status == PlaylistFileResult::Status::Stopped)
        return;
    startHistoryAfresh();
    tellReadFailure(path, read);
    // Also when the file held no entries: the document is that file now,
    // and Save writes it back. It is so before the first entry plays, which
    // takes a relative entry from the folder of the playlist file.
    setCurrentFile(path);
    m_playback.play(0);
    m_state.modified = false;
    m_state.listEmpty = false;
    // A file that could not be read whole is not the document: saving the
    // entries read so far over it would destroy the rest. Save asks for a
    // name, and the box no longer shows the file as open.
    if (!read.ok())
        setUntitled();
}

void PlaylistSession::tellReadFailure(const QString &path, const PlaylistFileResult &read)
{
    // The list is left as far as it could be read; the user is told why it
    // is empty or short rather than left to guess.
    if (read.status == PlaylistFileResult::Status::OpenFailed) {
        m_services.messages.MsgBox(
            QStringLiteral("Could not open the playlist \"%1\".\n\n%2").arg(shownPath(path), read.reason),
            MessageBoxes::OkOnly | MessageBoxes::Critical);
    } else if (read.status == PlaylistFileResult::Status::ReadFailed) {
        m_services.messages.MsgBox(QStringLiteral("Could not read the playlist \"%1\" to its end; the list holds the "
                                                  "entries read before the error.\n\n%2")
                                       .arg(shownPath(path), read.reason),
                                   MessageBoxes::OkOnly | MessageBoxes::Critical);
    }
}

void PlaylistSession::save()
{
    saveDocument(m_state.untitled);
}

void PlaylistSession::saveAs()
{
    saveDocument(true);
}

void PlaylistSession::closeProgram()
{
    if (askToSave(MessageBoxes::YesNoCancel) == Proceed::No)
        return;
    m_services.program.End();
}

bool PlaylistSession::closeWindow()
{
    if (askToSave(MessageBoxes::YesNo) == Proceed::No)
        return false;
    m_services.program.End();
    return true;
}
