#include "commands/MissingEntryCheck.h"

#include "commands/EntryTexts.h"
#include "commands/PlaylistRepair.h"
#include "document/EntryList.h"

#include <QBitArray>
#include <QStringList>

#include <algorithm>

MissingEntryCheck::MissingEntryCheck(EntryList &list, std::function<QString()> baseFolder)
    : m_list(list), m_baseFolder(std::move(baseFolder))
{
    m_startSoon.setSingleShot(true);
    m_startSoon.setInterval(0);
    connect(&m_startSoon, &QTimer::timeout, this, &MissingEntryCheck::start);
    // Any change of which entries stand where makes the findings so far
    // worthless for the rest of the list.
    connect(&m_list, &QAbstractItemModel::modelReset, this, &MissingEntryCheck::restart);
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &MissingEntryCheck::restart);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, &MissingEntryCheck::restart);
    connect(&m_list, &QAbstractItemModel::layoutChanged, this, &MissingEntryCheck::restart);
}

MissingEntryCheck::~MissingEntryCheck()
{
    if (m_thread.isRunning()) {
        m_thread.quit();
        // At most the batch under way is finished first.
        m_thread.wait();
    }
    delete m_worker;
}

void MissingEntryCheck::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_enabled) {
        restart();
        return;
    }
    // Whatever is out is dropped when it comes back.
    ++m_generation;
    m_pending = false;
    m_startSoon.stop();
}

void MissingEntryCheck::restart()
{
    if (!m_enabled)
        return;
    // Results handed out before now are stale from this moment on, even
    // before the new check starts.
    ++m_generation;
    m_pending = true;
    m_startSoon.start();
}

void MissingEntryCheck::start()
{
    m_pending = false;
    m_folder = m_baseFolder();
    m_nextRow = 0;
    if (!m_worker) {
        m_worker = new QObject;
        m_worker->moveToThread(&m_thread);
        m_thread.setObjectName(QStringLiteral("missing entries"));
        m_thread.start(QThread::LowPriority);
    }
    // A batch of an older generation still out comes back first and is
    // dropped; the new check goes on from there.
    if (!m_inFlight)
        sendNextBatch();
}

void MissingEntryCheck::sendNextBatch()
{
    if (m_nextRow >= m_list.count()) {
        emit finished();
        return;
    }
    const int first = m_nextRow;
    const int last = std::min(m_list.count(), first + kBatchEntries);
    QStringList texts;
    texts.reserve(last - first);
    for (int row = first; row < last; ++row)
        texts.append(m_list.text(row));
    m_nextRow = last;
    m_inFlight = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(m_worker, [this, generation, first, texts = std::move(texts), folder = m_folder] {
        // On the checking thread: only the texts, the folder and the file
        // system are touched here.
        QBitArray missing(texts.size());
        if (const auto rows = missingRows(EntryTexts::of(texts), folder)) {
            for (const int row : *rows)
                missing.setBit(row);
        }
        QMetaObject::invokeMethod(this, [this, generation, first, missing] {
            takeFindings(generation, first, missing);
        });
    });
}

void MissingEntryCheck::takeFindings(quint64 generation, int first, const QBitArray &missing)
{
    m_inFlight = false;
    if (generation == m_generation)
        m_list.setMissing(first, missing);
    if (m_pending || !m_enabled)
        return; // the new check starts on its own, or not at all
    if (generation != m_generation)
        m_nextRow = 0;
    sendNextBatch();
}
