#pragma once

#include <QString>

// The full path of a file the user named, found the way the system finds it
// when the name is opened. On Unix "lnk/.." is the folder above the one the
// link leads to, not the folder holding the link, so the text is never
// shortened by taking ".." and "." out of it: the folder part is resolved
// by the system (links, "..", "." and all) and the last name is kept as it
// was typed, so that a link there is still followed by whatever opens or
// saves the file. When the folder cannot be resolved (it is missing or
// cannot be searched), the text is made full by putting the current folder
// before it, unchanged, and opening it fails as the system says.
//
// On Windows the system itself takes "." and ".." out of a path before it
// looks at the disk, so there it is cleaned in the same way.
//
// An empty path stays empty.
QString resolvedPath(const QString &path);

// The same for a path relative to folder rather than to the current one.
QString resolvedPath(const QString &path, const QString &folder);
