#include "document/DocumentCommands.h"

#include "platform/ProgramControl.h"

DocumentCommands::DocumentCommands(DocumentState &state, EntryList &lstPlayList, TextBox &txtFileName,
                                   FileDialogControl &fdlgOpenBox, MessageBoxes &messages,
                                   PlaylistStore &file, Playback &playback, ProgramControl &program)
    : m_state(state),
      m_list(lstPlayList),
      m_txtFileName(txtFileName),
      m_dialog(fdlgOpenBox),
      m_messages(messages),
      m_file(file),
      m_playback(playback),
      m_program(program)
{
}

// The commands come in their own change; until then Close and the closing of
// the window simply end the program.

void DocumentCommands::FileNew()
{
}

void DocumentCommands::MenuFileOpen()
{
}

void DocumentCommands::OpenFile(const QString &strFile)
{
    Q_UNUSED(strFile);
}

void DocumentCommands::FileSave()
{
}

void DocumentCommands::FileSaveAs()
{
}

void DocumentCommands::CloseProg()
{
    m_program.End();
}

bool DocumentCommands::UnloadMain()
{
    m_program.End();
    return true;
}
