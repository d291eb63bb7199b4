#pragma once

#include <QString>

// Long work the user can watch and stop: reading a long playlist, searching a
// large folder. The commands reach the progress dialog only through this, so
// that a test can stop the work where it likes.
class WorkProgress {
public:
    // Whether the user may stop the work halfway. Work that cannot stop
    // without leaving things half-changed (an edit of the whole list) is
    // shown without a way to stop it.
    enum class Stopping { Offered, NotOffered };

    virtual ~WorkProgress() = default;

    // Work called label begins. Nothing shows yet: work that ends within
    // about half a second is over before the user could read a dialog.
    virtual void begin(const QString &label, Stopping stopping = Stopping::Offered) = 0;
    // How far the work has come: done of total, where a total of 0 or less
    // means it is not known. Returns false once the user has asked to stop;
    // the work then ends and leaves everything as it was before it began.
    // Work begun with Stopping::NotOffered is never asked to stop.
    virtual bool advance(qint64 done, qint64 total) = 0;
    // The work is over, finished or stopped; a dialog that shows goes away.
    virtual void end() = 0;
};

// Watches work for the lifetime of a scope, so that the dialog goes away on
// every way out of it.
class WorkProgressScope {
public:
    WorkProgressScope(WorkProgress &progress, const QString &label,
                      WorkProgress::Stopping stopping = WorkProgress::Stopping::Offered)
        : m_progress(progress)
    {
        m_progress.begin(label, stopping);
    }
    ~WorkProgressScope() { m_progress.end(); }
    WorkProgressScope(const WorkProgressScope &) = delete;
    WorkProgressScope &operator=(const WorkProgressScope &) = delete;

    bool advance(qint64 done, qint64 total) { return m_progress.advance(done, total); }

private:
    WorkProgress &m_progress;
};
