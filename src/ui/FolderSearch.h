#pragma once

#include "commands/FolderSearchPrompt.h"

#include <memory>

class EntryList;
class FolderSearchDialog;

// Shows the folder search dialog for the main window. The dialog is made on
// the first showing and kept while the user leaves it with "&Ok" or
// "&Cancel", so it comes back as it was left; once the user closes it with
// its close box it is dropped, and the next showing makes a fresh one.
class FolderSearch : public FolderSearchPrompt {
public:
    explicit FolderSearch(EntryList &lstPlayList);
    ~FolderSearch() override;

    // Shows the dialog modally, with no owner window; returns when it has
    // been hidden or closed. Found files are appended to the entry list.
    int DoSearch() override;

private:
    EntryList &m_list;
    std::unique_ptr<FolderSearchDialog> m_frmSearch;
};
