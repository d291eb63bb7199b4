#include "commands/EntryFiles.h"

#include "playback/EntrySource.h"
#include "playback/MediaSourceUrl.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace {

bool isSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}

qsizetype lastSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i)))
            return i;
    }
    return -1;
}

// Whether the path steps up a folder anywhere: only there can taking the
// spelling apart lead elsewhere than the system goes.
bool stepsUp(const QString &path)
{
    qsizetype from = 0;
    while ((from = path.indexOf(QLatin1String(".."), from)) >= 0) {
        const bool startsPart = from == 0 || isSeparator(path.at(from - 1));
        const bool endsPart = from + 2 == path.size() || isSeparator(path.at(from + 2));
        if (startsPart && endsPart)
            return true;
        from += 2;
    }
    return false;
}

QString joined(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || isSeparator(folder.back()))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

EntryFiles::EntryFiles(QString baseFolder) : m_base(std::move(baseFolder)) {}

EntryFile EntryFiles::resolve(EntryText entry)
{
    EntryFile file;
    const QString text = entry.toString();
    if (startsWithUrlScheme(text)) {
        if (!text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            return file;
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isLocalFile())
            return file;
        file.fileUrl = true;
        file.path = url.toLocalFile();
    } else if (isAbsoluteLocalPath(text)) {
        file.path = text;
    } else {
        file.relative = true;
        file.path = joined(m_base, text);
    }
    file.kind = EntryFile::Kind::Missing;
    if (text.isEmpty())
        return file;
    file.identity = FileIdentity::of(file.path);
#ifndef Q_OS_WIN
    if (file.identity.isNull() && !file.fileUrl && text.contains(QLatin1Char('\\'))) {
        QString slashed = file.path;
        slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
        FileIdentity identity = FileIdentity::of(slashed);
        if (!identity.isNull()) {
            file.path = std::move(slashed);
            file.identity = identity;
        }
    }
#endif
    if (!file.identity.isNull())
        file.kind = EntryFile::Kind::Present;
    return file;
}

QString EntryFiles::canonicalFolder(const QString &folder)
{
    auto known = m_canonicalFolders.constFind(folder);
    if (known != m_canonicalFolders.constEnd())
        return *known;
    QString canonical = QFileInfo(folder).canonicalFilePath();
    m_canonicalFolders.insert(folder, canonical);
    return canonical;
}

QString EntryFiles::pathThroughCanonicalFolder(const QString &path)
{
    const qsizetype separator = lastSeparator(path);
    const QString name = path.mid(separator + 1);
    if (separator < 0 || name == QLatin1String(".") || name == QLatin1String(".."))
        return QFileInfo(path).canonicalFilePath();
    const QString folder = canonicalFolder(separator == 0 ? path.left(1) : path.left(separator));
    return folder.isEmpty() ? QString() : joined(folder, name);
}

QString EntryFiles::absolutePath(const EntryFile &file)
{
    const QString spelled = QDir::cleanPath(file.path);
    if (!stepsUp(file.path))
        return spelled;
    if (file.kind == EntryFile::Kind::Present && FileIdentity::of(spelled) == file.identity)
        return spelled;
    const QString real = pathThroughCanonicalFolder(file.path);
    // A missing file in a missing folder: nothing there for ".." to lead
    // astray through.
    return real.isEmpty() ? spelled : real;
}

std::optional<QString> EntryFiles::relativePath(const QString &folder, const EntryFile &file)
{
    if (file.kind != EntryFile::Kind::Present)
        return std::nullopt;
    const QString relative = QDir(folder).relativeFilePath(absolutePath(file));
    if (!QDir::isRelativePath(relative))
        return std::nullopt;
    // Going down from the folder leads where the spelling says; going up
    // does only where no folder climbed out of is a link.
    if (!stepsUp(relative) || FileIdentity::of(joined(folder, relative)) == file.identity)
        return QDir::toNativeSeparators(relative);
    const QString realFolder = canonicalFolder(folder);
    const QString realFile = pathThroughCanonicalFolder(file.path);
    if (realFolder.isEmpty() || realFile.isEmpty())
        return std::nullopt;
    const QString real = QDir(realFolder).relativeFilePath(realFile);
    if (!QDir::isRelativePath(real) || FileIdentity::of(joined(folder, real)) != file.identity)
        return std::nullopt;
    return QDir::toNativeSeparators(real);
}

QString EntryFiles::missingFileKey(const EntryFile &file)
{
    const QString real = pathThroughCanonicalFolder(file.path);
    return real.isEmpty() ? QDir::cleanPath(file.path) : real;
}
