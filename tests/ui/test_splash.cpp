/*
 * Drives a real SplashWindow with its timer, mouse clicks and key events, and checks whether it
 * hands over to a main window, goes without one or stays. The tests get their splash from
 * makeSplash, whose callback counts the main windows in m_made and keeps the latest in m_main.
 * They hold the splash in a QPointer, which turns null once the window is deleted, so isNull()
 * tells that it has gone. Tests in which the splash stays delete it themselves, and cleanup
 * deletes the main window.
 */
#include "support/FakeServices.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

// The splash window's four ways out: the timer, a click on the frame, a
// click on a label (nothing), and a key press (the program ends).
class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadShowsTheApplicationTitle();
    void timerOpensTheMainWindowOnce();
    void clickOnTheBareFrameHandsOverAtOnce();
    void clickOnALabelOrTheLogoDoesNothing();
    void characterKeyEndsWithoutMainWindow_data();
    void characterKeyEndsWithoutMainWindow();
    void nonCharacterKeysDoNothing();

private:
    SplashWindow *makeSplash();

    ScriptedMessageBoxes m_messages;
    ScriptedFileDialog m_dialog;
    RecordingProgram m_program;
    // Qt Test runs the test functions on one object, so without the reset in init a count would
    // carry over into the next test.
    int m_made = 0;
    QPointer<MainWindow> m_main;
};

void TestSplash::init()
{
    m_made = 0;
}

void TestSplash::cleanup()
{
    // With no main window made the pointer is null and the delete does nothing. After a delete the
    // QPointer clears itself, so the next cleanup cannot delete the same window twice.
    delete m_main;
}

SplashWindow *TestSplash::makeSplash()
{
    auto *splash = new SplashWindow([this] {
        ++m_made;
        m_main = new MainWindow(MainWindow::Services{&m_messages, &m_dialog, &m_program});
        return m_main.data();
    });
    splash->show();
    return splash;
}

void TestSplash::loadShowsTheApplicationTitle()
{
    QPointer<SplashWindow> splash = makeSplash();
    QCOMPARE(splash->lblProductName()->text(), QString("Quorvale"));
    QCOMPARE(splash->Timer1()->interval(), 3000);
    QVERIFY(splash->Timer1()->isActive());
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->size(), QSize(471, 282));
    delete splash;
}

void TestSplash::timerOpensTheMainWindowOnce()
{
    QPointer<SplashWindow> splash = makeSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    // The interval is 3000 ms: after 2500 ms nothing may have been made, and the splash then has
    // up to 2000 ms more to go.
    QTest::qWait(2500);
    QCOMPARE(m_made, 0);
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 2000);
    QCOMPARE(m_made, 1);
    QVERIFY(m_main && m_main->isVisible());
}

void TestSplash::clickOnTheBareFrameHandsOverAtOnce()
{
    QPointer<SplashWindow> splash = makeSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QFrame *frame = splash->Frame1();
    // Ten pixels in from the bottom left corner; childAt must find nothing there, or the point
    // would belong to a child and not to the bare frame.
    const QPoint bare(10, frame->height() - 10);
    QVERIFY(frame->childAt(bare) == nullptr);
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, bare);
    QTRY_VERIFY(splash.isNull());
    QCOMPARE(m_made, 1);
    QVERIFY(m_main->isVisible());
}

void TestSplash::clickOnALabelOrTheLogoDoesNothing()
{
    QPointer<SplashWindow> splash = makeSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QTest::mouseClick(splash->lblProductName(), Qt::LeftButton);
    QTest::mouseClick(splash->lblCompanyProduct(), Qt::LeftButton);
    QTest::mouseClick(splash->imgLogo(), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!splash.isNull());
    QCOMPARE(m_made, 0);
    delete splash;
}

void TestSplash::characterKeyEndsWithoutMainWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << int(Qt::Key_A) << "a";
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "\x1b";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b";
}

void TestSplash::characterKeyEndsWithoutMainWindow()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QPointer<SplashWindow> splash = makeSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    // The event carries a text besides the key code; the events in nonCharacterKeysDoNothing have
    // an empty one.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(splash, &press);
    QTRY_VERIFY(splash.isNull());
    // Lets the event loop run a little longer, so that a main window made late would still be
    // counted.
    QTest::qWait(50);
    QCOMPARE(m_made, 0);
}

void TestSplash::nonCharacterKeysDoNothing()
{
    QPointer<SplashWindow> splash = makeSplash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_F1, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Delete}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(splash, &press);
    }
    QTest::qWait(50);
    QVERIFY(!splash.isNull());
    QCOMPARE(m_made, 0);
    delete splash;
}

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
