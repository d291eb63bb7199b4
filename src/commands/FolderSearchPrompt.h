#pragma once

// The folder search dialog as the Search command sees it. The dialog appends
// what the user found to the entry list itself (see FoundFiles.h).
class FolderSearchPrompt {
public:
    virtual ~FolderSearchPrompt() = default;

    // Shows the dialog modally; returns when it has closed, with the number
    // of files found that were left out because a playlist cannot hold
    // their names.
    virtual int DoSearch() = 0;
};
