#pragma once

class QWidget;

// Places a dialog that is about to show over the middle of the window it
// belongs to: its parent's window once that is on screen, and before that
// whichever window of the program is (the splash window at start-up). Qt
// places a dialog over where its parent was last known to be, which for a
// window that the window manager has just placed is still the corner of the
// screen. Call it from the dialog's showEvent, once its size is known and
// before it appears. Without any window on screen the dialog stays where Qt
// puts it.
void centreOverOwner(QWidget &dialog);
