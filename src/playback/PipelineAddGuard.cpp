#include "playback/PipelineAddGuard.h"

#if defined(QUORVALE_HAVE_GSTREAMER)

#include <gst/gst.h>
#include <gst/gsttracer.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// GStreamer calls its tracing hooks for every gst_bin_add() before the bin
// takes the element, with no lock held: the one place from outside the
// backend where a thread can be held back before it adds the output.
struct AddHoldingTracer {
    GstTracer parent;
};
struct AddHoldingTracerClass {
    GstTracerClass parentClass;
};

G_DEFINE_TYPE(AddHoldingTracer, add_holding_tracer, GST_TYPE_TRACER)

void add_holding_tracer_class_init(AddHoldingTracerClass *) {}
void add_holding_tracer_init(AddHoldingTracer *) {}

struct Holding {
    std::mutex mutex;
    std::condition_variable released;
    int guards = 0;
    std::thread::id holder;
    std::chrono::milliseconds longestHold{0};
    bool hooked = false;
    bool effective = false;
};

Holding &holding()
{
    static Holding instance;
    return instance;
}

void beforeBinAdd(GObject *, GstClockTime, GstBin *bin, GstElement *)
{
    // Only a pipeline's own adds: decodebin and the outputs' bins add their
    // inner elements from the streaming thread all the time, and the seek
    // never waits on those.
    if (!GST_IS_PIPELINE(bin))
        return;
    Holding &h = holding();
    std::unique_lock<std::mutex> lock(h.mutex);
    if (h.guards == 0 || h.holder == std::this_thread::get_id())
        return;
    h.released.wait_for(lock, h.longestHold, [&h] { return h.guards == 0; });
}

void hookOnce(Holding &h)
{
    if (h.hooked)
        return;
    h.hooked = true;
    // The media backend has normally initialised GStreamer already; this
    // does nothing then.
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return;
    auto *tracer = static_cast<GstTracer *>(g_object_new(add_holding_tracer_get_type(), nullptr));
    gst_object_ref_sink(tracer);
    gst_tracing_register_hook(tracer, "bin-add-pre", G_CALLBACK(beforeBinAdd));
    // The hook keeps its own reference for the life of the process.
    gst_object_unref(tracer);
    h.effective = true;
}

} // namespace

PipelineAddGuard::PipelineAddGuard(std::chrono::milliseconds longestHold)
{
    Holding &h = holding();
    std::lock_guard<std::mutex> lock(h.mutex);
    hookOnce(h);
    if (h.guards++ == 0) {
        h.holder = std::this_thread::get_id();
        h.longestHold = longestHold;
    }
}

PipelineAddGuard::~PipelineAddGuard()
{
    Holding &h = holding();
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        if (--h.guards > 0)
            return;
        h.holder = {};
    }
    h.released.notify_all();
}

bool PipelineAddGuard::isEffective()
{
    Holding &h = holding();
    std::lock_guard<std::mutex> lock(h.mutex);
    hookOnce(h);
    return h.effective;
}

#else

PipelineAddGuard::PipelineAddGuard(std::chrono::milliseconds) {}
PipelineAddGuard::~PipelineAddGuard() = default;

bool PipelineAddGuard::isEffective()
{
    return false;
}

#endif
