/*
 * Decodes the path from the local 8-bit encoding and asks QFileInfo, which follows links to files.
 */
#include "platform/QtFileExistsTest.h"

#include <QFileInfo>
#include <QString>

bool QtFileExistsTest::PlainFileExists(const std::string &path)
{
    if (!namesOneFile(path))
        return false;
    const QFileInfo info(QString::fromLocal8Bit(path.data(), qsizetype(path.size())));
    return info.isFile() && !info.isHidden();
}
