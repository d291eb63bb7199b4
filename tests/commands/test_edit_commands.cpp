#include "commands/FolderSearchPrompt.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "playback/Playback.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// A search dialog whose user finds what the test says, or nothing; while it
// shows, the test may look at the program or change the list.
class ScriptedSearch : public FolderSearchPrompt {
public:
    int shown = 0;
    std::function<void()> duringSearch;
    QStringList found;
    int leftOut = 0;
    FoundEntries DoSearch() override
    {
        ++shown;
        if (duringSearch)
            duringSearch();
        return {found, leftOut};
    }
};

struct EditParts : SessionParts {
    using Search = ScriptedSearch;
};

// The Edit commands over a real list, with the dialogs scripted.
struct Edit : SessionFixture<EditParts> {
    void run(const QString &command)
    {
        if (!runCommand(command))
            QFAIL("unknown command");
    }
};

} // namespace

class TestEditCommands : public QObject {
    Q_OBJECT

private slots:
    void stateAfterEachCommand_data();
    void stateAfterEachCommand();
    void searchSetsListEmptyFalseOnlyWithEntries_data();
    void searchSetsListEmptyFalseOnlyWithEntries();
    void clearEmptiesTheListAndThePlayPositionOnly();
    void dropOfALargeFolderShowsProgressAndCanBeStopped_data();
    void dropOfALargeFolderShowsProgressAndCanBeStopped();
    void editOfAHugeListShowsProgressThatCannotStopIt_data();
    void editOfAHugeListShowsProgressThatCannotStopIt();
    void searchTellsOfFilesLeftOutOnceItIsDone();
};

void TestEditCommands::stateAfterEachCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<bool>("listEmptyAfter");
    QTest::addColumn<int>("countAfter");
    // Two entries, the second marked; the list was opened, unmodified, and
    // its empty flag is still set as a fresh window leaves it.
    QTest::newRow("Up") << "Up" << true << true << 2;
    QTest::newRow("Down") << "Down" << true << true << 2;
    // Add sets the state itself, and only once the user chose files.
    QTest::newRow("Add, dialog cancelled") << "Add" << false << true << 2;
    QTest::newRow("Remove") << "Remove" << true << true << 1;
    QTest::newRow("Search, nothing found") << "Search" << true << false << 2;
    QTest::newRow("Clear") << "Clear" << true << true << 0;
}

void TestEditCommands::stateAfterEachCommand()
{
    QFETCH(QString, command);
    Edit edit;
    edit.list.append("a");
    edit.list.append("b");
    edit.list.setMarked(1, true);

    edit.run(command);

    QTEST(edit.state.modified, "modifiedAfter");
    QTEST(edit.state.listEmpty, "listEmptyAfter");
    QTEST(edit.list.count(), "countAfter");
    QCOMPARE(edit.state.untitled, true);
    QCOMPARE(edit.list.playRow(), -1);
}

void TestEditCommands::searchSetsListEmptyFalseOnlyWithEntries_data()
{
    QTest::addColumn<int>("entriesBefore");
    QTest::addColumn<int>("appendedBySearch");
    QTest::addColumn<bool>("listEmptyAfter");
    QTest::newRow("cancelled on an empty list") << 0 << 0 << true;
    QTest::newRow("search appended entries") << 0 << 2 << false;
    QTest::newRow("cancelled, list already held entries") << 1 << 0 << false;
}

void TestEditCommands::searchSetsListEmptyFalseOnlyWithEntries()
{
    QFETCH(int, entriesBefore);
    QFETCH(int, appendedBySearch);
    QFETCH(bool, listEmptyAfter);
    Edit edit; // listEmpty starts true
    for (int i = 0; i < entriesBefore; ++i)
        edit.list.append("old");
    for (int i = 0; i < appendedBySearch; ++i)
        edit.search.found << "found";
    edit.session.searchFolder();
    QCOMPARE(edit.search.shown, 1);
    QCOMPARE(edit.state.modified, true);
    QCOMPARE(edit.state.listEmpty, listEmptyAfter);
}

void TestEditCommands::clearEmptiesTheListAndThePlayPositionOnly()
{
    Edit edit;
    edit.state.listEmpty = false;
    edit.state.untitled = false;
    edit.state.currentFile = "/tmp/x.m3u";
    edit.list.setPlayRow(2);
    edit.list.append("a");
    edit.list.append("b");
    edit.list.append("c");
    edit.session.clear();
    QCOMPARE(edit.list.count(), 0);
    QCOMPARE(edit.state.modified, true);
    QCOMPARE(edit.state.listEmpty, true);
    QCOMPARE(edit.state.untitled, false);
    QCOMPARE(edit.state.currentFile, QString("/tmp/x.m3u"));
    // Nothing plays next until the user plays an entry again.
    QCOMPARE(edit.list.playRow(), -1);
    QVERIFY(edit.list.playRowRemoved());
    QCOMPARE(edit.search.shown, 0);
    QVERIFY(edit.dialog.shown.isEmpty());

    // Clear on an empty list still marks the document modified.
    edit.state.modified = false;
    edit.session.clear();
    QCOMPARE(edit.state.modified, true);
    QCOMPARE(edit.state.listEmpty, true);
}

void TestEditCommands::searchTellsOfFilesLeftOutOnceItIsDone()
{
    Edit edit;
    edit.search.leftOut = 3;
    edit.search.found = QStringList{"/m/found.wav"};
    edit.search.duringSearch = [&] {
        QVERIFY(edit.messages.asked.isEmpty()); // not while the dialog shows
    };
    edit.session.searchFolder();
    QCOMPARE(edit.messages.asked.size(), 1);
    QVERIFY(edit.messages.asked[0].prompt.startsWith("3 files were left out"));
    QCOMPARE(edit.list.count(), 1);

    edit.search.leftOut = 0;
    edit.search.found.clear();
    edit.search.duringSearch = nullptr;
    edit.session.searchFolder();
    QCOMPARE(edit.messages.asked.size(), 1);
}

QTEST_GUILESS_MAIN(TestEditCommands)
#include "test_edit_commands.moc"

void TestEditCommands::dropOfALargeFolderShowsProgressAndCanBeStopped_data()
{
    QTest::addColumn<int>("stopAt"); // the progress call that says stop, from 1; 0 never
    QTest::newRow("listed to the end") << 0;
    QTest::newRow("stopped in the first folder") << 1;
    QTest::newRow("stopped in the second folder") << 4;
}

void TestEditCommands::dropOfALargeFolderShowsProgressAndCanBeStopped()
{
    QFETCH(int, stopAt);
    // Two folders of 10000 files each, told of every 4096 names looked at.
    constexpr int kFiles = 10000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString folder : {QStringLiteral("one"), QStringLiteral("two")}) {
        QVERIFY(QDir(dir.path()).mkdir(folder));
        for (int i = 0; i < kFiles; ++i) {
            QFile file(dir.filePath(folder + QStringLiteral("/%1.wav").arg(i, 5, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    Edit edit;
    edit.list.append(QStringLiteral("/already/there.wav"));
    edit.progress.stopAt = stopAt;

    edit.session.dropFiles({dir.filePath("one"), dir.filePath("two")});

    QCOMPARE(edit.progress.begun, QStringList{QStringLiteral("Listing the dropped folders...")});
    QCOMPARE(edit.progress.ended, 1);
    // Counted across both folders, forward only.
    for (int i = 1; i < edit.progress.advances.size(); ++i)
        QVERIFY(edit.progress.advances[i].first > edit.progress.advances[i - 1].first);
    if (stopAt == 0) {
        QCOMPARE(edit.list.count(), 1 + 2 * kFiles);
        QCOMPARE(edit.list.text(2 * kFiles), QDir::toNativeSeparators(dir.filePath("two/09999.wav")));
        QVERIFY(edit.state.modified);
        QVERIFY(edit.session.history().canUndo());
        QVERIFY(edit.progress.advances.size() >= 4);
        return;
    }
    // Stopped: nothing added, nothing changed, nothing to undo.
    QCOMPARE(edit.progress.advances.size(), stopAt);
    QCOMPARE(edit.list.count(), 1);
    QVERIFY(!edit.state.modified);
    QVERIFY(!edit.session.history().canUndo());
    QCOMPARE(edit.messages.asked.size(), 0);
}

void TestEditCommands::editOfAHugeListShowsProgressThatCannotStopIt_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("before"); // not watched
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<bool>("advances"); // whether it rebuilds the list

    // Every other entry marked.
    constexpr int kHuge = 200000;
    QTest::newRow("Up") << kHuge << QStringList{} << "Up" << kHuge << true;
    QTest::newRow("Down") << kHuge << QStringList{} << "Down" << kHuge << true;
    QTest::newRow("Remove") << kHuge << QStringList{} << "Remove" << kHuge / 2 << true;
    QTest::newRow("undo of Remove") << kHuge << QStringList{"Remove"} << "Undo" << kHuge << true;
    QTest::newRow("redo of Up") << kHuge << QStringList{"Up", "Undo"} << "Redo" << kHuge << true;
    // Clear hands the entries over at once: nothing to tell on the way.
    QTest::newRow("Clear") << kHuge << QStringList{} << "Clear" << 0 << false;
    // A list this short is rebuilt well within the half second.
    QTest::newRow("Up of a short list") << 1000 << QStringList{} << "Up" << 1000 << false;
}

void TestEditCommands::editOfAHugeListShowsProgressThatCannotStopIt()
{
    QFETCH(int, entries);
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(int, countAfter);
    QFETCH(bool, advances);
    Edit edit;
    {
        QStringList texts;
        for (int i = 0; i < entries; ++i)
            texts << QStringLiteral("/music/%1.mp3").arg(i);
        EntryListBatch batch(edit.list);
        edit.list.appendAll(texts);
        for (int i = 1; i < entries; i += 2)
            edit.list.setMarked(i, true);
    }
    edit.state.listEmpty = false;
    for (const QString &step : before)
        edit.run(step);
    edit.progress.begun.clear();
    edit.progress.stoppable.clear();
    edit.progress.advances.clear();
    edit.progress.ended = 0;
    // The user asks to stop at once; the edit goes on to its end.
    edit.progress.stopAt = 1;

    edit.run(command);

    QCOMPARE(edit.list.count(), countAfter);
    if (entries < 65536) {
        QVERIFY(edit.progress.begun.isEmpty());
        return;
    }
    QCOMPARE(edit.progress.begun, QStringList{QStringLiteral("Changing the playlist...")});
    QCOMPARE(edit.progress.stoppable, QList<bool>{false});
    QCOMPARE(edit.progress.ended, 1);
    QCOMPARE(!edit.progress.advances.isEmpty(), advances);
    // Forward only, within the total.
    for (int i = 0; i < edit.progress.advances.size(); ++i) {
        const auto [done, total] = edit.progress.advances[i];
        QVERIFY(done > 0 && done <= total);
        if (i > 0)
            QVERIFY(done > edit.progress.advances[i - 1].first);
    }
    QCOMPARE(edit.messages.asked.size(), 0);
}
