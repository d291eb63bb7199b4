/*
 * Runs the folder search dialog and returns its finds, working out a start folder only when a
 * dialog must be made.
 */
#include "ui/FolderSearch.h"

#include "document/DocumentState.h"
#include "ui/FolderSearchDialog.h"

#include <QDir>
#include <QFileInfo>

FolderSearch::FolderSearch() = default;

// Defined here because unique_ptr needs the complete FolderSearchDialog to delete it.
FolderSearch::~FolderSearch() = default;

QString FolderSearch::startFolder() const
{
    if (m_state && !m_state->untitled && !m_state->currentFile.isEmpty()) {
        const QString folder = QFileInfo(m_state->currentFile).absolutePath();
        if (QFileInfo(folder).isDir())
            return QDir::toNativeSeparators(folder);
    }
    return QDir::toNativeSeparators(QDir::homePath());
}

FoundEntries FolderSearch::DoSearch()
{
    if (!m_dialog)
        m_dialog = std::make_unique<FolderSearchDialog>(nullptr, startFolder());
    m_dialog->exec();
    // A copy, since found() refers into the dialog, which the reset below destroys.
    const FoundEntries found = m_dialog->found();
    if (m_dialog->unloaded())
        m_dialog.reset();
    return found;
}
