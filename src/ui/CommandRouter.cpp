/*
 * Turns the index of a clicked button or menu item into a call of one of the callbacks held in
 * m_commands. A button index is first a position in kButtonRoutes, which yields a menu and a code;
 * from there it takes the same path as a click on that menu item. Each menu handler hands its own
 * route table to run(), which looks the code up and calls the matching callback. The tables hold
 * pointers to members of Commands, not callbacks, so they stay constant while each router carries
 * its own set.
 */
#include "ui/CommandRouter.h"

#include <iterator>
#include <utility>

namespace {

enum class Menu { File, Edit };

// The code alone does not identify a command, since codes repeat between menus: 0 is FileNewCode
// in the File menu and EditUpCode in the Edit menu.
struct ButtonRoute {
    Menu menu;
    int code;
};

// cmdActions(0..10), each onto its menu item.
const ButtonRoute kButtonRoutes[] = {
    {Menu::File, CommandRouter::FileNewCode},      // New
    {Menu::File, CommandRouter::FileOpenCode},     // Open
    {Menu::File, CommandRouter::FileSaveCode},     // Save
    {Menu::File, CommandRouter::FileSaveAsCode},   // Save As
    {Menu::Edit, CommandRouter::EditSearchCode},   // Search
    {Menu::File, CommandRouter::FileCloseCode},    // Close
    {Menu::Edit, CommandRouter::EditAddCode},      // Add To List
    {Menu::Edit, CommandRouter::EditRemoveCode},   // Remove From List
    {Menu::Edit, CommandRouter::EditUpCode},       // Shift Up
    {Menu::Edit, CommandRouter::EditDownCode},     // Shift Down
    {Menu::Edit, CommandRouter::EditClearCode},    // Clear List
};

struct CodeRoute {
    int code;
    CommandRouter::Command CommandRouter::Commands::*command;
};

const CodeRoute kFileRoutes[] = {
    {CommandRouter::FileNewCode, &CommandRouter::Commands::FileNew},
    {CommandRouter::FileOpenCode, &CommandRouter::Commands::MenuFileOpen},
    {CommandRouter::FileSaveCode, &CommandRouter::Commands::FileSave},
    {CommandRouter::FileSaveAsCode, &CommandRouter::Commands::FileSaveAs},
    {CommandRouter::FileCloseCode, &CommandRouter::Commands::CloseProg},
};

const CodeRoute kEditRoutes[] = {
    {CommandRouter::EditUpCode, &CommandRouter::Commands::EditUp},
    {CommandRouter::EditDownCode, &CommandRouter::Commands::EditDown},
    {CommandRouter::EditAddCode, &CommandRouter::Commands::EditAdd},
    {CommandRouter::EditRemoveCode, &CommandRouter::Commands::EditRemove},
    {CommandRouter::EditSearchCode, &CommandRouter::Commands::EditSearch},
    {CommandRouter::EditClearCode, &CommandRouter::Commands::EditClear},
    {CommandRouter::EditUndoCode, &CommandRouter::Commands::EditUndo},
    {CommandRouter::EditRedoCode, &CommandRouter::Commands::EditRedo},
};

const CodeRoute kHelpRoutes[] = {
    {CommandRouter::HelpAboutCode, &CommandRouter::Commands::HelpAbout},
};

template <size_t N>
void run(const CommandRouter::Commands &commands, const CodeRoute (&routes)[N], int code)
{
    // Codes have gaps (0, 10, 20, 30, 50 for File), so they are searched for and cannot serve as
    // array positions.
    for (const CodeRoute &route : routes) {
        if (route.code == code) {
            // Calling an empty std::function throws std::bad_function_call, so a command left
            // unset is skipped here.
            if (const CommandRouter::Command &command = commands.*route.command)
                command();
            return;
        }
    }
}

} // namespace

CommandRouter::CommandRouter(Commands commands) : m_commands(std::move(commands))
{
}

void CommandRouter::cmdActions_Click(int Index)
{
    // The index is used directly as an array position, so the order of kButtonRoutes must match
    // the button indexes. Index 4, for example, gives the Edit menu with EditSearchCode (60),
    // which runs EditSearch.
    if (Index < 0 || Index >= int(std::size(kButtonRoutes)))
        return;
    const ButtonRoute &route = kButtonRoutes[Index];
    if (route.menu == Menu::File)
        mnuFileComponents_Click(route.code);
    else
        mnuEditComponents_Click(route.code);
}

void CommandRouter::mnuFileComponents_Click(int Index)
{
    run(m_commands, kFileRoutes, Index);
}

void CommandRouter::mnuEditComponents_Click(int Index)
{
    run(m_commands, kEditRoutes, Index);
}

void CommandRouter::mnuHelpComponents_Click(int Index)
{
    run(m_commands, kHelpRoutes, Index);
}
