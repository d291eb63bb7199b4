#pragma once

#include "commands/FoundFiles.h"

// The folder search dialog as the Search command sees it: the dialog lists
// the folder, and the command appends what it found.
class FolderSearchPrompt {
public:
    virtual ~FolderSearchPrompt() = default;

    // Shows the dialog modally; returns when it has closed, with the entries
    // the user's search found (none when the user cancelled or stopped it)
    // and the number of files left out because a playlist cannot hold their
    // names.
    virtual FoundEntries DoSearch() = 0;
};
