#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The parts of the file dialog that need no window: what its flags mean,
// how its filter text becomes the dialog's file type list, which chosen
// files it turns away, and the text it returns.

// The flag bits of FileDialogControl, read out.
struct FileDialogOptions {
    bool fileMustExist = false;
    bool noReadOnly = false;
    bool overwritePrompt = false;
    bool multiSelect = false;
};

FileDialogOptions fileDialogOptions(qint32 flags);

// What the user may pick.
enum class FileChoice {
    AnyFile,       // one name, existing or not
    ExistingFile,  // one file that exists
    ExistingFiles, // one or more files that exist
};

FileChoice fileChoice(const FileDialogOptions &options, bool saving);

// "description|pattern|description|pattern|" as the dialog's file type list,
// one "description (patterns)" per pair; patterns in a pair are separated by
// ";". A pattern of "*.*" means every file, also one without a dot, as it
// does where these filters come from, so it becomes "*". A description that
// already ends with its pattern in parentheses keeps that text. A piece
// without its pattern is left out; an empty filter gives an empty list
// (every file shown).
QStringList fileDialogNameFilters(const QString &filter);

// The extension, without its dot, that a name filter gives a file saved
// under a name typed without one: that of the filter's first pattern of the
// form "*.ext". Empty for a filter of every file or of no such pattern.
QString defaultSuffixOf(const QString &nameFilter);

// The file name property after the user chose: one full path when one file
// was chosen; otherwise the folder followed by each name, each name preceded
// by "|". Paths use the platform's separators.
QString fileDialogResult(const QStringList &chosenPaths);

// Why a chosen file may not be returned.
enum class ChosenFileProblem {
    None,
    Missing,  // it must exist and does not
    ReadOnly, // it, or the folder it would be written to, cannot be written
};

struct ChosenFileFacts {
    bool exists = false;
    bool writable = false;       // meaningful when it exists
    bool folderWritable = false; // the folder that holds (or would hold) it
};

ChosenFileProblem chosenFileProblem(const ChosenFileFacts &file, const FileDialogOptions &options);
