#pragma once

#include <functional>

// Routes the main window's buttons and menu items to the commands. A menu
// item's index is its command code; each button maps onto one menu and one
// command code, so a button and its menu item always do the same thing.
// Indexes no table names do nothing.
class CommandRouter {
public:
    // File command codes.
    enum FileCode { FileNewCode = 0, FileOpenCode = 10, FileSaveCode = 20, FileSaveAsCode = 30, FileCloseCode = 50 };
    // Edit command codes.
    enum EditCode {
        EditUpCode = 0,
        EditDownCode = 10,
        EditAddCode = 30,
        EditRemoveCode = 40,
        EditSearchCode = 60,
        EditClearCode = 70,
        EditUndoCode = 90,
        EditRedoCode = 100
    };
    // Help command codes.
    enum HelpCode { HelpAboutCode = 0 };

    using Command = std::function<void()>;

    // What each command code runs. A command left empty does nothing.
    struct Commands {
        Command FileNew;
        Command MenuFileOpen;
        Command FileSave;
        Command FileSaveAs;
        Command CloseProg;

        Command EditUp;
        Command EditDown;
        Command EditAdd;
        Command EditRemove;
        Command EditSearch;
        Command EditClear;
        Command EditUndo;
        Command EditRedo;

        Command HelpAbout;
    };

    explicit CommandRouter(Commands commands);

    void cmdActions_Click(int Index);
    void mnuFileComponents_Click(int Index);
    void mnuEditComponents_Click(int Index);
    void mnuHelpComponents_Click(int Index);

private:
    Commands m_commands;
};
