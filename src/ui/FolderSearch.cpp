#include "ui/FolderSearch.h"

#include "ui/FolderSearchDialog.h"

FolderSearch::FolderSearch(EntryList &lstPlayList) : m_list(lstPlayList)
{
}

FolderSearch::~FolderSearch() = default;

int FolderSearch::DoSearch()
{
    if (!m_frmSearch)
        m_frmSearch = std::make_unique<FolderSearchDialog>(m_list);
    m_frmSearch->exec();
    const int leftOut = m_frmSearch->leftOut();
    if (m_frmSearch->unloaded())
        m_frmSearch.reset();
    return leftOut;
}
