#pragma once

#include <QStringView>

// Whether a file name matches a wildcard pattern the way users type them on
// Windows:
//  - letters compare without regard to case;
//  - "*" stands for any run of characters, the empty one included, and "?"
//    for exactly one character;
//  - every other character, "[", "]" and "{" included, stands for itself;
//  - a pattern ending in ".*" also matches the name without that ending, so
//    "*.*" matches every name, also one without a dot, and "song.*" matches
//    "song".
// An empty pattern matches nothing.
bool matchesWildcard(QStringView pattern, QStringView name);
