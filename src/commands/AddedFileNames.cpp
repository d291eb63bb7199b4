/*
 * Splits the dialog's result at its bars in one pass, with p at the bar before the current name
 * and q at the one after it.
 */
#include "commands/AddedFileNames.h"

QStringList addedFileNames(const QString &dialogResult, QChar separator)
{
    const QChar bar = QLatin1Char('|');
    qsizetype p = dialogResult.indexOf(bar);
    if (p < 0)
        return {dialogResult};

    QString prefix = dialogResult.left(p) + separator;
    // The size test keeps the lone separator of an empty folder: "/" has size 1 and stays, while
    // "C:\" plus "\" ends in two and loses one.
    if (prefix.size() >= 2 && prefix.at(prefix.size() - 2) == separator)
        prefix.chop(1);

    QStringList names;
    qsizetype q = dialogResult.indexOf(bar, p + 1);
    while (q >= 0) {
        names.append(prefix + dialogResult.mid(p + 1, q - p - 1));
        p = q;
        q = dialogResult.indexOf(bar, p + 1);
    }
    names.append(prefix + dialogResult.mid(p + 1));
    return names;
}
