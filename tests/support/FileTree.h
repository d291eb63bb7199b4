#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A tree of files and links made in a temporary folder for one test, with
// paths given relative to its root. In the texts a test hands on, "@" stands
// for the root, so a table row can name "@/music/a.mp3".
class FileTree {
public:
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return root() + QLatin1Char('/') + relative; }

    // "@" replaced by the root.
    QString expanded(QString text) const { return text.replace(QLatin1Char('@'), root()); }
    QStringList expanded(QStringList texts) const
    {
        for (QString &text : texts)
            text = expanded(text);
        return texts;
    }

    // Empty files, their folders made as needed; a name ending in "/" is a
    // folder.
    bool make(const QStringList &relatives) const
    {
        for (const QString &relative : relatives) {
            if (relative.endsWith(QLatin1Char('/'))) {
                if (!QDir().mkpath(path(relative)))
                    return false;
                continue;
            }
            if (!QDir().mkpath(QFileInfo(path(relative)).path()))
                return false;
            QFile file(path(relative));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }
    // A symbolic link at relative to target, which is taken as it is written.
    bool link(const QString &relative, const QString &target) const { return QFile::link(target, path(relative)); }

private:
    QTemporaryDir m_dir;
};
