#pragma once

class EntryList;
class MainProcedures;
struct DocumentState;

// Routes the main window's buttons and menu items to its procedures. A menu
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
        EditClearCode = 70
    };

    CommandRouter(MainProcedures &procedures, DocumentState &state, EntryList &lstPlayList);

    void cmdActions_Click(int Index);
    void mnuFileComponents_Click(int Index);
    // The Edit command handler: runs the command, then the state updates
    // that follow it.
    void mnuEditComponents_Click(int Index);
    void mnuHelpComponents_Click(int Index);

private:
    MainProcedures &m_procedures;
    DocumentState &m_state;
    EntryList &m_list;
};
