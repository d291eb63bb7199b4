#pragma once

#include <QString>

// The application's title and version, as the build defines them.
namespace AppInfo {

QString title();
int majorVersion();
int minorVersion();
int revision();

} // namespace AppInfo
