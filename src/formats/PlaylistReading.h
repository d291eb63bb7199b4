#pragma once

#include <QString>

#include <functional>

// Told, now and then while a playlist is read, how many bytes of the file
// have been read and how many it holds (-1 when the device cannot tell).
// Returning false stops the reading.
using PlaylistReadProgress = std::function<bool(qint64 bytesRead, qint64 bytesTotal)>;

// How reading a playlist ended. In every case the entries found before the
// end have been handed on; a line that was not finished has not.
struct PlaylistReadResult {
    enum Outcome {
        Finished, // read to the end of the file
        Failed,   // the device failed, or memory ran out
        Stopped,  // the progress callback asked to stop
    };

    Outcome outcome = Finished;
    // Why reading failed, for the user.
    QString reason;

    bool finished() const { return outcome == Finished; }
    explicit operator bool() const { return finished(); }
};
