#include "commands/FoundFiles.h"
#include "commands/MissingEntryCheck.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "support/EntryListMarks.h"
#include "support/FileTree.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QTest>

// The List menu's commands on a session: each one step of the history that
// undo takes back exactly, the entry playing followed, and one message
// where a command would change nothing. Also the check that marks missing
// entries, and Save As into another folder.
//
// Lists are written as in EntryListMarks.h, "@" standing for the root of
// the test's file tree.

namespace {

struct WindowParts : SessionParts {
    using Player = RecordingPlayer;
    using Store = MemoryStore;
};

struct Window : SessionFixture<WindowParts> {
    const FileTree &tree;

    explicit Window(const FileTree &files) : tree(files) { store.list = &list; }

    // The playlist as opened from @/list/list.m3u.
    void begin(const QString &entries, int playing = 0)
    {
        fillNotation(list, tree.expanded(entries));
        state.currentFile = tree.path("list/list.m3u");
        state.untitled = false;
        state.modified = false;
        state.listEmpty = false;
        list.setPlayRow(playing);
        session.history().clear();
    }

    QString now() const
    {
        QString notation = notationOf(list);
        return notation.replace(tree.root(), "@");
    }

    void run(const QString &command)
    {
        if (command == "Find Moved Files")
            dialog.choices.enqueue(tree.path("new"));
        if (!runCommand(command))
            QFAIL(qPrintable("unknown command " + command));
    }
};

} // namespace

class TestListRepairCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void eachItemIsOneStep_data();
    void eachItemIsOneStep();
    void everyItemInTurnUndoneAndRedone();
    void itemsThatChangeNothingSaySo_data();
    void itemsThatChangeNothingSaySo();

    void findMovedFilesCountsEachOutcome();
    void findMovedFilesStoppedChangesNothing_data();
    void findMovedFilesStoppedChangesNothing();
    void relativePathsNeedTheListsOwnFolder();

    void saveAsIntoAnotherFolderKeepsEntriesValid();

    void missingEntriesAreMarked();
    void aChangedListIsCheckedAfresh();

private:
    // The playlist lies in @/list. @/old is gone; its files are now under
    // @/new, one of them twice.
    FileTree m_tree;
};

void TestListRepairCommands::initTestCase()
{
    QVERIFY(m_tree.isValid());
    QVERIFY(m_tree.make({"list/a.mp3", "list/b.mp3", "list/Track 2.mp3", "list/Track 10.mp3", "music/c.mp3",
                         "new/Artist/Album/gone.mp3", "new/x/twin.mp3", "new/y/twin.mp3"}));
}

void TestListRepairCommands::eachItemIsOneStep_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("playingBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("playingAfter");

    // The entries that stay keep their marks; the entry playing stays the
    // one playing.
    QTest::newRow("missing") << "a.mp3, [gone.mp3], @/old/x.mp3, [b.mp3]" << 3 << "Remove Missing Entries"
                             << "a.mp3, [b.mp3]" << 1;
    // The end of an item that went plays the entry that followed it, which
    // now stands where it stood.
    QTest::newRow("missing, the one playing among them")
        << "a.mp3, gone.mp3, b.mp3" << 1 << "Remove Missing Entries" << "a.mp3, b.mp3" << 1;
    QTest::newRow("duplicates in other spellings")
        << "a.mp3, [./a.mp3], @/list/a.mp3, b.mp3, ../list/b.mp3, file://@/list/a.mp3, gone.mp3, ./gone.mp3" << 3
        << "Remove Duplicates" << "a.mp3, b.mp3, gone.mp3" << 1;
    QTest::newRow("moved file, relative stays relative")
        << "a.mp3, [../old/Album/gone.mp3]" << 0 << "Find Moved Files" << "a.mp3, [../new/Artist/Album/gone.mp3]"
        << 0;
    QTest::newRow("relative") << "@/list/a.mp3, [@/music/c.mp3], gone.mp3, http://host/a.mp3" << 1
                              << "Make Paths Relative" << "a.mp3, [../music/c.mp3], gone.mp3, http://host/a.mp3"
                              << 1;
    QTest::newRow("absolute") << "a.mp3, [../music/c.mp3], @/list/b.mp3, http://host/a.mp3" << 1
                              << "Make Paths Absolute"
                              << "@/list/a.mp3, [@/music/c.mp3], @/list/b.mp3, http://host/a.mp3" << 1;
    QTest::newRow("natural order, case ignored")
        << "Track 10.mp3, [b.mp3], Track 2.mp3, A.mp3" << 0 << "Sort by Path"
        << "A.mp3, [b.mp3], Track 2.mp3, Track 10.mp3" << 3;
    // No entry has a title: the file names decide, not the folders.
    QTest::newRow("title by file name") << "@/x/Track 10.mp3, [@/b/a.mp3], Track 2.mp3" << 2 << "Sort by Title"
                                        << "[@/b/a.mp3], Track 2.mp3, @/x/Track 10.mp3" << 1;
    QTest::newRow("reverse") << "a.mp3, [b.mp3], c.mp3, d.mp3" << 0 << "Reverse Order"
                             << "d.mp3, c.mp3, [b.mp3], a.mp3" << 3;
}

void TestListRepairCommands::eachItemIsOneStep()
{
    QFETCH(QString, before);
    QFETCH(int, playingBefore);
    QFETCH(QString, command);
    QFETCH(QString, after);
    QFETCH(int, playingAfter);
    Window w(m_tree);
    w.begin(before, playingBefore);
    QCOMPARE(w.now(), before);

    w.run(command);
    QCOMPARE(w.now(), after);
    QCOMPARE(w.list.playRow(), playingAfter);
    QCOMPARE(w.session.history().count(), 1);
    QVERIFY(w.state.modified);

    // The user clicks about; undo brings the marks back as they were.
    w.list.unmarkAll();
    w.session.undo();
    QCOMPARE(w.now(), before);
    QCOMPARE(w.list.playRow(), playingBefore);
    QVERIFY(!w.state.modified);

    w.list.unmarkAll();
    w.session.redo();
    QCOMPARE(w.now(), after);
    QCOMPARE(w.list.playRow(), playingAfter);
    w.session.undo();
    QCOMPARE(w.now(), before);

    // Nothing played; only Find Moved Files tells how it went.
    QVERIFY(w.player.sources.isEmpty());
    QCOMPARE(int(w.messages.asked.size()), command == "Find Moved Files" ? 1 : 0);
}

void TestListRepairCommands::everyItemInTurnUndoneAndRedone()
{
    Window w(m_tree);
    w.begin("@/list/Track 10.mp3, [../old/Album/gone.mp3], a.mp3, ./a.mp3, nowhere.mp3, ../music/c.mp3, b.mp3", 6);
    const QStringList commands{"Find Moved Files", "Remove Duplicates",   "Remove Missing Entries",
                               "Make Paths Absolute", "Make Paths Relative", "Sort by Path",
                               "Reverse Order",       "Sort by Title"};
    QStringList before;
    QStringList after;
    QVector<int> playing;
    for (const QString &command : commands) {
        before << w.now();
        playing << w.list.playRow();
        w.run(command);
        after << w.now();
        QVERIFY2(w.session.history().count() == after.size(), qPrintable(command));
        QVERIFY2(after.last() != before.last(), qPrintable(command));
    }
    QCOMPARE(w.now(), QString("a.mp3, b.mp3, ../music/c.mp3, [../new/Artist/Album/gone.mp3], Track 10.mp3"));
    // b.mp3 played all along.
    QCOMPARE(w.list.text(w.list.playRow()), QString("b.mp3"));

    for (int k = int(commands.size()) - 1; k >= 0; --k) {
        w.session.undo();
        QCOMPARE(w.now(), before[k]);
        QCOMPARE(w.list.playRow(), playing[k]);
    }
    QVERIFY(!w.state.modified);
    for (int k = 0; k < commands.size(); ++k) {
        w.session.redo();
        QCOMPARE(w.now(), after[k]);
    }
}

void TestListRepairCommands::itemsThatChangeNothingSaySo_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");

    QTest::newRow("nothing missing") << "a.mp3, http://host/gone.mp3" << "Remove Missing Entries"
                                     << "No entry names a missing file.";
    QTest::newRow("no duplicate") << "a.mp3, b.mp3, ../music/c.mp3" << "Remove Duplicates"
                                  << "No entry names the same file as an entry before it.";
    QTest::newRow("nothing missing to find") << "a.mp3" << "Find Moved Files" << "No entry names a missing file.";
    QTest::newRow("already relative") << "a.mp3, ../music/c.mp3, @/old/gone.mp3" << "Make Paths Relative"
                                      << "No entry can be made relative.";
    QTest::newRow("nothing relative") << "@/list/a.mp3, http://host/x.mp3" << "Make Paths Absolute"
                                      << "No entry is relative.";
    QTest::newRow("sorted") << "a.mp3, B.mp3, Track 2.mp3, Track 10.mp3" << "Sort by Path"
                            << "The entries are already in this order.";
    QTest::newRow("sorted by title") << "@/z/a.mp3, @/a/b.mp3" << "Sort by Title"
                                     << "The entries are already in this order.";
    QTest::newRow("one entry reversed") << "a.mp3" << "Reverse Order" << "The entries are already in this order.";
    QTest::newRow("empty list") << "" << "Reverse Order" << "The entries are already in this order.";
}

void TestListRepairCommands::itemsThatChangeNothingSaySo()
{
    QFETCH(QString, entries);
    QFETCH(QString, command);
    QFETCH(QString, told);
    Window w(m_tree);
    w.begin(entries);

    w.run(command);
    QCOMPARE(w.prompts(), QStringList{told});
    QCOMPARE(w.messages.asked.first().style, int(MessageBoxes::OkOnly | MessageBoxes::Information));
    QCOMPARE(w.now(), entries);
    QCOMPARE(w.session.history().count(), 0);
    QVERIFY(!w.state.modified);
    // With nothing missing there is no folder to ask for.
    QVERIFY(w.dialog.shown.isEmpty());
}

void TestListRepairCommands::findMovedFilesCountsEachOutcome()
{
    Window w(m_tree);
    w.begin("../old/gone.mp3, [@/old/twin.mp3], a.mp3, ../old/nowhere.mp3, @/old/elsewhere/x/twin.mp3");
    w.dialog.choices.enqueue(m_tree.path("new"));
    w.session.findMovedFiles();

    QCOMPARE(w.dialog.shown.size(), 1);
    QVERIFY(w.dialog.shown.first().folder);
    // It starts where the playlist lies.
    QCOMPARE(w.dialog.shown.first().startIn, m_tree.path("list"));
    // The second twin.mp3 has its folder in common with one of them alone.
    QCOMPARE(w.now(), QString("../new/Artist/Album/gone.mp3, [@/old/twin.mp3], a.mp3, ../old/nowhere.mp3, "
                              "@/new/x/twin.mp3"));
    QCOMPARE(w.prompts(), QStringList{"Entries pointed at their files: 2\n"
                                      "Entries left as they were, with several files that fit equally well: 1\n"
                                      "Entries whose files were not found: 1"});
    QCOMPARE(w.session.history().count(), 1);
    w.session.undo();
    QCOMPARE(w.now(), QString("../old/gone.mp3, [@/old/twin.mp3], a.mp3, ../old/nowhere.mp3, "
                              "@/old/elsewhere/x/twin.mp3"));

    // Nothing found: still one message, and no step.
    Window none(m_tree);
    none.begin("../old/nowhere.mp3");
    none.dialog.choices.enqueue(m_tree.path("new"));
    none.session.findMovedFiles();
    QCOMPARE(none.prompts(), QStringList{"Entries pointed at their files: 0\n"
                                         "Entries left as they were, with several files that fit equally well: 0\n"
                                         "Entries whose files were not found: 1"});
    QCOMPARE(none.session.history().count(), 0);
    QVERIFY(!none.state.modified);
}

void TestListRepairCommands::findMovedFilesStoppedChangesNothing_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<bool>("chooseFolder");

    QTest::newRow("folder dialog cancelled") << 0 << false;
    // The listing is told of every few thousand names.
    QTest::newRow("stopped while the folder is listed") << 1 << true;
}

void TestListRepairCommands::findMovedFilesStoppedChangesNothing()
{
    QFETCH(int, stopAt);
    QFETCH(bool, chooseFolder);
    // A folder large enough for its listing to report, holding the file.
    FileTree big;
    QStringList names{"Album/gone.mp3"};
    for (int i = 0; i < 5000; ++i)
        names << QStringLiteral("f/%1.mp3").arg(i);
    QVERIFY(big.make(names));
    Window w(m_tree);
    const QString entries = "a.mp3, [../old/Album/gone.mp3]";
    w.begin(entries);
    if (chooseFolder)
        w.dialog.choices.enqueue(big.root());
    w.progress.stopAt = stopAt;
    w.progress.onAdvance = [&w] {
        // The dialog is up only once the folder was chosen.
        QCOMPARE(w.dialog.shown.size(), 1);
    };
    w.session.findMovedFiles();

    QCOMPARE(w.now(), entries);
    QCOMPARE(w.session.history().count(), 0);
    QVERIFY(!w.state.modified);
    QVERIFY(w.messages.asked.isEmpty());
    QCOMPARE(w.progress.ended, int(w.progress.begun.size()));
    if (chooseFolder)
        QVERIFY(!w.progress.advances.isEmpty());
}

void TestListRepairCommands::relativePathsNeedTheListsOwnFolder()
{
    Window w(m_tree);
    w.begin("@/list/a.mp3");
    QVERIFY(w.session.canMakePathsRelative());
    w.state.untitled = true;
    QVERIFY(!w.session.canMakePathsRelative());
    w.session.makePathsRelative();
    QCOMPARE(w.now(), QString("@/list/a.mp3"));
    QVERIFY(w.messages.asked.isEmpty());
    QCOMPARE(w.session.history().count(), 0);
}

void TestListRepairCommands::saveAsIntoAnotherFolderKeepsEntriesValid()
{
    Window w(m_tree);
    w.begin("a.mp3, [gone.mp3], ../music/c.mp3, @/list/b.mp3, http://host/a.mp3");

    // Into the same folder: every entry as it stands.
    w.dialog.choices.enqueue(m_tree.path("list/copy.m3u"));
    w.session.saveAs();
    QCOMPARE(w.store.files.value(m_tree.path("list/copy.m3u")),
             m_tree.expanded(QStringList{"a.mp3", "gone.mp3", "../music/c.mp3", "@/list/b.mp3", "http://host/a.mp3"}));
    QCOMPARE(w.session.history().count(), 0);

    // Into another: relative entries that name files name them from there;
    // those that name nothing are written as they stand.
    w.dialog.choices.enqueue(m_tree.path("music/moved.m3u"));
    w.session.saveAs();
    QCOMPARE(w.store.files.value(m_tree.path("music/moved.m3u")),
             m_tree.expanded(QStringList{"../list/a.mp3", "gone.mp3", "c.mp3", "@/list/b.mp3", "http://host/a.mp3"}));
    QCOMPARE(w.now(), QString("../list/a.mp3, [gone.mp3], c.mp3, @/list/b.mp3, http://host/a.mp3"));
    QVERIFY(!w.state.modified);
    // The rewrite is a step of its own, and undoing it leaves the list
    // unsaved.
    QCOMPARE(w.session.history().count(), 1);
    w.session.undo();
    QCOMPARE(w.now(), QString("a.mp3, [gone.mp3], ../music/c.mp3, @/list/b.mp3, http://host/a.mp3"));
    QVERIFY(w.state.modified);

    // A cancelled dialog rewrites nothing.
    w.session.saveAs();
    QCOMPARE(w.now(), QString("a.mp3, [gone.mp3], ../music/c.mp3, @/list/b.mp3, http://host/a.mp3"));
}

void TestListRepairCommands::missingEntriesAreMarked()
{
    Window w(m_tree);
    MissingEntryCheck &check = w.session.missingCheck();
    QSignalSpy finished(&check, &MissingEntryCheck::finished);
    w.begin("a.mp3, gone.mp3, ../music/c.mp3, @/old/x.mp3, http://host/x.mp3, ");
    check.restart();
    QVERIFY(check.isRunning());
    QTRY_VERIFY(!check.isRunning());
    QVERIFY(finished.size() >= 1);
    QString found;
    for (int i = 0; i < w.list.count(); ++i) {
        found += w.list.isMissing(i) ? 'M' : '.';
        QCOMPARE(w.list.data(w.list.index(i), EntryList::MissingRole).toBool(), w.list.isMissing(i));
    }
    QCOMPARE(found, QString(".M.M.M"));

    // The findings go with their entries when the list is reordered, and
    // an entry that comes back is found again.
    w.session.reverseOrder();
    QVERIFY(w.list.isMissing(0));
    QVERIFY(!w.list.isMissing(1));
    QVERIFY(w.list.isMissing(2));
    QTRY_VERIFY(!check.isRunning());
    w.session.undo();
    QTRY_VERIFY(!check.isRunning());
    found.clear();
    for (int i = 0; i < w.list.count(); ++i)
        found += w.list.isMissing(i) ? 'M' : '.';
    QCOMPARE(found, QString(".M.M.M"));

    // Another folder: the relative entries are taken from there.
    w.state.currentFile = m_tree.path("music/list.m3u");
    check.restart();
    QTRY_VERIFY(!check.isRunning());
    found.clear();
    for (int i = 0; i < w.list.count(); ++i)
        found += w.list.isMissing(i) ? 'M' : '.';
    QCOMPARE(found, QString("MM.M.M"));

    // Switched off, no check starts and the findings stay; switched on
    // again, the list is checked afresh.
    check.setEnabled(false);
    w.state.currentFile = m_tree.path("list/list.m3u");
    check.restart();
    QVERIFY(!check.isRunning());
    QCoreApplication::processEvents();
    QVERIFY(w.list.isMissing(0));
    check.setEnabled(true);
    QVERIFY(check.isRunning());
    QTRY_VERIFY(!check.isRunning());
    QVERIFY(!w.list.isMissing(0));
}

void TestListRepairCommands::aChangedListIsCheckedAfresh()
{
    // Several batches, and the list changes while the first is out: no
    // finding of the old list may land on the new one.
    Window w(m_tree);
    const int n = 3 * MissingEntryCheck::kBatchEntries + 17;
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << (i % 3 == 0 ? QStringLiteral("gone%1.mp3").arg(i) : QStringLiteral("a.mp3"));
    w.begin("");
    w.list.appendAll(texts);
    MissingEntryCheck &check = w.session.missingCheck();
    QTRY_VERIFY(check.isRunning());
    // Wait for the first findings, then change the list under the check.
    QTRY_VERIFY(w.list.isMissing(0));
    w.list.removeAt(0);
    QVERIFY(!w.list.isMissing(0));
    QTRY_VERIFY(!check.isRunning());
    for (int i = 0; i < w.list.count(); ++i)
        QVERIFY2(w.list.isMissing(i) == ((i + 1) % 3 == 0), qPrintable(QString::number(i)));
}

QTEST_GUILESS_MAIN(TestListRepairCommands)
#include "test_list_repair_commands.moc"
