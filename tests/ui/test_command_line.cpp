/*
 * Checks the command line at three depths. The built program is run as a child process and judged
 * by its exit status and its two output streams; the parser is called directly on argument lists;
 * and real windows are used to follow a named playlist from the splash window to the loaded list,
 * and from an opened file to the saved one. The child process tests need the path of the built
 * program in QUORVALE_BINARY, while the others run inside the test itself. Playlists and media are
 * made in temporary folders.
 */
#include "platform/AppInfo.h"
#include "platform/CommandLine.h"
#include "ui/OpenAtStart.h"
#include "support/MainWindowFixture.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"
#include "ui/MediaPlayerWidget.h"
#include "support/FakeServices.h"
#include "support/FileContents.h"
#include "support/WavFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The command line: what the built program answers and refuses, run as a
// child process, and a playlist named on it opening in the main window once
// the splash window has handed over.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void programAnswers_data();
    void programAnswers();
    void fileNamed_data();
    void fileNamed();
    void toolkitOptionsAreLeftToTheToolkit_data();
    void toolkitOptionsAreLeftToTheToolkit();
    void namedPlaylistOpensOnceTheMainWindowIsUp_data();
    void namedPlaylistOpensOnceTheMainWindowIsUp();
    void fileNamedThroughALinkAndDotDotIsTheOneOpenedAndSaved();
};

// Status 0 goes with an answer on standard output, 2 with arguments that are refused, and 1 with
// arguments that are fine but no display to open a window on. Bad arguments give 2 even without a
// display, so they have to be judged before the display is looked for.
void TestCommandLine::programAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // what standard output starts with
    QTest::addColumn<QString>("err"); // standard error, whole

    const QString usage = "Usage: ";
    // Built from the application's own numbers, so a new version needs no change here.
    const QString version = QString("Quorvale %1.%2.%3\n")
                                .arg(AppInfo::majorVersion())
                                .arg(AppInfo::minorVersion())
                                .arg(AppInfo::revision());
    // Takes the option's name without its dashes, as the message quotes it: "bogus" for "--bogus",
    // "z" for "-z".
    auto unknown = [](const QString &option) {
        return QString("quorvale: Unknown option '%1'. Try 'quorvale --help'.\n").arg(option);
    };
    const QString twoFiles = "quorvale: Only one playlist file can be opened. Try 'quorvale --help'.\n";
    const QString noDisplay = "quorvale: cannot start: no display to open a window on.\n";

    // With no display at all: no DISPLAY, no WAYLAND_DISPLAY, no
    // QT_QPA_PLATFORM, as on a server or in a text console.
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << "";
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 2 << "" << unknown("bogus");
    QTest::newRow("unknown short option beside a file")
        << QStringList{"-z", "songs.m3u"} << false << 2 << "" << unknown("z");
    QTest::newRow("two files") << QStringList{"a.m3u", "b.pls"} << false << 2 << "" << twoFiles;
    // "Fusion" must be dropped together with "-style"; left behind, it would count as a playlist
    // file.
    QTest::newRow("the toolkit's option with its value, then --version")
        << QStringList{"-style", "Fusion", "--version"} << false << 0 << version << "";
    QTest::newRow("the toolkit's option written with = and two dashes, then an unknown one")
        << QStringList{"--style=Fusion", "-reverse", "--shuffle"} << false << 2 << "" << unknown("shuffle");
    QTest::newRow("a file, nowhere to show it") << QStringList{"songs.m3u"} << false << 1 << "" << noDisplay;
    QTest::newRow("nothing, nowhere to show it") << QStringList{} << false << 1 << "" << noDisplay;
    // Ending in status 1 instead of printing the version shows that the argument was taken as a
    // file and the program went on to start.
    QTest::newRow("after --, an option is a file name")
        << QStringList{"--", "--version"} << false << 1 << "" << noDisplay;
    // Naming a platform is not enough: xcb needs an X display, and the program must say so itself
    // before Qt ends it.
    QTest::newRow("the X11 platform asked for, with no X display")
        << QStringList{"-platform", "xcb", "songs.m3u"} << false << 1 << "" << noDisplay;

    // Where a display can be reached, the same answers.
    QTest::newRow("--help, with a display") << QStringList{"--help"} << true << 0 << usage << "";
    QTest::newRow("Qt's own option, then --version")
        << QStringList{"-platform", "offscreen", "--version"} << true << 0 << version << "";
    QTest::newRow("unknown option, with a display") << QStringList{"--shuffle"} << true << 2 << ""
                                                    << unknown("shuffle");
    QTest::newRow("two files, with a display") << QStringList{"a.m3u", "b.pls"} << true << 2 << "" << twoFiles;
    // The host part of the URL is what gets it refused; an empty host or "localhost" is accepted,
    // as the table for fileNamed shows.
    QTest::newRow("a URL of another computer")
        << QStringList{"file://server/share/list.m3u"} << true << 2 << ""
        << "quorvale: Only a playlist on this computer can be opened. Try 'quorvale --help'.\n";
}

void TestCommandLine::programAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // Starts from the test's own environment, so library paths and the like still reach the child;
    // only the display settings and the runtime folder are changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Where a desktop session would have one; without it Qt warns on
    // standard error.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    if (display) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        // No window system at all: a GUI application would end the
        // program with a trace of its own.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVALE_BINARY), arguments);
    QVERIFY(program.waitForStarted());
    // A program that wrongly opened its window would run on, so it gets 20 seconds. After the
    // kill, the second wait lets the process end before its QProcess is destroyed.
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not end by itself");
    }
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    // Compared whole, so even a stray warning from Qt fails the row.
    QCOMPARE(stdErr, err);
    // Any text starts with an empty string, so a row that expects no output needs an exact
    // comparison.
    if (out.isEmpty())
        QCOMPARE(stdOut, QString());
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    // The usage text is known only by its beginning, so its main parts are checked one by one; the
    // version line, the only other output expected, is compared whole further down.
    if (out.startsWith("Usage:")) {
        // Named as it was started, the way Qt's parser names programs.
        QCOMPARE(stdOut.section('\n', 0, 0), QString("Usage: %1 [options] [file]").arg(QUORVALE_BINARY));
        QVERIFY(stdOut.contains("-h, --help"));
        QVERIFY(stdOut.contains("-v, --version"));
        QVERIFY(stdOut.contains("file "));
        // Only what the program answers is offered.
        QVERIFY(!stdOut.contains("--help-all"));
    } else if (!out.isEmpty()) {
        QCOMPARE(stdOut, out);
    }
}

// The first argument is the program's name, as in argv, and is never taken as the file. Relative
// names come back joined to the current folder, so that a later change of folder cannot alter
// which file is meant.
void TestCommandLine::fileNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    const QString cwd = QDir::currentPath();
    QTest::newRow("none") << QStringList{"quorvale"} << "";
    QTest::newRow("full path") << QStringList{"quorvale", "/music/songs.m3u"} << "/music/songs.m3u";
    QTest::newRow("relative to the starting folder") << QStringList{"quorvale", "lists/songs.pls"}
                                                     << cwd + "/lists/songs.pls";
    QTest::newRow("a name that looks like an option, after --")
        << QStringList{"quorvale", "--", "-odd.m3u"} << cwd + "/-odd.m3u";
    QTest::newRow("beside the toolkit's options")
        << QStringList{"quorvale", "-platform", "xcb", "/music/songs.m3u", "-style=Fusion"} << "/music/songs.m3u";
    QTest::newRow("blanks and non-ASCII are kept") << QStringList{"quorvale", "/m/Bj\u00f6rk hits.m3u"}
                                                   << "/m/Bj\u00f6rk hits.m3u";
    QTest::newRow("a file URL") << QStringList{"quorvale", "file:///music/songs.m3u"} << "/music/songs.m3u";
    QTest::newRow("a file URL, escaped") << QStringList{"quorvale", "file:///m/Bj%C3%B6rk%20hits.m3u"}
                                         << "/m/Bj\u00f6rk hits.m3u";
    QTest::newRow("a file URL naming this computer")
        << QStringList{"quorvale", "file://localhost/music/songs.m3u"} << "/music/songs.m3u";
}

void TestCommandLine::fileNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    const CommandLine commandLine = CommandLine::parse(arguments);
    QVERIFY(commandLine.startsProgram());
    QCOMPARE(commandLine.file(), file);
    // Starting the program goes with neither an error nor an answer to print.
    QCOMPARE(commandLine.error(), QString());
    QCOMPARE(commandLine.output(), QString());
}

void TestCommandLine::toolkitOptionsAreLeftToTheToolkit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("kept");
    // Two arguments go, the option and the value that follows it.
    QTest::newRow("with its value") << QStringList{"q", "-platform", "offscreen", "a.m3u"} << QStringList{"q", "a.m3u"};
    // A value written after "=" is part of the same argument, and "-reverse" takes none, so "-x"
    // must not be swallowed as its value.
    QTest::newRow("two dashes, value after =, a flag")
        << QStringList{"q", "--style=Fusion", "-reverse", "-x"} << QStringList{"q", "-x"};
    // The option is dropped although no value follows, without reading past the end of the list.
    QTest::newRow("its value missing at the end") << QStringList{"q", "a.m3u", "-stylesheet"} << QStringList{"q", "a.m3u"};
    // Names have to match whole: "-platforms" merely begins with "-platform".
    QTest::newRow("a longer name is not one of them")
        << QStringList{"q", "-platforms", "--styles"} << QStringList{"q", "-platforms", "--styles"};
    // The "--" itself is kept, so that the parsing that follows still knows the rest are file
    // names.
    QTest::newRow("nothing after -- is an option")
        << QStringList{"q", "--", "-style", "x"} << QStringList{"q", "--", "-style", "x"};
    QTest::newRow("the program's own options stay")
        << QStringList{"q", "--help", "-v"} << QStringList{"q", "--help", "-v"};
}

void TestCommandLine::toolkitOptionsAreLeftToTheToolkit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, kept);
    QCOMPARE(CommandLine::withoutToolkitOptions(arguments), kept);
}

void TestCommandLine::namedPlaylistOpensOnceTheMainWindowIsUp_data()
{
    QTest::addColumn<QByteArray>("contents"); // null: no such file
    QTest::addColumn<QStringList>("entries");
    // "@" stands for the playlist's folder. The first entry plays for a
    // while, so that it is still the one playing when the test looks.
    QTest::newRow("a playlist") << QByteArray("@/one.wav\r\n/music/two.mp3\r\n")
                                << QStringList{"@/one.wav", "/music/two.mp3"};
    // A null array differs from an empty one: it means that no file is written, while an empty
    // array would stand for an empty playlist.
    QTest::newRow("a file that cannot be read") << QByteArray() << QStringList{};
}

void TestCommandLine::namedPlaylistOpensOnceTheMainWindowIsUp()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("songs.m3u");
    if (!contents.isNull()) {
        // The playlist holds bytes and the expected entries hold text, so the folder goes into the
        // first in the file system's encoding and into the second as a string.
        contents.replace('@', QFile::encodeName(dir.path()));
        entries.replaceInStrings("@", dir.path());
        // Ten seconds of sound at the entry that is played first; the second entry is only listed,
        // so no file is made for it.
        QVERIFY(writeTestWav(dir.filePath("one.wav"), 10000));
        // Local to this block, so the file is flushed and closed before the program side opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    ScriptedMessageBoxes messages;
    ScriptedFileDialog dialog;
    RecordingProgram program;
    QPointer<MainWindow> main;
    // The splash window calls this function to get its successor. The opening is arranged before
    // the main window is returned, and so before it is shown.
    QPointer<SplashWindow> splash = new SplashWindow([&] {
        main = new MainWindow(MainWindow::Services{&messages, &dialog, &program});
        OpenFileOnceShown(*main, path);
        return main.data();
    });
    // Noted at the moment the message is asked, because checking after the wait would not tell
    // whether the windows had already changed places by then.
    bool upWhenAsked = false;
    messages.onShow = [&](const ScriptedMessageBoxes::Asked &) {
        upWhenAsked = main && main->isVisible() && (!splash || !splash->isVisible());
    };
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QFrame *frame = splash->Frame1();
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(10, frame->height() - 10));
    // The hand-over happens within the click itself, so the main window exists with no wait.
    QVERIFY(main);
    // Handed over, but not read yet: the file is opened from the event loop.
    QCOMPARE(main->session().state().currentFile, QString());

    // Opening runs in one go: once the message was asked or the entries
    // are in, it has finished.
    QTRY_VERIFY(contents.isNull() ? !messages.asked.isEmpty() : main->session().list().count() == entries.size());
    // Nothing in the test deletes the splash window; it has to go by itself after handing over.
    QTRY_VERIFY(splash.isNull());
    QStringList shown;
    for (int i = 0; i < main->session().list().count(); ++i)
        shown << main->session().list().text(i);
    QCOMPARE(shown, entries);
    QCOMPARE(main->session().state().modified, false);
    if (contents.isNull()) {
        // The read error is told, over the main window.
        QCOMPARE(messages.asked.size(), 1);
        QVERIFY2(messages.asked.at(0).prompt.startsWith("Could not open the playlist"),
                 qPrintable(messages.asked.at(0).prompt));
        QVERIFY(upWhenAsked);
        QCOMPARE(main->mpPlayer()->session().source(), QString());
    } else {
        // As after Open: the first entry plays, the document is that file.
        QVERIFY(messages.asked.isEmpty());
        QCOMPARE(main->mpPlayer()->session().source(), entries.at(0));
        QCOMPARE(main->session().state().currentFile, path);
        QCOMPARE(main->session().list().playRow(), 0);
        QCOMPARE(main->session().state().untitled, false);
        QCOMPARE(main->session().state().listEmpty, false);
        QCOMPARE(main->txtFileName()->text(), QDir::toNativeSeparators(path));
        // Takes the WAV, which may still be playing, out of the player before the window and the
        // temporary folder go.
        main->mpPlayer()->session().setSource(QString());
    }
    // The test owns this window, and deletes it while the scripted services it points to are still
    // alive.
    delete main;
}

void TestCommandLine::fileNamedThroughALinkAndDotDotIsTheOneOpenedAndSaved()
{
    // Started in lex/d as "quorvale lnk/../x.m3u", where lnk leads to
    // ../real: the shell names lex/x.m3u, not the lex/d/x.m3u beside lnk.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("lex/real") && QDir(dir.path()).mkpath("lex/d"));
    // The temporary folder may itself be reached through a link, while the current folder is
    // reported with links resolved; the canonical path keeps the comparison with the parsed name
    // exact.
    const QString lex = QFileInfo(dir.filePath("lex")).canonicalFilePath();
    const QByteArray above = "/music/above.mp3\r\n";
    const QByteArray decoy = "/music/decoy.mp3\r\n";
    // The two files share a name but hold different entries, so the loaded list tells which one
    // was opened.
    QVERIFY(putFile(lex + "/x.m3u", above));
    QVERIFY(putFile(lex + "/d/x.m3u", decoy));
    // A link's relative target counts from the folder that holds the link, so lnk leads to
    // lex/real and lnk/.. is lex. Removing "lnk/.." as mere text would give lex/d instead.
    QVERIFY(::symlink("../real", QFile::encodeName(lex + "/d/lnk").constData()) == 0);

    // The current folder belongs to the whole process, so it is put back right after parsing,
    // before any check on the result can leave the test early.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(lex + "/d"));
    const CommandLine commandLine = CommandLine::parse({"quorvale", "lnk/../x.m3u"});
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(commandLine.file(), lex + "/x.m3u");

    ScriptedMessageBoxes messages;
    ScriptedFileDialog dialog;
    RecordingProgram program;
    MainWindow main(MainWindow::Services{&messages, &dialog, &program});
    main.session().openFile(commandLine.file());
    QCOMPARE(main.session().list().count(), 1);
    QCOMPARE(main.session().list().text(0), QString("/music/above.mp3"));
    // The entry goes straight into the list instead of through a command, and the modified mark is
    // set by hand.
    main.session().list().append("/music/added.mp3");
    main.session().state().modified = true;
    commandAction(main, "actionSave")->trigger();
    main.mpPlayer()->session().setSource(QString());

    // value(0) gives a default message when none was asked, which is the passing case; at(0) needs
    // an entry to be there.
    QVERIFY2(messages.asked.isEmpty(), qPrintable(messages.asked.value(0).prompt));
    // The entry read earlier is written back unchanged and the added one follows with the same CR
    // LF ending.
    QCOMPARE(contentOf(lex + "/x.m3u"), above + "/music/added.mp3\r\n");
    // Saving must also follow the link, leaving the file of the same name beside it untouched.
    QCOMPARE(contentOf(lex + "/d/x.m3u"), decoy);
}

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
