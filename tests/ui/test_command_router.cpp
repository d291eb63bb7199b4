#include "ui/CommandRouter.h"
#include "ui/MainProcedures.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"

#include <QStringList>
#include <QTest>

namespace {

// Records which procedure ran; a procedure may also change the list, as the
// search dialog does by appending.
class RecordingProcedures : public MainProcedures {
public:
    QStringList calls;
    std::function<void()> duringSearch;

    void FileNew() override { calls << "FileNew"; }
    void MenuFileOpen() override { calls << "MenuFileOpen"; }
    void FileSave() override { calls << "FileSave"; }
    void FileSaveAs() override { calls << "FileSaveAs"; }
    void CloseProg() override { calls << "CloseProg"; }
    void MoveSelectedUp() override { calls << "MoveSelectedUp"; }
    void MoveSelectedDown() override { calls << "MoveSelectedDown"; }
    void AddFile() override { calls << "AddFile"; }
    void RemoveSelected() override { calls << "RemoveSelected"; }
    void DoSearch() override
    {
        calls << "DoSearch";
        if (duringSearch)
            duringSearch();
    }
    void ShowAbout() override { calls << "ShowAbout"; }
};

} // namespace

class TestCommandRouter : public QObject {
    Q_OBJECT

private slots:
    void buttonRunsWhatItsMenuItemRuns_data();
    void buttonRunsWhatItsMenuItemRuns();
    void fileRouting_data();
    void fileRouting();
    void editRoutingAndStateUpdates_data();
    void editRoutingAndStateUpdates();
    void searchSetsListEmptyFalseOnlyWithEntries_data();
    void searchSetsListEmptyFalseOnlyWithEntries();
    void clearEmptiesTheListWithoutTouchingOtherState();
    void helpRouting();
};

void TestCommandRouter::buttonRunsWhatItsMenuItemRuns_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("code");
    QTest::newRow("New") << 0 << "File" << 0;
    QTest::newRow("Open") << 1 << "File" << 10;
    QTest::newRow("Save") << 2 << "File" << 20;
    QTest::newRow("Save As") << 3 << "File" << 30;
    QTest::newRow("Search") << 4 << "Edit" << 60;
    QTest::newRow("Close") << 5 << "File" << 50;
    QTest::newRow("Add To List") << 6 << "Edit" << 30;
    QTest::newRow("Remove From List") << 7 << "Edit" << 40;
    QTest::newRow("Shift Up") << 8 << "Edit" << 0;
    QTest::newRow("Shift Down") << 9 << "Edit" << 10;
    QTest::newRow("Clear List") << 10 << "Edit" << 70;
}

void TestCommandRouter::buttonRunsWhatItsMenuItemRuns()
{
    QFETCH(int, button);
    QFETCH(QString, menu);
    QFETCH(int, code);

    // The same starting document for both paths: two entries, one marked.
    auto run = [&](bool viaButton, QStringList &calls, DocumentState &state, QStringList &entries) {
        RecordingProcedures procedures;
        EntryList list;
        list.append("a");
        list.append("b");
        list.setMarked(1, true);
        state = DocumentState();
        CommandRouter router(procedures, state, list);
        if (viaButton)
            router.cmdActions_Click(button);
        else if (menu == "File")
            router.mnuFileComponents_Click(code);
        else
            router.mnuEditComponents_Click(code);
        calls = procedures.calls;
        for (int i = 0; i < list.count(); ++i)
            entries << list.text(i);
    };

    QStringList buttonCalls, menuCalls, buttonEntries, menuEntries;
    DocumentState buttonState, menuState;
    run(true, buttonCalls, buttonState, buttonEntries);
    run(false, menuCalls, menuState, menuEntries);

    QCOMPARE(buttonCalls, menuCalls);
    QCOMPARE(buttonEntries, menuEntries);
    QCOMPARE(buttonState.blnModified, menuState.blnModified);
    QCOMPARE(buttonState.blnListEmpty, menuState.blnListEmpty);
    QCOMPARE(buttonState.blnUntitled, menuState.blnUntitled);
    // Every button leads somewhere: only Clear runs no procedure.
    QCOMPARE(buttonCalls.isEmpty(), button == 10);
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
    QTest::newRow("60 unknown") << 60 << QStringList{};
    QTest::newRow("-1 unknown") << -1 << QStringList{};
}

void TestCommandRouter::fileRouting()
{
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    RecordingProcedures procedures;
    DocumentState state;
    EntryList list;
    CommandRouter router(procedures, state, list);
    router.mnuFileComponents_Click(code);
    QCOMPARE(procedures.calls, expected);
    // The File routing itself never touches the state.
    QCOMPARE(state.blnModified, false);
    QCOMPARE(state.blnListEmpty, true);
}

void TestCommandRouter::editRoutingAndStateUpdates_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::newRow("0 Up") << 0 << QStringList{"MoveSelectedUp"} << true;
    QTest::newRow("10 Down") << 10 << QStringList{"MoveSelectedDown"} << true;
    QTest::newRow("20 separator") << 20 << QStringList{} << false;
    // Add sets the state itself; the handler adds nothing.
    QTest::newRow("30 Add") << 30 << QStringList{"AddFile"} << false;
    QTest::newRow("40 Remove") << 40 << QStringList{"RemoveSelected"} << true;
    QTest::newRow("50 separator") << 50 << QStringList{} << false;
    QTest::newRow("60 Search") << 60 << QStringList{"DoSearch"} << true;
    QTest::newRow("70 Clear") << 70 << QStringList{} << true;
    QTest::newRow("80 unknown") << 80 << QStringList{} << false;
    QTest::newRow("5 unknown") << 5 << QStringList{} << false;
}

void TestCommandRouter::editRoutingAndStateUpdates()
{
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    QFETCH(bool, modifiedAfter);
    RecordingProcedures procedures;
    DocumentState state;
    EntryList list;
    CommandRouter router(procedures, state, list);
    router.mnuEditComponents_Click(code);
    QCOMPARE(procedures.calls, expected);
    QCOMPARE(state.blnModified, modifiedAfter);
    QCOMPARE(state.blnUntitled, true);
    QCOMPARE(state.intPlayIndex, 0);
}

void TestCommandRouter::searchSetsListEmptyFalseOnlyWithEntries_data()
{
    QTest::addColumn<int>("entriesBefore");
    QTest::addColumn<int>("appendedBySearch");
    QTest::addColumn<bool>("listEmptyAfter");
    QTest::newRow("cancelled on an empty list") << 0 << 0 << true;
    QTest::newRow("search appended entries") << 0 << 2 << false;
    QTest::newRow("cancelled, list already held entries") << 1 << 0 << false;
}

void TestCommandRouter::searchSetsListEmptyFalseOnlyWithEntries()
{
    QFETCH(int, entriesBefore);
    QFETCH(int, appendedBySearch);
    QFETCH(bool, listEmptyAfter);
    RecordingProcedures procedures;
    DocumentState state; // blnListEmpty starts true
    EntryList list;
    for (int i = 0; i < entriesBefore; ++i)
        list.append("old");
    procedures.duringSearch = [&] {
        for (int i = 0; i < appendedBySearch; ++i)
            list.append("found");
    };
    CommandRouter router(procedures, state, list);
    router.cmdActions_Click(4);
    QCOMPARE(state.blnModified, true);
    QCOMPARE(state.blnListEmpty, listEmptyAfter);
}

void TestCommandRouter::clearEmptiesTheListWithoutTouchingOtherState()
{
    RecordingProcedures procedures;
    DocumentState state;
    state.blnListEmpty = false;
    state.blnUntitled = false;
    state.strCurrentFile = "/tmp/x.m3u";
    state.intPlayIndex = 2;
    EntryList list;
    EntryList scratch;
    scratch.append("snapshot");
    list.append("a");
    list.append("b");
    list.append("c");
    CommandRouter router(procedures, state, list);
    router.mnuEditComponents_Click(70);
    QCOMPARE(list.count(), 0);
    QCOMPARE(state.blnModified, true);
    QCOMPARE(state.blnListEmpty, true);
    QCOMPARE(state.blnUntitled, false);
    QCOMPARE(state.strCurrentFile, QString("/tmp/x.m3u"));
    QCOMPARE(state.intPlayIndex, 2);
    QVERIFY(procedures.calls.isEmpty());

    // Clear on an empty list still marks the document modified.
    state.blnModified = false;
    router.mnuEditComponents_Click(70);
    QCOMPARE(state.blnModified, true);
    QCOMPARE(state.blnListEmpty, true);
}

void TestCommandRouter::helpRouting()
{
    RecordingProcedures procedures;
    DocumentState state;
    EntryList list;
    CommandRouter router(procedures, state, list);
    router.mnuHelpComponents_Click(1);
    router.mnuHelpComponents_Click(-1);
    QVERIFY(procedures.calls.isEmpty());
    router.mnuHelpComponents_Click(0);
    QCOMPARE(procedures.calls, QStringList{"ShowAbout"});
}

QTEST_GUILESS_MAIN(TestCommandRouter)
#include "test_command_router.moc"
