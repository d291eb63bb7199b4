/*
 * Hands out the title and version that the build defines as macros, and registers the compiled-in
 * quorvale resources.
 */
#include "app/AppInfo.h"

#include "Version.h"

#include <QtGlobal>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function of the global namespace
// and must not be expanded inside another one.
static void initQuorvaleResources()
{
    Q_INIT_RESOURCE(quorvale);
}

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

void initResources()
{
    initQuorvaleResources();
}

} // namespace AppInfo
