/*
 * Turns the build's title and version macros into functions, so callers need not include Version.h
 * themselves.
 */
#include "platform/AppInfo.h"

#include "Version.h"

#include <QtGlobal>

namespace AppInfo {

QString title()
{
    return QStringLiteral(QUORVALE_TITLE);
}

int majorVersion()
{
    return QUORVALE_VERSION_MAJOR;
}

int minorVersion()
{
    return QUORVALE_VERSION_MINOR;
}

int revision()
{
    return QUORVALE_VERSION_REVISION;
}

} // namespace AppInfo
