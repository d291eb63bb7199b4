#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>

class EntryList;

// Finds which entries of a list name no existing file and notes it on the
// list (EntryList::setMissing), without ever making the window's thread
// wait on the file system: the entries are looked at on a thread of their
// own, a batch at a time, and each batch's finding comes back to the
// window's thread as an event.
//
// A check starts again from the first entry, a moment later, whenever the
// list's entries change (added, removed, reordered, rewritten) and when
// restart() is called (the folder relative entries are taken from
// changed). Every start begins a new generation: the findings of a batch
// handed out before it are dropped when they come back, so a finding never
// lands on another list than the one it was made for.
class MissingEntryCheck : public QObject {
    Q_OBJECT

public:
    // The entries looked at in one batch: a few milliseconds of work, and
    // as many texts copied at a time for the checking thread.
    static constexpr int kBatchEntries = 4096;

    // baseFolder gives the folder relative entries are taken from, asked
    // at each start.
    MissingEntryCheck(EntryList &list, std::function<QString()> baseFolder);
    ~MissingEntryCheck() override;

    // Starts the check over, a moment from now.
    void restart();
    // A check that is not enabled never starts; the findings so far stay.
    // Enabled at first.
    void setEnabled(bool enabled);
    // Whether a check is under way or about to start.
    bool isRunning() const { return m_pending || m_inFlight; }
    quint64 generation() const { return m_generation; }

signals:
    // The last batch of a check came back: every entry has been looked at.
    void finished();

private:
    void start();
    void sendNextBatch();
    void takeFindings(quint64 generation, int first, const QBitArray &missing);

    EntryList &m_list;
    std::function<QString()> m_baseFolder;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    QTimer m_startSoon;
    quint64 m_generation = 0;
    QString m_folder;
    int m_nextRow = 0;
    bool m_enabled = true;
    bool m_pending = false;
    // A batch was handed out and has not come back.
    bool m_inFlight = false;
};
