#include "support/FakeServices.h"
#include "ui/MainWindow.h"
#include "ui/EntryListView.h"
#include "ui/MediaPlayerWidget.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The main window at a scale factor of 2 on a 1400 x 1000 screen (700 x
// 500 device-independent pixels): it opens within the screen, with room
// left for a title bar, and every control shows whole, none over another.
class TestMainWindowScaled : public QObject {
    Q_OBJECT

private slots:
    void fitsTheScreen();
};

namespace {

// A tall title bar as window managers draw it at this scale, in
// device-independent pixels.
constexpr int kTitleBar = 32;

} // namespace

void TestMainWindowScaled::fitsTheScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    QCOMPARE(screen->geometry().size() * 2, QSize(1400, 1000));

    ScriptedMessageBoxes messages;
    ScriptedFileDialog dialog;
    RecordingProgram program;
    MainWindow window(MainWindow::Services{&messages, &dialog, &program});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    QVERIFY2(frame.width() <= available.width() && frame.height() + kTitleBar <= available.height(),
             qPrintable(QStringLiteral("%1 x %2 in %3 x %4")
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(available.width())
                            .arg(available.height())));
    // Not smaller than its controls need, however small the screen.
    QVERIFY(window.size().width() >= window.minimumSizeHint().width());
    QVERIFY(window.size().height() >= window.minimumSizeHint().height());

    // Every control within the client area, and no two over each other (a
    // label may touch the box under it by a pixel, as in the design).
    QWidget *client = window.centralWidget();
    QList<QWidget *> controls{window.lstPlayList(), window.txtFileName(), window.mpPlayer()};
    for (int i = 0; window.cmdActions(i); ++i)
        controls << window.cmdActions(i);
    for (QLabel *label : client->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        controls << label;
    for (QWidget *control : controls) {
        QVERIFY(control->isVisible());
        QVERIFY2(client->rect().contains(control->geometry()), qPrintable(control->objectName()));
        for (QWidget *other : controls) {
            const QRect shared = control->geometry().intersected(other->geometry());
            if (other != control)
                QVERIFY2(shared.width() <= 1 || shared.height() <= 1,
                         qPrintable(QStringLiteral("controls %1 and %2")
                                        .arg(controls.indexOf(control))
                                        .arg(controls.indexOf(other))));
        }
    }
    // The player's own controls show whole too.
    for (QWidget *part : window.mpPlayer()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            QVERIFY(window.mpPlayer()->rect().contains(part->geometry()));
    }
}

int main(int argc, char *argv[])
{
    // A 1400 x 1000 screen, scaled by 2, before the application starts.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1400, "height": 1000,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestMainWindowScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window_scaled.moc"
