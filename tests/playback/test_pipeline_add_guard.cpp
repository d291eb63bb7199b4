// The guard that keeps GStreamer's streaming threads from adding to a
// pipeline while the window's thread hands a player its source. The hold
// is made longer here than the test may run, so an add that finishes
// within QTRY's few seconds was not held, and one released by the guard's
// end was released by it, not by the hold running out.

#include "playback/PipelineAddGuard.h"

#include <QTest>

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kLongHold = std::chrono::minutes(15);

// An element added to a bin on a thread of its own.
class AddOnThread {
public:
    AddOnThread(GstElement *bin, GstElement *element) : m_thread([this, bin, element] {
        gst_bin_add(GST_BIN(bin), element);
        m_done = true;
    })
    {
    }
    ~AddOnThread() { m_thread.join(); }
    bool done() const { return m_done; }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

struct ElementUnref {
    void operator()(GstElement *element) const { gst_object_unref(element); }
};
using Element = std::unique_ptr<GstElement, ElementUnref>;

} // namespace

class TestPipelineAddGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(gst_init_check(nullptr, nullptr, nullptr));
        QVERIFY(PipelineAddGuard::isEffective());
    }

    void addToPipelineWaitsForTheGuard()
    {
        Element pipeline(gst_pipeline_new("guarded"));
        GstElement *sink = gst_element_factory_make("fakesink", nullptr);
        QVERIFY(sink);
        std::unique_ptr<AddOnThread> adding;
        {
            const PipelineAddGuard guard(kLongHold);
            adding = std::make_unique<AddOnThread>(pipeline.get(), sink);
            // An add to a bin inside a pipeline, as decodebin makes from the
            // streaming thread, is not held: it finishes while the pipeline's
            // own add still waits.
            Element innerBin(gst_bin_new("inner"));
            AddOnThread inner(innerBin.get(), gst_element_factory_make("fakesink", nullptr));
            QTRY_VERIFY(inner.done());
            QTest::qWait(200);
            QVERIFY(!adding->done());
            QCOMPARE(GST_OBJECT_PARENT(sink), nullptr);
        }
        QTRY_VERIFY(adding->done());
        QCOMPARE(GST_OBJECT_PARENT(sink), GST_OBJECT(pipeline.get()));
    }

    void addOnTheGuardsOwnThreadGoesOn()
    {
        // Qt connects an output from the window's thread too; holding that
        // would wait for itself.
        Element pipeline(gst_pipeline_new("own"));
        GstElement *sink = gst_element_factory_make("fakesink", nullptr);
        const PipelineAddGuard guard(kLongHold);
        // Were it held, this would not return before the test's own time
        // limit.
        QVERIFY(gst_bin_add(GST_BIN(pipeline.get()), sink));
        QCOMPARE(GST_OBJECT_PARENT(sink), GST_OBJECT(pipeline.get()));
    }

    void nestedGuardsReleaseWithTheLast()
    {
        Element pipeline(gst_pipeline_new("nested"));
        GstElement *sink = gst_element_factory_make("fakesink", nullptr);
        std::unique_ptr<AddOnThread> adding;
        auto outer = std::make_unique<PipelineAddGuard>(kLongHold);
        {
            const PipelineAddGuard inner;
            adding = std::make_unique<AddOnThread>(pipeline.get(), sink);
            QTest::qWait(100);
        }
        QTest::qWait(200);
        QVERIFY(!adding->done());
        outer.reset();
        QTRY_VERIFY(adding->done());
    }
};

QTEST_GUILESS_MAIN(TestPipelineAddGuard)
#include "test_pipeline_add_guard.moc"
