#include "ui/DriveList.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

QStringList DriveList::readyDrives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Containers mount single files too; only folders are drives.
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        if (!roots.contains(root))
            roots.append(root);
    }
    // The system's root is always there, also where it is no mount point of
    // its own (inside a chroot, say).
    const QString systemRoot = QDir::toNativeSeparators(QDir::rootPath());
    if (!roots.contains(systemRoot))
        roots.append(systemRoot);
    std::sort(roots.begin(), roots.end(), [&systemRoot](const QString &a, const QString &b) {
        if ((a == systemRoot) != (b == systemRoot))
            return a == systemRoot;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return roots;
}

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    for (const QString &root : readyDrives())
        addItem(root, root);
}

QString DriveList::drive() const
{
    return currentData().toString();
}

void DriveList::chooseDriveOf(const QString &folder)
{
    const QString root = QDir::toNativeSeparators(QStorageInfo(folder).rootPath());
    const int index = findData(root);
    if (index >= 0)
        setCurrentIndex(index);
}
