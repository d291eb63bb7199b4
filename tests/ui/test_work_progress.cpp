/*
 * Runs QtWorkProgress through begin, advance and end, and looks at the dialog it puts up in
 * between. The clock is a lambda that returns m_now, so a test makes work long by setting that
 * field and never has to wait. advance returns true while the work may go on and false once it was
 * cancelled; dialog() is null while nothing shows. One m_progress serves all the tests, so each
 * begin needs its end before the next work starts.
 */
#include "ui/QtWorkProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// The progress dialog of long work, on a clock the test sets: it shows only
// once the work has run for a while, and its Cancel stops the work.
class TestWorkProgress : public QObject {
    Q_OBJECT

private slots:
    void init();
    void shortWorkShowsNothing();
    void longWorkShowsHowFarItCame_data();
    void longWorkShowsHowFarItCame();
    void cancelStopsTheWork_data();
    void cancelStopsTheWork();
    void workThatCannotStopOffersNoCancel();
    void finishedWorkEndsAtTheWhole_data();
    void finishedWorkEndsAtTheWhole();
    void standsOverTheWindowOnScreen();

private:
    // Declared before m_progress, which is given its address, so it is built earlier and destroyed
    // later. No test shows it.
    QWidget m_window;
    qint64 m_now = 0;
    // The lambda reads m_now at each call, so a new value counts from the next advance on.
    QtWorkProgress m_progress{&m_window, [this] { return m_now; }};
};

void TestWorkProgress::init()
{
    m_now = 0;
}

void TestWorkProgress::shortWorkShowsNothing()
{
    m_progress.begin(QStringLiteral("Reading"));
    // The clock moves in steps of 100 ms and stops short of kShowAfterMs; at that very value the
    // dialog is due, as longWorkShowsHowFarItCame checks.
    for (m_now = 0; m_now < QtWorkProgress::kShowAfterMs; m_now += 100) {
        QVERIFY(m_progress.advance(m_now, 1000));
        QVERIFY(!m_progress.dialog());
    }
    m_progress.end();
    // Once the work is over, however late it is, nothing shows.
    m_now = 10 * QtWorkProgress::kShowAfterMs;
    QVERIFY(m_progress.advance(1, 2));
    QVERIFY(!m_progress.dialog());
}

void TestWorkProgress::longWorkShowsHowFarItCame_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // The bar counts in thousandths of the total, whatever its size: 250 of 1000 gives 250.
    QTest::newRow("a quarter") << qint64(250) << qint64(1000) << 1000 << 250;
    QTest::newRow("beyond the int range") << qint64(3) << qint64(4) << 1000 << 750;
    // 2^40 of 2^41 is one half, so 500; neither number fits in 32 bits, so the scaling has to be
    // done in 64.
    QTest::newRow("huge sizes") << (qint64(1) << 40) << (qint64(1) << 41) << 1000 << 500;
    // 7 of 7 would be 1000, but the bar is held at 999 until end. By default a QProgressDialog
    // resets and hides itself when its value reaches the maximum.
    QTest::newRow("all done: not yet the end") << qint64(7) << qint64(7) << 1000 << 999;
    // With a total of 0 the maximum is 0 too, which Qt draws as a busy bar. The -1 tells the test
    // not to compare the value.
    QTest::newRow("total not known: busy") << qint64(4096) << qint64(0) << 0 << -1;
}

void TestWorkProgress::longWorkShowsHowFarItCame()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(int, maximum);
    QFETCH(int, value);
    m_progress.begin(QStringLiteral("Reading the playlist \"/p/long.m3u\"..."));
    QVERIFY(m_progress.advance(0, total));
    QVERIFY(!m_progress.dialog());

    // Exactly the limit, not one past it: the dialog has to show as soon as the clock reaches
    // kShowAfterMs.
    m_now = QtWorkProgress::kShowAfterMs;
    QVERIFY(m_progress.advance(done, total));
    QProgressDialog *dialog = m_progress.dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog->labelText(), QStringLiteral("Reading the playlist \"/p/long.m3u\"..."));
    QCOMPARE(dialog->maximum(), maximum);
    if (value >= 0)
        QCOMPARE(dialog->value(), value);
    auto *cancel = dialog->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));

    m_progress.end();
    QVERIFY(!m_progress.dialog());
}

void TestWorkProgress::cancelStopsTheWork_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Cancel clicked") << false;
    QTest::newRow("Esc pressed") << true;
}

void TestWorkProgress::cancelStopsTheWork()
{
    QFETCH(bool, byKey);
    m_progress.begin(QStringLiteral("Searching"));
    m_now = QtWorkProgress::kShowAfterMs + 1;
    QVERIFY(m_progress.advance(1, 0));
    QProgressDialog *dialog = m_progress.dialog();
    QVERIFY(dialog);
    if (byKey)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);

    // Stopped, and it stays stopped until the work is over.
    QVERIFY(!m_progress.advance(2, 0));
    // Asked twice, because the cancel has to hold for later calls and not be used up by the first
    // one that reports it.
    QVERIFY(!m_progress.advance(3, 0));
    m_progress.end();
    QVERIFY(!m_progress.dialog());

    // The next work starts afresh.
    m_now = 0;
    m_progress.begin(QStringLiteral("Reading"));
    QVERIFY(m_progress.advance(1, 0));
    m_now = QtWorkProgress::kShowAfterMs;
    QVERIFY(m_progress.advance(2, 0));
    QVERIFY(m_progress.dialog());
    m_progress.end();
}

void TestWorkProgress::workThatCannotStopOffersNoCancel()
{
    m_progress.begin(QStringLiteral("Moving"), WorkProgress::Stopping::NotOffered);
    m_now = QtWorkProgress::kShowAfterMs + 1;
    QVERIFY(m_progress.advance(1, 4));
    QProgressDialog *dialog = m_progress.dialog();
    QVERIFY(dialog);
    // findChild without a name returns the first button of any name, so null means that the dialog
    // has no push button at all.
    QVERIFY(!dialog->findChild<QPushButton *>());
    QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Neither Esc nor a close stops the work or takes the dialog away.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(m_progress.advance(2, 4));
    // close() returns false when the window refuses the close event.
    QVERIFY(dialog->close() == false);
    QVERIFY(m_progress.advance(3, 4));
    QVERIFY(dialog->isVisible());
    // The same pointer as before, so the dialog was kept and not replaced by a new one.
    QCOMPARE(m_progress.dialog(), dialog);
    m_progress.end();
    QVERIFY(!m_progress.dialog());

    // The next work may be stopped again.
    m_progress.begin(QStringLiteral("Reading"));
    QVERIFY(m_progress.advance(1, 0));
    QVERIFY(m_progress.dialog()->findChild<QPushButton *>());
    m_progress.end();
}

void TestWorkProgress::finishedWorkEndsAtTheWhole_data()
{
    // The total is the file's size when the read began.
    QTest::addColumn<qint64>("lastDone");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("last"); // the last value the bar showed
    // advance alone would leave the bar at 999, so the last step to 1000 has to come from end.
    QTest::newRow("read to its size") << qint64(1000) << false << 1000;
    QTest::newRow("the file grew while read") << qint64(5000) << false << 1000;
    // Only 300 of the expected 1000 were read, yet the work was not stopped, so end still takes
    // the bar to the whole.
    QTest::newRow("the file shrank while read") << qint64(300) << false << 1000;
    // After a cancel end must leave the bar where the work stopped: 300 of 1000 stays 300.
    QTest::newRow("stopped part of the way") << qint64(300) << true << 300;
}

void TestWorkProgress::finishedWorkEndsAtTheWhole()
{
    QFETCH(qint64, lastDone);
    QFETCH(bool, stopped);
    QFETCH(int, last);
    m_progress.begin(QStringLiteral("Reading"));
    m_now = QtWorkProgress::kShowAfterMs;
    QVERIFY(m_progress.advance(100, 1000));
    QVERIFY(m_progress.dialog());
    auto *bar = m_progress.dialog()->findChild<QProgressBar *>();
    QVERIFY(bar);
    // Set up after the first advance, so the 100 shown by then is not recorded. The spy keeps its
    // own copies of the values, which can be read after end.
    QSignalSpy shown(bar, &QProgressBar::valueChanged);
    if (stopped)
        m_progress.dialog()->cancel();
    QCOMPARE(m_progress.advance(lastDone, 1000), !stopped);
    m_progress.end();

    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().at(0).toInt(), last);
}

void TestWorkProgress::standsOverTheWindowOnScreen()
{
    // The window the work belongs to has not shown yet; the splash has.
    QWidget splash;
    splash.setGeometry(380, 250, 340, 220);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    m_progress.begin(QStringLiteral("Reading"));
    m_now = QtWorkProgress::kShowAfterMs;
    QVERIFY(m_progress.advance(1, 2));
    QVERIFY(m_progress.dialog());

    const QPoint off = m_progress.dialog()->frameGeometry().center() - splash.frameGeometry().center();
    m_progress.end();
    // manhattanLength adds the two distances without their signs: an offset of (2, -1) gives 3 and
    // passes, (3, 2) gives 5 and fails. The small allowance covers rounding of the centres.
    QVERIFY2(off.manhattanLength() <= 4, qPrintable(QString("%1, %2 from the middle").arg(off.x()).arg(off.y())));
}

QTEST_MAIN(TestWorkProgress)
#include "test_work_progress.moc"
