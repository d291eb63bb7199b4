#include "ui/FolderSearch.h"

#include "document/DocumentState.h"
#include "ui/FolderSearchDialog.h"

#include <QDir>
#include <QFileInfo>

FolderSearch::FolderSearch(EntryList &lstPlayList, const DocumentState &state) : m_list(lstPlayList), m_state(state)
{
}

FolderSearch::~FolderSearch() = default;

QString FolderSearch::startFolder() const
{
    if (!m_state.blnUntitled && !m_state.strCurrentFile.isEmpty()) {
        const QString folder = QFileInfo(m_state.strCurrentFile).absolutePath();
        if (QFileInfo(folder).isDir())
            return QDir::toNativeSeparators(folder);
    }
    return QDir::toNativeSeparators(QDir::homePath());
}

int FolderSearch::DoSearch()
{
    if (!m_frmSearch)
        m_frmSearch = std::make_unique<FolderSearchDialog>(m_list, nullptr, startFolder());
    m_frmSearch->exec();
    const int leftOut = m_frmSearch->leftOut();
    if (m_frmSearch->unloaded())
        m_frmSearch.reset();
    return leftOut;
}
