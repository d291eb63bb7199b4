#include "ui/CommandRouter.h"

#include "ui/MainProcedures.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"

CommandRouter::CommandRouter(MainProcedures &procedures, DocumentState &state, EntryList &lstPlayList)
    : m_procedures(procedures), m_state(state), m_list(lstPlayList)
{
}

void CommandRouter::cmdActions_Click(int Index)
{
    switch (Index) {
    case 0:
        mnuFileComponents_Click(FileNewCode);
        break;
    case 1:
        mnuFileComponents_Click(FileOpenCode);
        break;
    case 2:
        mnuFileComponents_Click(FileSaveCode);
        break;
    case 3:
        mnuFileComponents_Click(FileSaveAsCode);
        break;
    case 4:
        mnuEditComponents_Click(EditSearchCode);
        break;
    case 5:
        mnuFileComponents_Click(FileCloseCode);
        break;
    case 6:
        mnuEditComponents_Click(EditAddCode);
        break;
    case 7:
        mnuEditComponents_Click(EditRemoveCode);
        break;
    case 8:
        mnuEditComponents_Click(EditUpCode);
        break;
    case 9:
        mnuEditComponents_Click(EditDownCode);
        break;
    case 10:
        mnuEditComponents_Click(EditClearCode);
        break;
    default:
        break;
    }
}

void CommandRouter::mnuFileComponents_Click(int Index)
{
    switch (Index) {
    case FileNewCode:
        m_procedures.FileNew();
        break;
    case FileOpenCode:
        m_procedures.MenuFileOpen();
        break;
    case FileSaveCode:
        m_procedures.FileSave();
        break;
    case FileSaveAsCode:
        m_procedures.FileSaveAs();
        break;
    case FileCloseCode:
        m_procedures.CloseProg();
        break;
    default:
        break;
    }
}

void CommandRouter::mnuEditComponents_Click(int Index)
{
    switch (Index) {
    case EditUpCode:
        m_procedures.MoveSelectedUp();
        m_state.blnModified = true;
        break;
    case EditDownCode:
        m_procedures.MoveSelectedDown();
        m_state.blnModified = true;
        break;
    case EditAddCode:
        // Add sets the document state itself.
        m_procedures.AddFile();
        break;
    case EditRemoveCode:
        m_procedures.RemoveSelected();
        m_state.blnModified = true;
        break;
    case EditSearchCode:
        m_procedures.DoSearch();
        m_state.blnModified = true;
        if (m_list.count() > 0)
            m_state.blnListEmpty = false;
        break;
    case EditClearCode:
        // No question: the list is simply emptied. The player plays on.
        m_list.clear();
        m_state.blnModified = true;
        m_state.blnListEmpty = true;
        break;
    default:
        break;
    }
}

void CommandRouter::mnuHelpComponents_Click(int Index)
{
    if (Index == 0)
        m_procedures.ShowAbout();
}
