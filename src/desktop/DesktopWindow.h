#pragma once

// What the desktop's media controls may ask of the program's window.
class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;
    // Brings the main window up, in front of the others.
    virtual void raiseWindow() = 0;
    // Closes the program as the Close command does, asking first whether to
    // save a changed list.
    virtual void closeProgram() = 0;
};
