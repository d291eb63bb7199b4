/*
 * Shows the open folder as a tree with its ancestors above it and its subfolders below. Activating
 * an item feeds its stored path to setPath(), which checks and normalises it, then has rebuild()
 * make the whole tree anew from m_path. Listeners hear of the change only after that, so they find
 * the tree already up to date.
 */
#include "ui/DirectoryList.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>

namespace {

// The full path is kept beside the text, which below the root is only the folder's own name.
constexpr int PathRole = Qt::UserRole + 1;

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

DirectoryList::DirectoryList(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (item)
            setPath(item->data(0, PathRole).toString());
    });
}

bool DirectoryList::setPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable())
        return false;
    // Normalised first, so that "/home/x/" and "/home/x/." both count as the open "/home/x".
    const QString wanted = nativePath(info.absoluteFilePath());
    if (wanted == m_path)
        return true;
    m_path = wanted;
    rebuild();
    emit pathChanged(m_path);
    return true;
}

void DirectoryList::rebuild()
{
    clear();

    // The chain from the root down to the open folder.
    QStringList chain;
    QDir dir(QDir::fromNativeSeparators(m_path));
    chain.prepend(dir.absolutePath());
    // cdUp() fails at the root and ends the loop: "/home/x" gives "/", "/home", "/home/x".
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());

    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    QTreeWidgetItem *parentItem = nullptr;
    for (const QString &folder : chain) {
        // A root has an empty fileName(), so the first item shows its whole path.
        const QString shown = parentItem ? QFileInfo(folder).fileName() : QDir::toNativeSeparators(folder);
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, shown);
        item->setIcon(0, openIcon);
        item->setData(0, PathRole, nativePath(folder));
        parentItem = item;
    }
    QTreeWidgetItem *openItem = parentItem;

    const QFileInfoList children = QDir(QDir::fromNativeSeparators(m_path))
                                       .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                      QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &child : children) {
        auto *item = new QTreeWidgetItem(openItem);
        item->setText(0, child.fileName());
        item->setIcon(0, closedIcon);
        item->setData(0, PathRole, nativePath(child.absoluteFilePath()));
    }

    // The user cannot expand items here, so every level has to be opened by code, after the
    // children are in.
    expandAll();
    setCurrentItem(openItem);
    scrollToItem(openItem);
}
