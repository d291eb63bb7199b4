#pragma once

// Ends the program. Once called, no further command of the program runs and
// no window asks anything again.
class ProgramControl {
public:
    virtual ~ProgramControl() = default;
    virtual void End() = 0;
};
