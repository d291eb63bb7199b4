#pragma once

#include <QString>

// The state of the open playlist. The values here are the ones a fresh
// session starts with.
struct DocumentState {
    // Path of the playlist file opened or saved last; only meaningful while
    // untitled is false.
    QString currentFile;
    // A command changed the list since it was last opened, saved or started
    // anew; the save prompt is asked only while this is true.
    bool modified = false;
    // The playlist has no file yet, so Save asks for a name.
    bool untitled = true;
    // Save and Save As refuse while this is true.
    bool listEmpty = true;
};
