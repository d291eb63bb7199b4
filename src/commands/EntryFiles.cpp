/*
 * Turns playlist entries into file paths and back, working on the spelling of a path where that is
 * enough and asking the system where links could make the spelling lie. An entry goes through
 * resolve first, and the EntryFile it returns feeds absolutePath, relativePath and missingFileKey.
 * Paths that step up with ".." are checked by comparing file identities, and the fallback goes
 * through the canonical folder. The hashes of folders and climbs are only added to, so an object
 * keeps its first answer even if the folders change later.
 */
#include "commands/EntryFiles.h"

#include "playback/EntrySource.h"
#include "playback/MediaSourceUrl.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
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
        // Only a whole part counts: in "a/../b" the match at 2 has a separator on both sides,
        // while "a..b" and "..." are plain names.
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
    // An empty folder adds no slash, which would turn a relative name into a path from the root.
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
    // Stops before the lookup, because an empty text joined to the base folder names that folder,
    // which would count as present.
    if (text.isEmpty())
        return file;
    file.identity = FileIdentity::of(file.path);
#ifndef Q_OS_WIN
    // Tried only after the text as written found nothing, so a file whose name really holds a
    // backslash wins. With base "/m", "rock\a.mp3" is looked up as "/m/rock\a.mp3", then as
    // "/m/rock/a.mp3". If both fail, the path stays as written.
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
    // An empty result is stored too, so a missing folder is looked up once and not again for each
    // of its entries.
    m_canonicalFolders.insert(folder, canonical);
    return canonical;
}

FileIdentity EntryFiles::folderIdentity(const QString &folder)
{
    auto known = m_folderIdentities.constFind(folder);
    if (known != m_folderIdentities.constEnd())
        return *known;
    const FileIdentity identity = FileIdentity::of(folder);
    m_folderIdentities.insert(folder, identity);
    return identity;
}

bool EntryFiles::climbsAsSpelled(const QString &folder, int levels)
{
    const QPair<QString, int> key(folder, levels);
    auto known = m_climbs.constFind(key);
    if (known != m_climbs.constEnd())
        return *known;
    QString climbed = folder;
    for (int i = 0; i < levels; ++i)
        climbed += QLatin1String("/..");
    const FileIdentity reached = FileIdentity::of(climbed);
    // Compares where the system arrives with where the text points. If "/a/link" leads to "/x/y",
    // one level up is "/x" for the system but "/a" after cleanPath, so the answer is false. It is
    // also false when nothing is reached.
    const bool asSpelled = !reached.isNull() && reached == FileIdentity::of(QDir::cleanPath(climbed));
    m_climbs.insert(key, asSpelled);
    return asSpelled;
}

QString EntryFiles::pathThroughCanonicalFolder(const QString &path)
{
    const qsizetype separator = lastSeparator(path);
    const QString name = path.mid(separator + 1);
    // Only the folder is resolved, so an entry that is itself a link keeps its own name. "." and
    // ".." are no names to keep, so such a path is resolved whole.
    if (separator < 0 || name == QLatin1String(".") || name == QLatin1String(".."))
        return QFileInfo(path).canonicalFilePath();
    const QString folder = canonicalFolder(separator == 0 ? path.left(1) : path.left(separator));
    return folder.isEmpty() ? QString() : joined(folder, name);
}

int EntryFiles::leadingClimbs(const EntryFile &file) const
{
    if (!file.relative || !file.path.startsWith(m_base))
        return -1;
    qsizetype at = m_base.size();
    if (at < file.path.size() && isSeparator(file.path.at(at)))
        ++at;
    int climbs = 0;
    // With base "/m/list", the path "/m/list/../../x/a.mp3" gives 2 and "/m/list/a.mp3" gives 0.
    // "/m/list/../x/../a.mp3" gives -1, because a step up remains after the leading ones.
    while (file.path.mid(at, 3) == QLatin1String("../")
           || (isSeparator(QLatin1Char('\\')) && file.path.mid(at, 3) == QLatin1String("..\\"))) {
        ++climbs;
        at += 3;
    }
    return stepsUp(file.path.mid(at)) ? -1 : climbs;
}

QString EntryFiles::absolutePath(const EntryFile &file)
{
    const QString spelled = QDir::cleanPath(file.path);
    if (!stepsUp(file.path))
        return spelled;
    // The usual case, "../music/a.mp3": only the climb out of the base folder
    // can go astray, and it is the same for every such entry.
    const int climbs = leadingClimbs(file);
    if (climbs >= 0 && climbsAsSpelled(m_base, climbs))
        return spelled;
    // The tidied spelling is kept if it still reaches the same file. Otherwise, with "/m/link"
    // leading to "/x/y", "/m/link/../a.mp3" becomes "/x/a.mp3" below, not "/m/a.mp3".
    if (file.kind == EntryFile::Kind::Present && FileIdentity::of(spelled) == file.identity)
        return spelled;
    const QString real = pathThroughCanonicalFolder(file.path);
    // A missing file in a missing folder: nothing there for ".." to lead
    // astray through.
    return real.isEmpty() ? spelled : real;
}

std::optional<QString> EntryFiles::spelledRelativePath(const QString &folder, const QString &path, int &climbs)
{
#ifdef Q_OS_WIN
    const QString relative = QDir(folder).relativeFilePath(path);
    // Between two drives relativeFilePath gives back an absolute path, which means that no
    // relative one exists.
    if (!QDir::isRelativePath(relative))
        return std::nullopt;
    climbs = 0;
    while (relative.mid(3 * climbs, 3) == QLatin1String("../"))
        ++climbs;
    return relative;
#else
    if (m_cleanFolder.first != folder)
        m_cleanFolder = {folder, QDir::cleanPath(folder)};
    const QString &from = m_cleanFolder.second;
    // The root is its own trailing slash, which the count below would take for a folder to climb
    // out of, giving "../a.mp3" for "/a.mp3".
    if (from == QLatin1String("/")) {
        climbs = 0;
        return path.mid(1);
    }
    // The longest run of whole folders the two share.
    qsizetype shared = 0;
    const qsizetype common = std::min(from.size(), path.size());
    // Runs up to and including common, so that the end of the folder counts as a boundary: "/m"
    // and "/m/a.mp3" share 2 characters and give "a.mp3". For "/m/list" and "/m/live/a.mp3" the
    // last common boundary is at 2, "/list" holds one slash, and the result is "../live/a.mp3".
    for (qsizetype i = 0; i <= common; ++i) {
        const bool fromEnds = i == from.size() || from.at(i) == QLatin1Char('/');
        const bool pathEnds = i < path.size() && path.at(i) == QLatin1Char('/');
        if (fromEnds && pathEnds)
            shared = i;
        if (i == common || from.at(i) != path.at(i))
            break;
    }
    climbs = int(from.mid(shared).count(QLatin1Char('/')));
    QString relative;
    relative.reserve(3 * climbs + path.size() - shared);
    for (int i = 0; i < climbs; ++i)
        relative += QLatin1String("../");
    relative += QStringView(path).mid(shared + 1);
    return relative;
#endif
}

std::optional<QString> EntryFiles::relativePath(const QString &folder, const EntryFile &file)
{
    if (file.kind != EntryFile::Kind::Present)
        return std::nullopt;
    int climbs = 0;
    const std::optional<QString> relative = spelledRelativePath(folder, absolutePath(file), climbs);
    if (!relative)
        return std::nullopt;
    // Going down from the folder leads where the spelling says; going up
    // does only where no folder climbed out of is a link.
    if (climbs == 0 || climbsAsSpelled(folder, climbs))
        return QDir::toNativeSeparators(*relative);
    const QString realFolder = canonicalFolder(folder);
    const QString realFile = pathThroughCanonicalFolder(file.path);
    if (realFolder.isEmpty() || realFile.isEmpty())
        return std::nullopt;
    const QString real = QDir(realFolder).relativeFilePath(realFile);
    // The path was worked out between the real folders, so it is tried from the folder as given
    // and accepted only if it reaches the same file.
    if (!QDir::isRelativePath(real) || FileIdentity::of(joined(folder, real)) != file.identity)
        return std::nullopt;
    return QDir::toNativeSeparators(real);
}

QPair<FileIdentity, QString> EntryFiles::missingFileKey(const EntryFile &file)
{
    const qsizetype separator = lastSeparator(file.path);
    const QString name = file.path.mid(separator + 1);
    // A path ending in a separator, "." or ".." has no name of its own to pair with a folder, so
    // it falls through to the tidied spelling. Otherwise "/m/a.mp3" and "/m/./a.mp3" get the same
    // key.
    if (separator >= 0 && !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
        const FileIdentity folder = folderIdentity(separator == 0 ? file.path.left(1) : file.path.left(separator));
        if (!folder.isNull())
            return {folder, name};
    }
    return {FileIdentity(), QDir::cleanPath(file.path)};
}
