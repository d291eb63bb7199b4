#pragma once

#include "commands/FolderSearchPrompt.h"

#include <QString>

#include <memory>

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
    FolderSearch();
    ~FolderSearch() override;

    // The document whose folder a fresh dialog starts in; it must outlive
    // this. The session that runs the search holds it, and is made after.
    void followDocument(const DocumentState &state) { m_state = &state; }

    // Shows the dialog modally, with no owner window; returns when it has
    // been hidden or closed.
    FoundEntries DoSearch() override;

    // The folder a fresh dialog starts in.
    QString startFolder() const;

private:
    const DocumentState *m_state = nullptr;
    std::unique_ptr<FolderSearchDialog> m_dialog;
};
