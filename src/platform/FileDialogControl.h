#pragma once

#include <QString>
#include <QStringList>

// The file dialog as the commands use it: they set the filter and the flags,
// show it for opening or saving, then read whether it was cancelled and which
// file name was chosen. Nothing else is set on it.
//
// Filter: pairs of description and pattern, each part followed by "|".
// Flags, in the bit values of the Windows open-file-name options:
//   FileMustExist   the chosen file must exist;
//   NoReadOnly      a read-only file, or one in a write-protected folder,
//                   is not returned;
//   OverwritePrompt the dialog asks before an existing file is chosen for
//                   saving;
//   MultiSelect     several files may be chosen; the file name is then the
//                   folder followed by each name, each name preceded by "|",
//                   or one full path when one file was chosen.
class FileDialogControl {
public:
    enum Flag : qint32 {
        OverwritePrompt = 0x2,
        MultiSelect = 0x200,
        FileMustExist = 0x1000,
        NoReadOnly = 0x8000,
    };

    virtual ~FileDialogControl() = default;

    virtual void setFilter(const QString &filter) = 0;
    virtual void setFlags(qint32 flags) = 0;
    // Both are modal and return when the dialog has been closed.
    virtual void ShowOpen() = 0;
    virtual void ShowSave() = 0;
    // Asks for a folder rather than a file, starting in startIn where that
    // names a folder; the filter and flags play no part. FileName() is then
    // the folder's path.
    virtual void ShowFolder(const QString &startIn) = 0;
    virtual bool Cancelled() const = 0;
    virtual QString FileName() const = 0;
    // Every file chosen, each as its full path in the platform's notation,
    // in the order the dialog gives them. Unlike FileName() this never joins
    // names, so a name that holds "|" stays whole.
    virtual QStringList FileNames() const = 0;
};
