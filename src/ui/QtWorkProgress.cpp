#include "ui/QtWorkProgress.h"

#include "platform/AppInfo.h"
#include "ui/DialogPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressDialog>

namespace {

// The bar's steps when the total is known: fine enough for a smooth bar,
// and clear of the int range whatever the sizes are.
constexpr int kSteps = 1000;

// Stands over the middle of the program's window. For work that may not
// stop, neither Esc nor the window manager's close closes it: it stays, and
// keeps the rest of the program from taking input, until the work is over.
class CentredProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void setStoppable(bool stoppable) { m_stoppable = stoppable; }

    void reject() override
    {
        if (m_stoppable)
            QProgressDialog::reject();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QProgressDialog::showEvent(event);
        centreOverOwner(*this);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_stoppable)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_stoppable = true;
};

} // namespace

QtWorkProgress::QtWorkProgress(QWidget *parent, Clock elapsedSinceBegin)
    : m_parent(parent), m_clock(std::move(elapsedSinceBegin))
{
    if (!m_clock)
        m_clock = [this] { return m_timer.elapsed(); };
}

QtWorkProgress::~QtWorkProgress()
{
    delete m_dialog;
}

QProgressDialog *QtWorkProgress::dialog() const
{
    return m_dialog;
}

void QtWorkProgress::begin(const QString &label, Stopping stopping)
{
    end();
    m_label = label;
    m_stopping = stopping;
    m_running = true;
    m_stopped = false;
    m_timer.start();
}

bool QtWorkProgress::advance(qint64 done, qint64 total)
{
    if (!m_running)
        return true;
    if (!m_dialog) {
        if (m_clock() < kShowAfterMs)
            return true;
        show();
    }
    if (total > 0) {
        m_dialog->setRange(0, kSteps);
        m_dialog->setValue(int(qBound(qint64(0), done * kSteps / total, qint64(kSteps - 1))));
    } else {
        m_dialog->setRange(0, 0);
    }
    // The user's Cancel, and the redrawing of the windows, arrive here.
    QCoreApplication::processEvents();
    if (m_dialog && m_dialog->wasCanceled())
        m_stopped = true;
    return !m_stopped;
}

void QtWorkProgress::end()
{
    // Work that ran to its end shows it done, also when it did more or less
    // than the total first given (a file that grew or shrank while read).
    if (m_running && !m_stopped && m_dialog && m_dialog->maximum() > 0)
        m_dialog->setValue(m_dialog->maximum());
    m_running = false;
    delete m_dialog;
}

void QtWorkProgress::show()
{
    auto *dialog = new CentredProgressDialog(m_label, QStringLiteral("Cancel"), 0, kSteps, m_parent);
    dialog->setStoppable(m_stopping == Stopping::Offered);
    m_dialog = dialog;
    m_dialog->setWindowTitle(AppInfo::title());
    if (m_stopping == Stopping::NotOffered) {
        m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    // The list may not change under the work: nothing else takes input
    // while it runs.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Shown here and now; its own timer would show it again after a reset.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->show();
}
