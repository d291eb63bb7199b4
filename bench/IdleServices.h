#pragma once

#include "commands/FolderSearchPrompt.h"
#include "commands/PlaylistSession.h"
#include "document/TextBox.h"
#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramControl.h"
#include "platform/WorkProgress.h"
#include "playback/MediaSession.h"
#include "support/FakePlayers.h"

#include <QString>
#include <QStringList>

// Stand-ins for the dialogs and the progress dialog around the commands a
// benchmark times: they answer at once and do nothing, so only the list's
// own work is measured. The player's is the tests' SilentPlayer.

class IdleDialog : public FileDialogControl {
public:
    void setFilter(const QString &) override {}
    void setFlags(qint32) override {}
    void ShowOpen() override {}
    void ShowSave() override {}
    void ShowFolder(const QString &) override {}
    bool Cancelled() const override { return true; }
    QString FileName() const override { return QString(); }
    QStringList FileNames() const override { return {}; }
};

class IdleMessages : public MessageBoxes {
public:
    int MsgBox(const QString &, int, const QString &) override { return Ok; }
};

class IdleSearch : public FolderSearchPrompt {
public:
    FoundEntries DoSearch() override { return {}; }
};

class IdleProgress : public WorkProgress {
public:
    void begin(const QString &, Stopping) override {}
    bool advance(qint64, qint64) override { return true; }
    void end() override {}
};

class IdleProgram : public ProgramControl {
public:
    void End() override {}
};

// A session over these stand-ins, as the window makes one, with a player
// of the given kind.
template <typename Player>
struct IdleSessionWith {
    IdleDialog dialog;
    IdleMessages messages;
    Player player;
    IdleSearch search;
    IdleProgress progress;
    IdleProgram program;
    PlainTextBox fileName;
    PlaylistSession session{SessionServices{messages, dialog, progress, program, search, player, fileName}};
};

// For timing the list's own work: the player is silent, and the check for
// missing entries, which would run beside the work timed on the other
// core, is off.
struct IdleSession : IdleSessionWith<SilentPlayer> {
    IdleSession() { session.missingCheck().setEnabled(false); }
};

// Plays for real through Qt Multimedia, muted; the caller hands the
// player's reports to the session's playback as the window does.
struct PlayingSession : IdleSessionWith<MediaSession> {
    PlayingSession() { player.setMuted(true); }
};
