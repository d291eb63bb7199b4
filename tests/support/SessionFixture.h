#pragma once

#include "commands/FolderSearchPrompt.h"
#include "commands/PlaylistSession.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistStore.h"
#include "document/TextBox.h"
#include "playback/Playback.h"
#include "support/FakePlayers.h"
#include "support/FakeServices.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <type_traits>

// A playlist session over stand-ins for everything it asks through and
// drives, as the main window makes one, with no widget: message boxes and a
// file dialog that answer from a script, progress the test can stop, a
// program end that is only counted and the box that shows the file's name.
//
// What tests vary is chosen by the parts: a test that needs another player,
// search, dialog, program end or store derives its parts from SessionParts
// and names the ones it changes:
//
//   struct Parts : SessionParts {
//       using Player = RecordingPlayer;
//       using Store = MemoryStore;
//   };
//   struct Window : SessionFixture<Parts> { ... };
//
// Each part is made before the session and goes after it.

// A folder search whose user finds nothing.
class NoSearch : public FolderSearchPrompt {
public:
    FoundEntries DoSearch() override { return {}; }
};

// Playlist files held in memory: reading one puts its entries in the list,
// writing one keeps the list's entries under its path. A path in `failing`
// cannot be written. It works on the list it is given (the session's).
class MemoryStore : public PlaylistStore {
public:
    QHash<QString, QStringList> files;
    QStringList failing;
    EntryList *list = nullptr;

    PlaylistFileResult ReadFile(const QString &path, const PlaylistReadProgress &) override
    {
        list->clear();
        for (const QString &entry : files.value(path))
            list->append(entry);
        return {};
    }
    PlaylistFileResult WriteFile(const QString &path) override
    {
        if (failing.contains(path))
            return PlaylistFileResult::failed(PlaylistFileResult::Status::WriteFailed, "No space left on device");
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->text(i);
        files.insert(path, entries);
        return {};
    }
};

// No store of the test's own: the session reads and writes the real files.
struct RealFiles {};

// The parts of a SessionFixture when the test names none.
struct SessionParts {
    using Dialog = ScriptedFileDialog;
    using Player = SilentPlayer;
    using Search = NoSearch;
    using Program = RecordingProgram;
    using Store = RealFiles;
};

template <class Parts = SessionParts>
struct SessionFixture {
    PlainTextBox fileNameBox;
    ScriptedMessageBoxes messages;
    ScriptedProgress progress;
    typename Parts::Dialog dialog;
    typename Parts::Player player;
    typename Parts::Search search;
    typename Parts::Program program;
    typename Parts::Store store;
    PlaylistSession session{
        SessionServices{messages, dialog, progress, program, search, player, fileNameBox, storeOrNull()}};
    EntryList &list = session.list();
    DocumentState &state = session.state();
    Playback &playback = session.playback();
    QUndoStack &history = session.history();

    // Runs the command the test names as the user picks it, with nothing
    // scripted for it: the Edit menu's "Up", "Down", "Add", "Remove",
    // "Search", "Clear", "Undo" and "Redo", the File menu's "Save", and the
    // List menu's commands by their captions ("Remove Missing Entries" ...
    // "Reverse Order"). False, with nothing run, for any other name.
    bool runCommand(const QString &name)
    {
        using Command = void (PlaylistSession::*)();
        static const QHash<QString, Command> commands{
            {QStringLiteral("Up"), &PlaylistSession::moveUp},
            {QStringLiteral("Down"), &PlaylistSession::moveDown},
            {QStringLiteral("Add"), &PlaylistSession::addFiles},
            {QStringLiteral("Remove"), &PlaylistSession::removeMarked},
            {QStringLiteral("Search"), &PlaylistSession::searchFolder},
            {QStringLiteral("Clear"), &PlaylistSession::clear},
            {QStringLiteral("Undo"), &PlaylistSession::undo},
            {QStringLiteral("Redo"), &PlaylistSession::redo},
            {QStringLiteral("Save"), &PlaylistSession::save},
            {QStringLiteral("Remove Missing Entries"), &PlaylistSession::removeMissing},
            {QStringLiteral("Remove Duplicates"), &PlaylistSession::removeDuplicates},
            {QStringLiteral("Find Moved Files"), &PlaylistSession::findMovedFiles},
            {QStringLiteral("Make Paths Relative"), &PlaylistSession::makePathsRelative},
            {QStringLiteral("Make Paths Absolute"), &PlaylistSession::makePathsAbsolute},
            {QStringLiteral("Sort by Path"), &PlaylistSession::sortByPath},
            {QStringLiteral("Sort by Title"), &PlaylistSession::sortByTitle},
            {QStringLiteral("Reverse Order"), &PlaylistSession::reverseOrder},
        };
        const Command command = commands.value(name);
        if (!command)
            return false;
        (session.*command)();
        return true;
    }

    // What the message boxes said, in order.
    QStringList prompts() const
    {
        QStringList texts;
        for (const ScriptedMessageBoxes::Asked &asked : messages.asked)
            texts << asked.prompt;
        return texts;
    }

private:
    PlaylistStore *storeOrNull()
    {
        if constexpr (std::is_base_of_v<PlaylistStore, typename Parts::Store>)
            return &store;
        else
            return nullptr;
    }
};
