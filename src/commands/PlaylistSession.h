#pragma once

#include "commands/MissingEntryCheck.h"
#include "commands/MovedOrder.h"
#include "commands/PlaylistRepair.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "playback/Playback.h"

#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <functional>

#include <optional>

class FileDialogControl;
class FolderSearchPrompt;
class ListEdit;
class MediaPlayerControl;
class MessageBoxes;
class PlaylistStore;
class ProgramControl;
class TextBox;
class WorkProgress;

// What the session asks the user through, and what it drives. Each must
// outlive the session.
struct SessionServices {
    MessageBoxes &messages;
    FileDialogControl &fileDialog;
    WorkProgress &progress;
    // Ends the program after Close or the closing of the window.
    ProgramControl &program;
    FolderSearchPrompt &folderSearch;
    MediaPlayerControl &player;
    // The one-line box that shows the playlist's path or "Untitled".
    TextBox &fileNameBox;
    // Where the playlist is read from and written to; null for the real
    // files.
    PlaylistStore *store = nullptr;
};

// The open playlist and every command on it: the entry list, the document
// state, the playlist file, playback and the undo history. Each menu item and
// button runs one of the commands below; they ask the user through the
// services and report failures themselves.
//
// The list counts as modified exactly while the history stands anywhere but
// where the list was last opened, started anew or saved, and after a
// command that counts as a change without changing the list (see
// markChangedWithoutEdit()).
class PlaylistSession {
public:
    explicit PlaylistSession(const SessionServices &services);
    ~PlaylistSession();
    PlaylistSession(const PlaylistSession &) = delete;
    PlaylistSession &operator=(const PlaylistSession &) = delete;

    EntryList &list() { return m_list; }
    const EntryList &list() const { return m_list; }
    // The state is the session's to keep; tests and benchmarks may set it
    // up directly.
    DocumentState &state() { return m_state; }
    const DocumentState &state() const { return m_state; }
    QUndoStack &history() { return m_history; }
    Playback &playback() { return m_playback; }
    MissingEntryCheck &missingCheck() { return m_missingCheck; }

    // The File menu.
    void newPlaylist();
    void open();
    // Reads the playlist at path and plays its first entry. A long read
    // shows its progress; when the user stops it, nothing has changed.
    void openFile(const QString &path);
    void save();
    void saveAs();
    void closeProgram();
    // The user closes the main window. Returns false when the window must
    // stay open: a save the user asked for could not write the file.
    bool closeWindow();

    // The Edit menu. None of them asks anything but Add and Search. An edit
    // (undo and redo included) that cannot get the memory it needs changes
    // nothing, neither the list, its marks, its current entry nor whether it
    // counts as changed, and says "Not enough memory". An edit of a long list
    // shows its progress, with no way to stop it halfway.
    void moveUp();
    void moveDown();
    // Appends the files the user picks and plays the last one. Files whose
    // names a playlist cannot hold are left out, and the user is told.
    void addFiles();
    void removeMarked();
    void searchFolder();
    // Empties the list without a question. The player plays on.
    void clear();
    void undo();
    void redo();

    // The List menu: repairs of the whole list. Each is one step of the
    // history, taken only when it changes the list; one that would change
    // nothing says so instead. The work on the entries shows its progress,
    // and when the user stops it nothing has changed.
    void removeMissing();
    void removeDuplicates();
    // Asks for a folder and points each missing entry at the file of its
    // name found in it or below it (see findMovedFiles), then says how many
    // entries were pointed at their files, were left for several files that
    // fit equally well, and were not found.
    void findMovedFiles();
    // Only for a list with a file of its own, whose folder the paths are
    // made relative to (see canMakePathsRelative()).
    void makePathsRelative();
    void makePathsAbsolute();
    void sortByPath();
    void sortByTitle();
    void reverseOrder();
    bool canMakePathsRelative() const { return !m_state.untitled; }

    // Files dropped on the list: added as Add adds the chosen ones; a folder
    // stands for its plain files, as the folder search finds them with "*.*".
    // Listing very large folders shows its progress, and when the user
    // stops it nothing is added.
    void dropFiles(const QStringList &paths);
    // The marked entries dragged to the place in front of entry row. A drop
    // that leaves every entry where it was changes nothing.
    void moveMarkedTo(int row);

    // The file types the save dialogs offer.
    static QString playlistFilter();
    // The file types the open dialog offers: all playlists at once, then
    // those of the save dialogs.
    static QString openFilter();

private:
    enum class SaveOutcome {
        Refused,   // the list is empty; the user was told
        Cancelled, // the user closed the save dialog
        Written,
        WriteFailed, // the user was told why
    };
    // Whether the command may go on and discard the list.
    enum class Proceed { Yes, No };

    // The document is the file at path from now on: the path, the title
    // state and the box that shows it change together, here only.
    void setCurrentFile(const QString &path);
    // The document has no file: Save asks for a name. The path last used
    // stays, unread, until a file is chosen again.
    void setUntitled();
    // Up, Down and Remove with nothing to move or remove, Clear of an empty
    // list and a search that appended nothing: the list stays as it was, yet
    // it counts as changed, so discarding it asks the save prompt.
    void markChangedWithoutEdit();
    // A move or a removal that changes nothing still rebuilds the list as
    // one that does: views are told once and no entry is current after it.
    void rebuildUnchanged();
    // Starts the history afresh at the list as it stands, unmodified.
    void startHistoryAfresh();
    // Makes the edit, as the history's newest step, taking it over. When
    // memory runs out, throws std::bad_alloc with the list and the history
    // as they were.
    void pushEdit(ListEdit *edit);
    // Runs an edit command; when memory runs out the user is told, and the
    // list stays as it was. Returns whether the command ran to its end.
    bool runEdit(const std::function<void()> &command);
    // Takes back an edit that was made but could not be recorded.
    void takeBackUnrecorded(ListEdit &edit);
    // The list is modified unless the history stands where it was saved.
    void followHistory();

    Proceed askToSave(int buttons);
    SaveOutcome saveDocument(bool askForName);
    void tellReadFailure(const QString &path, const PlaylistFileResult &read);
    void moveMarked(MoveKind kind);
    // Appends the files, plays the last one and tells the user of files left
    // out.
    void appendFiles(const QStringList &paths);
    // The List menu's common ends: an edit that changes the list is pushed,
    // and a command that would change nothing tells the user so.
    void tellNothingToDo(const QString &why);
    void removeRows(const std::optional<QVector<int>> &rows, const QString &nothingToDo);
    // False when memory ran out for it (the user was told) or the user
    // stopped it.
    bool rewriteEntries(const std::optional<QVector<EntryRewrite>> &rewrites, const QString &nothingToDo);
    void reorderEntries(const QVector<int> &order);
    // The rewrites that keep the relative entries naming the same files
    // once the playlist lies at newPath; nothing when the user stopped the
    // work.
    std::optional<QVector<EntryRewrite>> entriesRebasedTo(const QString &newPath);

    SessionServices m_services;
    EntryList m_list;
    DocumentState m_state;
    PlaylistFile m_file;
    PlaylistStore &m_store;
    Playback m_playback;
    QUndoStack m_history;
    // Marks the entries that name no file, off the window's thread, each
    // time the list or its folder changes.
    MissingEntryCheck m_missingCheck;
};
