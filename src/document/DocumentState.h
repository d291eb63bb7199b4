#pragma once

#include <QString>

// The state of the open playlist, as the main window keeps it. The values
// here are the ones the main window starts with.
struct DocumentState {
    // Path of the playlist file opened or saved last; only meaningful while
    // blnUntitled is false.
    QString strCurrentFile;
    // A command changed the list since it was last opened, saved or started
    // anew; the save prompt is asked only while this is true.
    bool blnModified = false;
    // The playlist has no file yet, so Save asks for a name.
    bool blnUntitled = true;
    // Save and Save As refuse while this is true.
    bool blnListEmpty = true;
    // The entry handed to the player last; the end of an item advances from it.
    int intPlayIndex = 0;
};
