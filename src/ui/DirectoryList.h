#pragma once

#include <QString>
#include <QTreeWidget>

// A folder chooser in the manner of a classic directory list: the folders
// from the root down to the open folder, each one step further in, then the
// folders inside the open folder. Opening a folder (double-click or Enter)
// makes it the open folder. Hidden folders are not shown.
class DirectoryList : public QTreeWidget {
    Q_OBJECT

public:
    explicit DirectoryList(QWidget *parent = nullptr);

    // The open folder, in the platform's own notation ("/home/x", "C:\MEDIA";
    // a root keeps its separator: "/", "C:\").
    QString path() const { return m_path; }

    // Opens a folder. A path that names no folder that can be read changes
    // nothing and gives false. Opening the folder that is already open
    // changes nothing either.
    bool setPath(const QString &path);

signals:
    // The open folder changed.
    void pathChanged(const QString &path);

private:
    void rebuild();

    QString m_path;
};
