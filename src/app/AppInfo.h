#pragma once

#include <QString>

// The application's title and version, as the build defines them.
namespace AppInfo {

QString title();
int majorVersion();
int minorVersion();
int revision();

// Registers the compiled-in pictures (icon, logo, button pictures). The core
// library is static, so its resources have to be pulled in explicitly.
void initResources();

} // namespace AppInfo
