/*
 * Checks the platform classes by what they do on disk, with temporary folders for the files
 * involved. A launch is proved by its effect: the started program creates a file, and the test
 * waits for that file, since a successful start does not mean the program has finished. The launch
 * tests need touch on the search path and /bin/sh.
 */
#include "platform/NoRegistry.h"
#include "platform/QtFileExistsTest.h"
#include "platform/QtProgramLauncher.h"
#include "platform/SystemServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The registry, program launch and file test of a system without a
// registry: real programs started, real files looked up.
class TestSystemLayers : public QObject {
    Q_OBJECT

private slots:
    void systemHasNoRegistry();
    void commandLineIsSplitWithoutAShell();
    void programPathIsTakenWhole();
    void nothingToStartFails_data();
    void nothingToStartFails();
    void fileTestFindsOnlyOnePlainFile_data();
    void fileTestFindsOnlyOnePlainFile();
};

namespace {

std::string local(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}

} // namespace

void TestSystemLayers::systemHasNoRegistry()
{
    const std::unique_ptr<Registry> registry = makeSystemRegistry();
    // A marker value: the failed open must return false and also leave the caller's key as it was,
    // so 7 has to survive.
    Registry::Key key = 7;
    QVERIFY(!registry->OpenKey(Registry::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", 0x2003F, key));
    QCOMPARE(key, Registry::Key(7));
}

void TestSystemLayers::commandLineIsSplitWithoutAShell()
{
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    QVERIFY(!touch.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // A quoted argument with a blank stays one argument; a shell's
    // substitution stays literal text.
    const QString command = QStringLiteral("\"%1\" \"%2/a b\" \"%2/$(echo c)\"").arg(touch, dir.path());
    QtProgramLauncher launcher;
    QVERIFY(launcher.StartCommandLine(local(command)));
    // Polled rather than checked once, because the program may still be running when the start
    // returns.
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("a b"))));
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("$(echo c)"))));
    // A count of 2 rules out stray files, such as the c that a shell's substitution would have
    // made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestSystemLayers::programPathIsTakenWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("with blank")));
    // Split at the blank, this path would name a program called "with", which does not exist, and
    // the start would fail.
    const QString program = dir.filePath(QStringLiteral("with blank/tool"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script finds its own folder through $0 and leaves a file there, which shows that this
    // very script ran.
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    // Closing writes out the buffered text and gives up the write handle; Linux can refuse to run
    // a file that is still open for writing.
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QtProgramLauncher launcher;
    QVERIFY(launcher.StartProgram(local(program)));
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("with blank/started"))));
}

void TestSystemLayers::nothingToStartFails_data()
{
    QTest::addColumn<bool>("asProgram");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty command line") << false << QByteArray();
    QTest::newRow("blank command line") << false << QByteArray("   ");
    QTest::newRow("missing program in command line") << false << QByteArray("/nonexistent/quorvale-tool /x");
    // The explicit length, 9 + 1 + 2 = 12, keeps what follows the NUL. Cut at the NUL, the text
    // would be /bin/true, a program that can start, so the launcher has to refuse the text as a
    // whole.
    QTest::newRow("NUL in command line") << false << QByteArray("/bin/true\0 x", 12);
    QTest::newRow("empty program path") << true << QByteArray();
    QTest::newRow("missing program path") << true << QByteArray("/nonexistent/quorvale tool");
    QTest::newRow("NUL in program path") << true << QByteArray("/bin/true\0x", 11);
}

void TestSystemLayers::nothingToStartFails()
{
    QFETCH(bool, asProgram);
    QFETCH(QByteArray, text);
    // Built with the size, or the string would end at the NUL and the two NUL rows would test
    // something else.
    const std::string bytes(text.constData(), size_t(text.size()));
    QtProgramLauncher launcher;
    QVERIFY(!(asProgram ? launcher.StartProgram(bytes) : launcher.StartCommandLine(bytes)));
}

void TestSystemLayers::fileTestFindsOnlyOnePlainFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("plain file") << "MSINFO32.EXE" << true;
    // Holds on a file system that tells upper and lower case apart.
    QTest::newRow("other case is another file") << "msinfo32.exe" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("hidden file") << ".hidden" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("wildcard matching a file") << "MSINFO32.*" << false;
    // This file does exist, as the test makes it for every row, but the name is still expected to
    // count as not found.
    QTest::newRow("file named like a wildcard") << "*" << false;
}

void TestSystemLayers::fileTestFindsOnlyOnePlainFile()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Made for every row, so a false answer comes from the name asked for and not from an empty
    // folder.
    for (const char *file : {"MSINFO32.EXE", ".hidden", "*"}) {
        QFile made(dir.filePath(QString::fromLatin1(file)));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    QtFileExistsTest test;
    QCOMPARE(test.PlainFileExists(local(dir.filePath(name))), exists);
}

QTEST_GUILESS_MAIN(TestSystemLayers)
#include "test_system_layers.moc"
