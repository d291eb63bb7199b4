#pragma once

// The main window's procedures that the buttons and menus lead to. The
// router calls them through this interface, so routing can be tested with a
// recorder in place of the window.
class MainProcedures {
public:
    virtual ~MainProcedures() = default;

    // File
    virtual void FileNew() = 0;
    virtual void MenuFileOpen() = 0;
    virtual void FileSave() = 0;
    virtual void FileSaveAs() = 0;
    virtual void CloseProg() = 0;

    // Edit
    virtual void MoveSelectedUp() = 0;
    virtual void MoveSelectedDown() = 0;
    virtual void AddFile() = 0;
    virtual void RemoveSelected() = 0;
    // Shows the folder search dialog modally; returns when it has closed.
    virtual void DoSearch() = 0;

    // Help: shows the about window modally; returns when it has closed.
    virtual void ShowAbout() = 0;
};
