/*
 * Holds the decisions behind a file dialog as plain functions that open no window and keep no
 * state. Flag bits are first unpacked into options, which then settle what kind of choice the
 * dialog offers and whether a chosen file is acceptable. The "|"-separated filter becomes a list
 * of name filters, and one of those can yield a default suffix for saving. The chosen paths are
 * finally joined into the single string that FileDialogControl describes for FileName().
 */
#include "platform/FileDialogRules.h"

#include "platform/FileDialogControl.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

FileDialogOptions fileDialogOptions(qint32 flags)
{
    FileDialogOptions options;
    options.fileMustExist = flags & FileDialogControl::FileMustExist;
    options.noReadOnly = flags & FileDialogControl::NoReadOnly;
    options.overwritePrompt = flags & FileDialogControl::OverwritePrompt;
    options.multiSelect = flags & FileDialogControl::MultiSelect;
    return options;
}

FileChoice fileChoice(const FileDialogOptions &options, bool saving)
{
    if (saving)
        return FileChoice::AnyFile;
    // Several files can only be picked among existing ones, so this holds even when fileMustExist
    // is off.
    if (options.multiSelect)
        return FileChoice::ExistingFiles;
    return options.fileMustExist ? FileChoice::ExistingFile : FileChoice::AnyFile;
}

QStringList fileDialogNameFilters(const QString &filter)
{
    const QStringList pieces = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Pieces are taken in pairs; a last piece without a partner, such as the empty one after a
    // closing "|", is dropped.
    for (int i = 0; i + 1 < pieces.size(); i += 2) {
        const QString description = pieces.at(i);
        const QString pattern = pieces.at(i + 1);
        QStringList patterns;
        for (const QString &one : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = one.trimmed();
            if (!trimmed.isEmpty())
                patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (patterns.isEmpty())
            continue;
        const QString wanted = patterns.join(QLatin1Char(' '));
        // A description that already ends with its pattern would show it twice, so that ending is
        // cut first: "Lists (*.m3u;*.pls)|*.m3u;*.pls" becomes "Lists (*.m3u *.pls)".
        const QString stated = QLatin1Char('(') + pattern + QLatin1Char(')');
        QString text = description;
        if (text.endsWith(stated))
            text.chop(stated.size());
        else if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
        nameFilters << text + QLatin1Char('(') + wanted + QLatin1Char(')');
    }
    return nameFilters;
}

QString defaultSuffixOf(const QString &nameFilter)
{
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return QString();
    const QString patterns = nameFilter.mid(open + 1, close - open - 1);
    for (const QString &pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!pattern.startsWith(QLatin1String("*.")))
            continue;
        const QString suffix = pattern.mid(2);
        // A suffix with a wildcard cannot end a real name, so the next pattern is tried: "(*.m?
        // *.pls)" gives "pls", and "(*)" gives an empty string.
        const bool plain = !suffix.isEmpty()
                           && std::none_of(suffix.begin(), suffix.end(), [](QChar c) {
                                  return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[');
                              });
        if (plain)
            return suffix;
    }
    return QString();
}

QString fileDialogResult(const QStringList &chosenPaths)
{
    if (chosenPaths.isEmpty())
        return QString();
    if (chosenPaths.size() == 1)
        return QDir::toNativeSeparators(chosenPaths.first());

    // The dialog picks files in one folder; should they ever come from
    // several, the names are given from the folder they share.
    QStringList shared = QFileInfo(chosenPaths.first()).absolutePath().split(QLatin1Char('/'));
    // Each path shortens the shared folder to the leading parts they have in common: /a/b/x.pls
    // and /a/c/y.pls leave /a, and the result is "/a|b/x.pls|c/y.pls" with "/" as separator.
    for (const QString &path : chosenPaths) {
        const QStringList parts = QFileInfo(path).absolutePath().split(QLatin1Char('/'));
        int same = 0;
        while (same < shared.size() && same < parts.size() && shared.at(same) == parts.at(same))
            ++same;
        shared = shared.mid(0, same);
    }
    QString folder = shared.join(QLatin1Char('/'));
    if (!folder.contains(QLatin1Char('/')))
        folder += QLatin1Char('/'); // the root, "/" or "C:/"
    const QDir dir(folder);
    QString result = QDir::toNativeSeparators(folder);
    for (const QString &path : chosenPaths)
        result += QLatin1Char('|') + QDir::toNativeSeparators(dir.relativeFilePath(path));
    return result;
}

ChosenFileProblem chosenFileProblem(const ChosenFileFacts &file, const FileDialogOptions &options)
{
    if (options.fileMustExist && !file.exists)
        return ChosenFileProblem::Missing;
    // A file that does not exist yet still fails here when its folder is write-protected, since it
    // could not be created there.
    if (options.noReadOnly && ((file.exists && !file.writable) || !file.folderWritable))
        return ChosenFileProblem::ReadOnly;
    return ChosenFileProblem::None;
}
