#include "ui/QtFileDialogControl.h"

#include "platform/FileDialogRules.h"
#include "platform/ResolvedPath.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Names a chosen file's problem as plain text: a name may hold markup.
void warnAbout(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, parent->windowTitle(), QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

// A QFileDialog that turns away a chosen file the flags rule out, telling
// the user why and staying open, as the dialog itself does for a file that
// must exist and does not.
class ChoosingDialog : public QFileDialog {
public:
    ChoosingDialog(QWidget *parent, const FileDialogOptions &options) : QFileDialog(parent), m_options(options) {}

    void accept() override
    {
        // A name typed without an extension gets that of the type chosen
        // (the format still follows the name).
        if (acceptMode() == QFileDialog::AcceptSave)
            setDefaultSuffix(defaultSuffixOf(selectedNameFilter()));
        resolveTypedPath();
        for (const QString &path : selectedFiles()) {
            const QFileInfo file(path);
            if (file.isDir())
                break; // the dialog opens the folder instead
            ChosenFileFacts facts;
            facts.exists = file.exists();
            facts.writable = facts.exists && file.isWritable();
            facts.folderWritable = QFileInfo(file.absolutePath()).isWritable();
            switch (chosenFileProblem(facts, m_options)) {
            case ChosenFileProblem::None:
                continue;
            case ChosenFileProblem::Missing:
                warnAbout(this, tr("%1\nFile not found.\nCheck the file name and try again.").arg(file.fileName()));
                return;
            case ChosenFileProblem::ReadOnly:
                warnAbout(this, tr("%1\nThis file is read-only, or its folder cannot be written to.\n"
                                   "Choose another file.")
                                    .arg(file.fileName()));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    static bool holdsDotNames(const QString &typed)
    {
        const QStringList names = typed.split(QLatin1Char('/'));
        return names.contains(QLatin1String(".")) || names.contains(QLatin1String(".."));
    }

    // The dialog takes "." and ".." out of a typed path as text, before the
    // system follows the links in it: "lnk/../x.m3u" would be x.m3u beside
    // lnk, not above the folder lnk leads to. Such a path is resolved first,
    // so that what the dialog does with it (open a folder, ask before
    // replacing, return it) is done with the file the user named.
    void resolveTypedPath()
    {
#ifdef Q_OS_UNIX
        auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameEdit)
            return;
        const QString typed = nameEdit->text();
        // Several quoted names, and "~", are the dialog's own to read.
        if (!holdsDotNames(typed) || typed.contains(QLatin1Char('"')) || typed.startsWith(QLatin1Char('~')))
            return;
        // The dialog has already picked the file its own reading names;
        // typing the full path picks the right one, if any.
        if (auto *files = findChild<QAbstractItemView *>(QStringLiteral("listView")))
            files->selectionModel()->clearSelection();
        nameEdit->setText(resolvedPath(typed, directory().absolutePath()));
#endif
    }

    FileDialogOptions m_options;
};

QFileDialog::FileMode qtFileMode(FileChoice choice)
{
    switch (choice) {
    case FileChoice::ExistingFile:
        return QFileDialog::ExistingFile;
    case FileChoice::ExistingFiles:
        return QFileDialog::ExistingFiles;
    case FileChoice::AnyFile:
        break;
    }
    return QFileDialog::AnyFile;
}

} // namespace

void QtFileDialogControl::show(bool saving)
{
    const FileDialogOptions options = fileDialogOptions(m_flags);
    ChoosingDialog dialog(m_parent, options);
    // Qt's own dialog on every platform, so the flags act the same
    // everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(qtFileMode(fileChoice(options, saving)));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    const QStringList nameFilters = fileDialogNameFilters(m_filter);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);

    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    m_cancelled = !chosen;
    if (chosen) {
        const QStringList files = options.multiSelect ? dialog.selectedFiles() : dialog.selectedFiles().mid(0, 1);
        m_fileName = fileDialogResult(files);
        m_fileNames.clear();
        for (const QString &file : files)
            m_fileNames << QDir::toNativeSeparators(file);
    }
}

void QtFileDialogControl::ShowFolder(const QString &startIn)
{
    QFileDialog dialog(m_parent);
    if (!startIn.isEmpty() && QFileInfo(startIn).isDir())
        dialog.setDirectory(startIn);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    m_cancelled = !chosen;
    if (chosen) {
        m_fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
        m_fileNames = QStringList{m_fileName};
    }
}
