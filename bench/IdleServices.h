#pragma once

#include "commands/FolderSearchPrompt.h"
#include "commands/PlaylistSession.h"
#include "document/TextBox.h"
#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramControl.h"
#include "platform/WorkProgress.h"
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
    void ShowFolder() override {}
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

// A session over these stand-ins, as the window makes one.
struct IdleSession {
    IdleDialog dialog;
    IdleMessages messages;
    SilentPlayer player;
    IdleSearch search;
    IdleProgress progress;
    IdleProgram program;
    PlainTextBox fileName;
    PlaylistSession session{SessionServices{messages, dialog, progress, program, search, player, fileName}};

    // The check for missing entries would run beside the work timed, on
    // the other core; the benchmarks time the list's own work.
    IdleSession() { session.missingCheck().setEnabled(false); }
};
