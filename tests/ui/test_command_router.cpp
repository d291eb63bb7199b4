/*
 * Checks which command runs for each button index and menu code given to a CommandRouter. Each
 * test fills a set of commands with recorders that append their own name to a string list, builds
 * a router from it, sends it a click and compares the list with the expected names. An empty list
 * therefore means that nothing ran, and a command run twice or an extra one makes the comparison
 * fail. The list belongs to the test and is declared before the router, so it outlives the
 * recorders that refer to it.
 */
#include "ui/CommandRouter.h"

#include <QStringList>
#include <QTest>

namespace {

// Commands that only record that they ran.
CommandRouter::Commands recordingCommands(QStringList &calls)
{
    CommandRouter::Commands commands;
    // The list is captured by reference, so it must live as long as the commands. The name is
    // captured as a bare pointer, which holds because string literals last for the whole program.
    auto record = [&calls](const char *name) { return [&calls, name] { calls << QString::fromLatin1(name); }; };
    commands.FileNew = record("FileNew");
    commands.MenuFileOpen = record("MenuFileOpen");
    commands.FileSave = record("FileSave");
    commands.FileSaveAs = record("FileSaveAs");
    commands.CloseProg = record("CloseProg");
    commands.EditUp = record("EditUp");
    commands.EditDown = record("EditDown");
    commands.EditAdd = record("EditAdd");
    commands.EditRemove = record("EditRemove");
    commands.EditSearch = record("EditSearch");
    commands.EditClear = record("EditClear");
    commands.EditUndo = record("EditUndo");
    commands.EditRedo = record("EditRedo");
    commands.HelpAbout = record("HelpAbout");
    return commands;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with its table by name: fileRouting
// gets its rows from fileRouting_data, so the two must be renamed together.
class TestCommandRouter : public QObject {
    Q_OBJECT

private slots:
    void buttonRunsWhatItsMenuItemRuns_data();
    void buttonRunsWhatItsMenuItemRuns();
    void fileRouting_data();
    void fileRouting();
    void editRouting_data();
    void editRouting();
    void helpRouting();
    void aCommandLeftEmptyDoesNothing();
};

void TestCommandRouter::buttonRunsWhatItsMenuItemRuns_data()
{
    // Buttons are numbered 0 to 10 without gaps, apart from the menu codes. The menu column is
    // needed because codes repeat between menus: 30 is FileSaveAs under File but EditAdd under
    // Edit.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("command");
    QTest::newRow("New") << 0 << "File" << 0 << "FileNew";
    QTest::newRow("Open") << 1 << "File" << 10 << "MenuFileOpen";
    QTest::newRow("Save") << 2 << "File" << 20 << "FileSave";
    QTest::newRow("Save As") << 3 << "File" << 30 << "FileSaveAs";
    QTest::newRow("Search") << 4 << "Edit" << 60 << "EditSearch";
    QTest::newRow("Close") << 5 << "File" << 50 << "CloseProg";
    QTest::newRow("Add To List") << 6 << "Edit" << 30 << "EditAdd";
    QTest::newRow("Remove From List") << 7 << "Edit" << 40 << "EditRemove";
    QTest::newRow("Shift Up") << 8 << "Edit" << 0 << "EditUp";
    QTest::newRow("Shift Down") << 9 << "Edit" << 10 << "EditDown";
    QTest::newRow("Clear List") << 10 << "Edit" << 70 << "EditClear";
}

void TestCommandRouter::buttonRunsWhatItsMenuItemRuns()
{
    QFETCH(int, button);
    QFETCH(QString, menu);
    QFETCH(int, code);
    QFETCH(QString, command);

    // Separate lists keep the two routes apart, so a command missing from one cannot be made up
    // for by the other.
    QStringList buttonCalls, menuCalls;
    CommandRouter viaButton(recordingCommands(buttonCalls));
    CommandRouter viaMenu(recordingCommands(menuCalls));
    viaButton.cmdActions_Click(button);
    // Any menu text other than "File" goes to the Edit menu, so a misspelt name in the table would
    // test the wrong route.
    if (menu == "File")
        viaMenu.mnuFileComponents_Click(code);
    else
        viaMenu.mnuEditComponents_Click(code);

    QCOMPARE(buttonCalls, QStringList{command});
    QCOMPARE(menuCalls, buttonCalls);
}

void TestCommandRouter::fileRouting_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("0 New") << 0 << QStringList{"FileNew"};
    QTest::newRow("10 Open") << 10 << QStringList{"MenuFileOpen"};
    QTest::newRow("20 Save") << 20 << QStringList{"FileSave"};
    QTest::newRow("30 Save As") << 30 << QStringList{"FileSaveAs"};
    QTest::newRow("40 separator") << 40 << QStringList{};
    QTest::newRow("50 Close") << 50 << QStringList{"CloseProg"};
    QTest::newRow("1 unknown") << 1 << QStringList{};
    // 60 runs EditSearch in the Edit menu, so this row also shows that the File menu does not
    // share Edit's codes.
    QTest::newRow("60 unknown") << 60 << QStringList{};
    QTest::newRow("-1 unknown") << -1 << QStringList{};
}

void TestCommandRouter::fileRouting()
{
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    QStringList calls;
    CommandRouter router(recordingCommands(calls));
    router.mnuFileComponents_Click(code);
    QCOMPARE(calls, expected);
}

void TestCommandRouter::editRouting_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("0 Up") << 0 << QStringList{"EditUp"};
    QTest::newRow("10 Down") << 10 << QStringList{"EditDown"};
    QTest::newRow("20 separator") << 20 << QStringList{};
    QTest::newRow("30 Add") << 30 << QStringList{"EditAdd"};
    QTest::newRow("40 Remove") << 40 << QStringList{"EditRemove"};
    QTest::newRow("50 separator") << 50 << QStringList{};
    QTest::newRow("60 Search") << 60 << QStringList{"EditSearch"};
    QTest::newRow("70 Clear") << 70 << QStringList{"EditClear"};
    QTest::newRow("80 separator") << 80 << QStringList{};
    // Undo and Redo have no row in the button table; their routing is checked here.
    QTest::newRow("90 Undo") << 90 << QStringList{"EditUndo"};
    QTest::newRow("100 Redo") << 100 << QStringList{"EditRedo"};
    QTest::newRow("110 unknown") << 110 << QStringList{};
    // 5 lies between the codes for Up and Down and must not be rounded to either.
    QTest::newRow("5 unknown") << 5 << QStringList{};
}

void TestCommandRouter::editRouting()
{
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    QStringList calls;
    CommandRouter router(recordingCommands(calls));
    router.mnuEditComponents_Click(code);
    QCOMPARE(calls, expected);
}

void TestCommandRouter::helpRouting()
{
    QStringList calls;
    CommandRouter router(recordingCommands(calls));
    // The unknown codes go first, while the list is still empty, so a stray call cannot be
    // mistaken for the one that code 0 makes.
    router.mnuHelpComponents_Click(1);
    router.mnuHelpComponents_Click(-1);
    QVERIFY(calls.isEmpty());
    router.mnuHelpComponents_Click(0);
    QCOMPARE(calls, QStringList{"HelpAbout"});
}

void TestCommandRouter::aCommandLeftEmptyDoesNothing()
{
    QStringList calls;
    CommandRouter::Commands commands = recordingCommands(calls);
    commands.EditClear = nullptr;
    CommandRouter router(commands);
    // Button 10 is the one for EditClear, emptied above. 11 and -1 lie just outside the button
    // range, and the other commands still record, so a fall-through to one of them would show.
    router.cmdActions_Click(10);
    router.cmdActions_Click(11);
    router.cmdActions_Click(-1);
    QVERIFY(calls.isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed; a test that creates widgets
// would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestCommandRouter)
#include "test_command_router.moc"
