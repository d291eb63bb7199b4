#include "document/PlaylistFile.h"

#include "document/EntryList.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistFormat.h"
#include "platform/SafeFileSave.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <new>

namespace {

// Writes the entries to the file at path in the format the path chooses.
// Returns false, with the system's reason, when that failed; the file that
// was there is then as it was (see SafeFileSave).
bool saveEntries(const QString &path, const PlaylistEntrySource &entries, QString &reason)
{
    if (path.isEmpty()) {
        reason = QStringLiteral("No file name given");
        return false;
    }
    const PlaylistFormat &format = PlaylistFormat::forPath(path);
    // The bytes are made a piece at a time as they are written; should
    // even a piece find no memory, the save fails like a failing disk does,
    // and the file that was there stays (see SafeFileSave).
    try {
        return SafeFileSave::save(
            path, [&](QIODevice &file) { return format.write(file, entries); }, reason);
    } catch (const std::bad_alloc &) {
        reason = QStringLiteral("Not enough memory");
        return false;
    }
}

// Opens the playlist for reading. Only plain files are opened: a pipe or a
// device would block the window or never end.
bool openForReading(QFile &file, QString &reason)
{
    const QFileInfo info(file.fileName());
    if (info.isDir()) {
        // The system's words, as a save to a folder gives them.
        reason = qt_error_string(EISDIR);
        return false;
    }
    if (info.exists() && !info.isFile()) {
        reason = QStringLiteral("It is not a plain file.");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace

PlaylistFile::PlaylistFile(EntryList &list) : m_list(list)
{
}

PlaylistFileResult PlaylistFile::ReadFile(const QString &path, const PlaylistReadProgress &progress)
{
    QFile file(path);
    QString reason;
    if (!openForReading(file, reason)) {
        m_list.clear();
        return PlaylistFileResult::failed(PlaylistFileResult::Status::OpenFailed, reason);
    }
    // The list the user sees stays whole while a long read shows its
    // progress, and stays as it was when the user stops the read.
    const PlaylistReadResult result = readPlaylistInto(m_list, file, PlaylistFormat::forPath(path), progress);
    if (result.outcome == PlaylistReadResult::Stopped)
        return PlaylistFileResult::failed(PlaylistFileResult::Status::Stopped, {});
    if (!result.finished())
        return PlaylistFileResult::failed(PlaylistFileResult::Status::ReadFailed, result.reason);
    return {};
}

PlaylistFileResult PlaylistFile::WriteFile(const QString &path)
{
    QString reason;
    const EntryListSource entries(m_list);
    if (saveEntries(path, entries, reason))
        return {};
    return PlaylistFileResult::failed(PlaylistFileResult::Status::WriteFailed, reason);
}

PlaylistReadResult readPlaylistInto(EntryList &list, QIODevice &device, const PlaylistFormat &format,
                                    const PlaylistReadProgress &progress)
{
    EntryStore read;
    EntryStoreSink entries(read);
    const PlaylistReadResult result = format.read(device, entries, progress);
    if (result.outcome != PlaylistReadResult::Stopped)
        list.replaceAll(std::move(read));
    return result;
}



EntryListSource::EntryListSource(const EntryList &list) : EntryStoreSource(list.entries())
{
}
