/*
 * Drives the about dialog through real clicks and key presses and checks its texts, layout,
 * painting, result code and the message boxes it asks for. Each test starts with a fresh dialog
 * built on scripted message boxes, so a failure report is recorded rather than shown. Tests of the
 * System Info button that need a registry build a second dialog around fake system services. The
 * last test drops the prepared dialog and reaches the window through the main window's Help action
 * instead, acting from a timer while that call blocks.
 */
#include "support/FakeServices.h"
#include "support/FakeSystem.h"
#include "ui/AboutDialog.h"
#include "support/MainWindowFixture.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The real about window, offscreen: what it shows and where, how it closes,
// the System Info button, and its showing from the main window's Help menu.
class TestAboutWindow : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each test, and around each row of a test that has a
    // _data function, so no row sees the dialog or the recorded messages of another.
    void init();
    void cleanup();
    void showsTitleVersionAndTexts();
    void controlsStandWhereTheLayoutPutsThem_data();
    void controlsStandWhereTheLayoutPutsThem();
    void etchedLineIsShadowOverLight();
    void isAFixedDialogWithTheIcon();
    void okIsDefaultAndCancel_data();
    void okIsDefaultAndCancel();
    void sysInfoWithoutARegistryEndsInTheMessage();
    void sysInfoStartsTheStoredCommandLine();
    void sysInfoFailureShowsTheMessageAndStaysOpen();
    void helpAboutShowsAFreshWindowModally();

private:
    // Looks the control up by its object name among the dialog's descendants; null when no widget
    // has that name, which the caller has to check.
    QWidget *widgetNamed(const QString &name) const;

    ScriptedMessageBoxes *m_messages = nullptr;
    AboutDialog *m_about = nullptr;
};

namespace {

// Compared whole wherever the System Info button is expected to fail: without a registry, with a
// failing launch, and from the Help menu.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

} // namespace

// Waits until the dialog is active, so that the tests that follow send their clicks and keys to a
// window already on screen. A window that never becomes active fails here, and the test itself is
// not run.
void TestAboutWindow::init()
{
    m_messages = new ScriptedMessageBoxes;
    // The system's own registry, launch and file test: on this platform
    // there is no registry.
    m_about = new AboutDialog(AboutDialog::Services{m_messages});
    m_about->show();
    m_about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_about));
}

// The dialog holds a pointer to the message boxes, so it goes first. A test may delete the dialog
// early if it sets m_about to null, since deleting null does nothing.
void TestAboutWindow::cleanup()
{
    delete m_about;
    delete m_messages;
}

QWidget *TestAboutWindow::widgetNamed(const QString &name) const
{
    return m_about->findChild<QWidget *>(name);
}

void TestAboutWindow::showsTitleVersionAndTexts()
{
    QCOMPARE(m_about->windowTitle(), QString("About Quorvale"));
    QCOMPARE(m_about->lblTitle()->text(), QString("Quorvale"));
    QCOMPARE(m_about->lblVersion()->text(), QString("Version 1.0.0"));
    QCOMPARE(m_about->lblDescription()->text(),
             QString("This Product enables you to easily manipulate your playlists in an easy & effective way: "
                     "Open  them, Change their order, Add files to them, Remove files from them,Search for files "
                     "on your computer in a specific folder,etc...."));
    // Shown as written: no markup, no access key taken from the "&".
    QCOMPARE(m_about->lblDescription()->textFormat(), Qt::PlainText);
    QVERIFY(m_about->lblDisclaimer()->text().contains(QLatin1String("without warranty")));
    QCOMPARE(m_about->cmdOK()->text(), QString("OK"));
    QCOMPARE(m_about->cmdSysInfo()->text(), QString("&System Info..."));

    // No label sets a colour of its own: each follows the desktop's palette.
    for (QLabel *label : m_about->findChildren<QLabel *>()) {
        // Qt sets WA_SetPalette on a widget that was given a palette of its own, so this catches a
        // fixed colour even where it happens to equal the one the desktop uses now.
        QVERIFY2(!label->testAttribute(Qt::WA_SetPalette), qPrintable(label->objectName()));
        QCOMPARE(label->palette().color(QPalette::WindowText), m_about->palette().color(QPalette::WindowText));
    }

    // Nothing of the description or the disclaimer is cut off.
    for (QLabel *label : {m_about->lblDescription(), m_about->lblDisclaimer()})
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->objectName()));
}

void TestAboutWindow::controlsStandWhereTheLayoutPutsThem_data()
{
    // Pixels at 15 twips each.
    QTest::addColumn<QString>("name");
    // Geometry is relative to the parent widget, so these numbers hold only while the controls are
    // placed directly in the dialog's own coordinates. The two buttons differ by a pixel on the
    // left but share a right edge: 283 + 84 and 284 + 83 both give 367.
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("picIcon") << "picIcon" << QRect(24, 18, 36, 36);
    QTest::newRow("lblTitle") << "lblTitle" << QRect(70, 16, 259, 32);
    QTest::newRow("lblVersion") << "lblVersion" << QRect(70, 52, 259, 15);
    QTest::newRow("lblDescription") << "lblDescription" << QRect(70, 75, 259, 78);
    QTest::newRow("lblDisclaimer") << "lblDisclaimer" << QRect(17, 175, 258, 55);
    QTest::newRow("cmdOK") << "cmdOK" << QRect(283, 175, 84, 23);
    QTest::newRow("cmdSysInfo") << "cmdSysInfo" << QRect(284, 205, 83, 23);
}

void TestAboutWindow::controlsStandWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QWidget *widget = widgetNamed(name);
    // Stops a row whose name matches no control before the pointer is used.
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
}

void TestAboutWindow::etchedLineIsShadowOverLight()
{
    // Index 1 is the dark line and index 0 the light one; an index past these two gives null.
    QFrame *gray = m_about->Line1(1);
    QFrame *white = m_about->Line1(0);
    QVERIFY(gray && white);
    QCOMPARE(m_about->Line1(2), nullptr);
    // x 90 to 5654 at y 2445, one pixel; x 105 to 5654 at y 2460, two pixels.
    QCOMPARE(gray->geometry(), QRect(6, 163, 371, 1));
    QCOMPARE(white->geometry(), QRect(7, 164, 370, 2));

    const QImage image = m_about->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The grabbed image is in device pixels while the layout is in logical ones; at a ratio of 2,
    // logical x 200 is read at image x 400.
    auto pixel = [&](int x, int y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
    // In the palette's 3D colours, as the buttons' bevels are.
    const QPalette palette = m_about->palette();
    // Column 200 lies inside both lines. Row 163 is the dark line and rows 164 and 165 are the two
    // pixels of the light one.
    QCOMPARE(pixel(200, 163).rgb(), palette.color(QPalette::Dark).rgb());
    QCOMPARE(pixel(200, 164).rgb(), palette.color(QPalette::Light).rgb());
    QCOMPARE(pixel(200, 165).rgb(), palette.color(QPalette::Light).rgb());
    // If the palette's dark colour equalled the window background, the dark pixel check above
    // would pass with no line drawn at all.
    QVERIFY(palette.color(QPalette::Dark) != palette.color(QPalette::Window));
}

void TestAboutWindow::isAFixedDialogWithTheIcon()
{
    QCOMPARE(m_about->size(), QSize(382, 237));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(m_about->minimumSize(), m_about->maximumSize());
    const Qt::WindowFlags flags = m_about->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_about->windowIcon().isNull());
    QVERIFY(!m_about->picIcon()->pixmap().isNull());
    // Measured in logical pixels, so the icon counts as 32 by 32 at any screen scale; its 36 by 36
    // control leaves room around it.
    QCOMPARE(m_about->picIcon()->pixmap().deviceIndependentSize(), QSizeF(32, 32));
}

void TestAboutWindow::okIsDefaultAndCancel_data()
{
    QTest::addColumn<int>("key"); // 0: a click on OK
    QTest::newRow("click") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

// Enter and Esc are sent to the dialog, not to the button, yet both must arrive as one click on
// OK. Esc therefore has to end in Accepted too, where a plain QDialog would reject.
void TestAboutWindow::okIsDefaultAndCancel()
{
    QFETCH(int, key);
    QVERIFY(m_about->cmdOK()->isDefault());
    QSignalSpy okClicks(m_about->cmdOK(), &QPushButton::clicked);
    if (key == 0)
        QTest::mouseClick(m_about->cmdOK(), Qt::LeftButton);
    else
        QTest::keyClick(m_about, Qt::Key(key));
    QCOMPARE(okClicks.count(), 1);
    QVERIFY(!m_about->isVisible());
    QCOMPARE(m_about->result(), int(QDialog::Accepted));
    QVERIFY(m_messages->asked.isEmpty());
}

void TestAboutWindow::sysInfoWithoutARegistryEndsInTheMessage()
{
    QTest::mouseClick(m_about->cmdSysInfo(), Qt::LeftButton);
    QCOMPARE(m_messages->asked.size(), 1);
    QCOMPARE(m_messages->asked[0].prompt, kUnavailable);
    QCOMPARE(m_messages->asked[0].style, int(MessageBoxes::OkOnly));
    // No title of its own: the application title.
    QCOMPARE(m_messages->asked[0].title, QString());
    QVERIFY(m_about->isVisible());
}

void TestAboutWindow::sysInfoStartsTheStoredCommandLine()
{
    FakeRegistry registry;
    // The length 21 takes in the terminating zero after the 20 characters, so the stored data
    // carries its terminator. The command line expected below has none, so it must be cut off
    // before the launch.
    registry.setValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
                      Registry::StringType, QByteArray("msinfo32.exe /report", 21));
    RecordingLauncher launcher;
    FakeFileExistsTest fileExists;
    // Separate from the dialog made by init, and declared after the fakes it points to, so it is
    // destroyed before them.
    AboutDialog about(AboutDialog::Services{m_messages, &registry, &launcher, &fileExists});
    about.show();

    QTest::mouseClick(about.cmdSysInfo(), Qt::LeftButton);
    QCOMPARE(launcher.started, QStringList{"command msinfo32.exe /report"});
    QVERIFY(m_messages->asked.isEmpty());
    // Starting the tool leaves the window open.
    QVERIFY(about.isVisible());
    // Keys opened while the value was read must be closed again by the time the click returns.
    QCOMPARE(registry.closed, registry.opened);
}

void TestAboutWindow::sysInfoFailureShowsTheMessageAndStaysOpen()
{
    FakeRegistry registry;
    registry.setValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
                      Registry::StringType, QByteArray("missing.exe"));
    RecordingLauncher launcher;
    // The launch is still recorded when it fails, so the test can tell a failed start from one
    // never tried.
    launcher.succeeds = false;
    FakeFileExistsTest fileExists;
    AboutDialog about(AboutDialog::Services{m_messages, &registry, &launcher, &fileExists});
    about.show();

    QTest::mouseClick(about.cmdSysInfo(), Qt::LeftButton);
    QCOMPARE(launcher.started, QStringList{"command missing.exe"});
    QCOMPARE(m_messages->asked.size(), 1);
    QCOMPARE(m_messages->asked[0].prompt, kUnavailable);
    QVERIFY(about.isVisible());
}

void TestAboutWindow::helpAboutShowsAFreshWindowModally()
{
    // Leaves only the window that Help opens. The pointer is cleared because cleanup deletes it
    // again.
    delete m_about;
    m_about = nullptr;

    RecordingProgram program;
    ScriptedFileDialog dialog;
    MainWindow main(MainWindow::Services{m_messages, &dialog, &program});
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    QList<QPointer<AboutDialog>> shown;
    QStringList seen;
    // Runs inside the about window's own event loop, while Help waits.
    auto inspectAndClose = [&] {
        auto *about = qobject_cast<AboutDialog *>(QApplication::activeModalWidget());
        if (!about) {
            seen << QStringLiteral("no modal about window");
            return;
        }
        // The guarded pointer turns null when the dialog is destroyed, which lets the loop below
        // tell a deleted window from one that is merely hidden.
        shown << about;
        seen << about->windowTitle() + QLatin1Char('|') + about->lblVersion()->text();
        QCOMPARE(about->parentWidget(), &main);
        QVERIFY(about->isModal());
        // Its message boxes are the ones the main window was given.
        QTest::mouseClick(about->cmdSysInfo(), Qt::LeftButton);
        QTest::mouseClick(about->cmdOK(), Qt::LeftButton);
    };

    for (int showing = 0; showing < 2; ++showing) {
        // Queued before the trigger, because triggering the action does not return until the about
        // window is closed.
        QTimer::singleShot(0, &main, inspectAndClose);
        commandAction(main, "actionAbout")->trigger();
        // Help returned: the window it showed is closed and gone.
        QCOMPARE(shown.size(), showing + 1);
        QVERIFY(shown.last().isNull());
    }
    QCOMPARE(seen, (QStringList{"About Quorvale|Version 1.0.0", "About Quorvale|Version 1.0.0"}));
    // One message for each of the two showings, as the same scripted boxes serve both.
    QCOMPARE(m_messages->asked.size(), 2);
    QCOMPARE(m_messages->asked[1].prompt, kUnavailable);
}

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
