#include "document/PlaylistFile.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/TextBox.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistFormat.h"
#include "platform/SafeFileSave.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The entry list as the readers and writers of the formats see it.
class EntryListEntries : public PlaylistEntrySink, public PlaylistEntrySource {
public:
    explicit EntryListEntries(EntryList &list) : m_list(list) {}
    void appendEntry(EntryText text) override { m_list.append(text); }
    int entryCount() const override { return m_list.count(); }
    EntryText entryText(int index) const override { return m_list.textView(index); }

private:
    EntryList &m_list;
};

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
    return SafeFileSave::save(
        path, [&](QIODevice &file) { return format.write(file, entries); }, reason);
}

// Opens the playlist for reading. Only plain files are opened: a pipe or a
// device would block the window or never end.
bool openForReading(QFile &file, QString &reason)
{
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile() && !info.isDir()) {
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

PlaylistFile::PlaylistFile(EntryList &lstPlayList, const DocumentState &state, TextBox &txtFileName)
    : m_list(lstPlayList), m_state(state), m_txtFileName(txtFileName)
{
}

PlaylistFileResult PlaylistFile::ReadFile(const PlaylistReadProgress &progress)
{
    QFile file(m_state.strCurrentFile);
    QString reason;
    const bool opened = openForReading(file, reason);
    const PlaylistFormat &format = PlaylistFormat::forPath(m_state.strCurrentFile);

    // The entries are read apart and take the list's place only at the end:
    // the list the user sees stays whole while a long read shows its
    // progress, and stays as it was when the user stops the read.
    EntryStore read;
    PlaylistReadResult result;
    if (opened) {
        EntryStoreSink entries(read);
        result = format.read(file, entries, progress);
        if (result.outcome == PlaylistReadResult::Stopped)
            return PlaylistFileResult::failed(PlaylistFileResult::Status::Stopped, {});
    }
    m_list.replaceAll(std::move(read));
    m_txtFileName.setText(m_state.strCurrentFile);
    if (!opened)
        return PlaylistFileResult::failed(PlaylistFileResult::Status::OpenFailed, reason);
    if (!result.finished())
        return PlaylistFileResult::failed(PlaylistFileResult::Status::ReadFailed, result.reason);
    return {};
}

PlaylistFileResult PlaylistFile::WriteFile()
{
    QString reason;
    EntryListEntries entries(m_list);
    if (saveEntries(m_state.strCurrentFile, entries, reason))
        return {};
    return PlaylistFileResult::failed(PlaylistFileResult::Status::WriteFailed, reason);
}
