#pragma once

#include <QString>

// Whether the path, as the program holds it, spells the file's name the way
// the system stores it. On Linux a name is a string of bytes; bytes that are
// not valid UTF-8 come back from the system as U+FFFD, and that text names
// no file, so an entry made of it could never be played or found again.
bool systemSpellsFileName(const QString &path);
