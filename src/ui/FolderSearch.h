#pragma once

#include "commands/FolderSearchPrompt.h"

#include <QString>

#include <memory>

class EntryList;
class FolderSearchDialog;
struct DocumentState;

// Shows the folder search dialog for the main window. The dialog is made on
// the first showing and kept while the user leaves it with "&Ok" or
// "&Cancel", so it comes back as it was left; once the user closes it with
// its close box it is dropped, and the next showing makes a fresh one.
// A fresh dialog starts in the open playlist's folder, where its media most
// likely lie, or in the home folder while there is no playlist file.
class FolderSearch : public FolderSearchPrompt {
public:
    FolderSearch(EntryList &lstPlayList, const DocumentState &state);
    ~FolderSearch() override;

    // Shows the dialog modally, with no owner window; returns when it has
    // been hidden or closed. Found files are appended to the entry list.
    int DoSearch() override;

    // The folder a fresh dialog starts in.
    QString startFolder() const;

private:
    EntryList &m_list;
    const DocumentState &m_state;
    std::unique_ptr<FolderSearchDialog> m_frmSearch;
};
