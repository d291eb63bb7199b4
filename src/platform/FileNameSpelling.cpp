#include "platform/FileNameSpelling.h"

#include <QFileInfo>

bool systemSpellsFileName(const QString &path)
{
    // A name the system really holds with U+FFFD in it (stored as valid
    // UTF-8) still names its file.
    if (!path.contains(QChar::ReplacementCharacter))
        return true;
    return QFileInfo::exists(path);
}
