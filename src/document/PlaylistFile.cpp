#include "document/PlaylistFile.h"

#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistFormat.h"
#include "document/TextBox.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Writes the entries to the file at path in the format the path chooses.
// Returns false, with the system's reason, when that failed.
//
// The new contents go to a temporary file that replaces the old one only once
// everything is written, so a failed save leaves the file that was there as
// it was. Only where the folder allows no new file is the file itself
// written.
bool saveEntries(const QString &path, const PlaylistEntrySource &entries, QString &reason)
{
    if (path.isEmpty()) {
        reason = QStringLiteral("No file name given");
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    if (!PlaylistFormat::forPath(path).write(file, entries) || !file.flush()) {
        reason = file.errorString();
        // Throws the temporary file away.
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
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

PlaylistFile::PlaylistFile(EntryList &lstPlayList, DocumentState &state, TextBox &txtFileName,
                           MessageBoxes &messages)
    : m_list(lstPlayList), m_state(state), m_txtFileName(txtFileName), m_messages(messages)
{
}

void PlaylistFile::ReadFile()
{
    QFile file(m_state.strCurrentFile);
    QString reason;
    const bool opened = openForReading(file, reason);
    const PlaylistFormat &format = PlaylistFormat::forPath(m_state.strCurrentFile);

    PlaylistReadResult read;
    {
        // Views learn of the new contents once, at the end, rather than once
        // per entry: a long playlist opens in a moment.
        EntryListBatch batch(m_list);
        m_list.clear();
        m_txtFileName.setText(m_state.strCurrentFile);
        if (opened) {
            EntryListEntries entries(m_list);
            read = format.read(file, entries);
        }
    }
    const bool readToEnd = read.finished();
    if (!readToEnd)
        reason = read.reason;
    file.close();

    // The list is left as far as it could be read; the user is told why it is
    // empty or short rather than left to guess.
    if (!opened) {
        m_messages.MsgBox(QStringLiteral("Could not open the playlist \"%1\".\n\n%2")
                              .arg(shownPath(m_state.strCurrentFile), reason),
                          MessageBoxes::OkOnly | MessageBoxes::Critical);
    } else if (!readToEnd) {
        m_messages.MsgBox(QStringLiteral("Could not read the playlist \"%1\" to its end; the list holds the "
                                         "entries read before the error.\n\n%2")
                              .arg(shownPath(m_state.strCurrentFile), reason),
                          MessageBoxes::OkOnly | MessageBoxes::Critical);
    }
}

bool PlaylistFile::WriteFile()
{
    QString reason;
    EntryListEntries entries(m_list);
    if (saveEntries(m_state.strCurrentFile, entries, reason))
        return true;

    // The list was not saved: it must still count as changed, so that the
    // save prompt protects it.
    m_state.blnModified = true;
    m_messages.MsgBox(QStringLiteral("Could not save the playlist to \"%1\".\n\n%2")
                          .arg(shownPath(m_state.strCurrentFile), reason),
                      MessageBoxes::OkOnly | MessageBoxes::Critical);
    return false;
}
