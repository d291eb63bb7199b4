#pragma once

#include <chrono>

// Qt 6.4's GStreamer backend can deadlock while a new source is set on a
// player. Setting the source starts the new pipeline and then seeks it
// from the calling thread; the seek holds the state lock of each output
// it finds in the pipeline while it travels upstream, and waits there for
// the demuxer's streaming thread. That thread may meanwhile be in the
// backend's handler of the demuxer's first pad, which adds the audio
// output to the pipeline and sets its state: when the seek finds the
// output between the two, each thread waits for the other, for ever.
// Very short items hit it about once in 5,000 changes of item.
//
// While a PipelineAddGuard lives, any other thread that is about to add an
// element to a top-level pipeline waits until the guard is gone (or, as a
// last resort against a wait nobody foresaw, for at most longestHold). The
// seek then finds no output, and the streaming thread adds it right after.
// Adds from the thread that holds the guard, and adds to bins inside a
// pipeline, go on at once.
//
// Guards nest and are meant for the window's thread, around the call that
// hands a player its source. Without GStreamer (other platforms) a guard
// does nothing.
class PipelineAddGuard {
public:
    static constexpr std::chrono::milliseconds kLongestHold{2000};

    // The first of nested guards sets how long an add may be held.
    explicit PipelineAddGuard(std::chrono::milliseconds longestHold = kLongestHold);
    ~PipelineAddGuard();
    PipelineAddGuard(const PipelineAddGuard &) = delete;
    PipelineAddGuard &operator=(const PipelineAddGuard &) = delete;

    // Whether guards hold adds back in this process: GStreamer is there and
    // the hook that holds them could be set. The first guard sets it.
    static bool isEffective();
};
