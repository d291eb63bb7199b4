#include "platform/FolderEnumerator.h"

#include "platform/WildcardMatch.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString upperKey(const QString &name)
{
    QString key = name;
    for (QChar &c : key)
        c = c.toUpper();
    return key;
}

} // namespace

QStringList FolderEnumerator::plainFiles(const QString &folder, const QString &pattern)
{
    if (pattern.isEmpty())
        return {};

    // Without QDir::Hidden and QDir::System, QDir::Files leaves out hidden
    // files, special files and broken links, and follows links to files.
    QDirIterator it(folder, QDir::Files);
    std::vector<std::pair<QString, QString>> found; // (key, name)
    while (it.hasNext()) {
        it.next();
        QString name = it.fileName();
        if (matchesWildcard(pattern, name)) {
            QString key = upperKey(name);
            found.emplace_back(std::move(key), std::move(name));
        }
    }
    std::sort(found.begin(), found.end());

    QStringList names;
    names.reserve(qsizetype(found.size()));
    for (auto &entry : found)
        names.append(std::move(entry.second));
    return names;
}
