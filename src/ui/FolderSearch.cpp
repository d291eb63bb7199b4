#include "ui/FolderSearch.h"

#include "ui/frmSearch.h"

FolderSearch::FolderSearch(EntryList &lstPlayList) : m_list(lstPlayList)
{
}

FolderSearch::~FolderSearch() = default;

void FolderSearch::DoSearch()
{
    if (!m_frmSearch)
        m_frmSearch = std::make_unique<frmSearch>(m_list);
    m_frmSearch->exec();
    if (m_frmSearch->unloaded())
        m_frmSearch.reset();
}
