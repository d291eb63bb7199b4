#include "commands/FolderSearchPrompt.h"
#include "commands/FoundFiles.h"
#include "commands/MovedOrder.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "formats/PlainListFormat.h"
#include "formats/PlsFormat.h"
#include "playback/Playback.h"
#include "support/EntryListMarks.h"
#include "support/SessionFixture.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

// Undo and redo of every command that changes the entry list, and how the
// modified flag follows the place in the history where the list was last
// opened or saved.
//
// A state is written as the list (see EntryListMarks.h), "|", then the
// flags: M/m modified, U/u untitled, E/e list empty.

namespace {

// A search whose user finds what the test says.
class ScriptedSearch : public FolderSearchPrompt {
public:
    QStringList found;
    FoundEntries DoSearch() override { return foundEntries(QStringLiteral("/found/"), found); }
};

struct WindowParts : SessionParts {
    using Player = RecordingPlayer;
    using Search = ScriptedSearch;
    using Store = MemoryStore;
};

struct Window : SessionFixture<WindowParts> {
    PlaylistSession &edit = session;
    PlaylistSession &document = session;

    Window() { store.list = &list; }

    // A document as Open or New leaves it, with the flags given.
    void begin(const QString &entries, const QString &flags)
    {
        fillNotation(list, entries);
        state.modified = flags.at(0) == 'M';
        state.untitled = flags.at(1) == 'U';
        state.listEmpty = flags.at(2) == 'E';
        state.currentFile = QStringLiteral("/p/list.m3u");
        history.clear();
    }

    QString now() const
    {
        return notationOf(list) + '|' + (state.modified ? 'M' : 'm') + (state.untitled ? 'U' : 'u')
               + (state.listEmpty ? 'E' : 'e');
    }

    void run(const QString &command)
    {
        if (command == "Add") {
            dialog.choices.enqueue("/m|x.wav|y.wav");
            dialog.fileLists.enqueue({"/m/x.wav", "/m/y.wav"});
            edit.addFiles();
        } else if (command == "Add, cancelled") {
            edit.addFiles();
        } else if (command == "Search") {
            search.found = QStringList{"1.wav", "2.wav"};
            edit.searchFolder();
        } else if (command == "Search, nothing found") {
            search.found.clear();
            edit.searchFolder();
        } else if (command == "Drop") {
            edit.dropFiles({"/m/p.wav", "/m/q\nr.wav"});
        } else if (command.startsWith("MoveTo ")) {
            edit.moveMarkedTo(command.mid(7).toInt());
        } else if (!runCommand(command)) {
            QFAIL(qPrintable("unknown command " + command));
        }
    }

    // The user clicks about between steps: undo and redo must not depend
    // on the marks as they find them.
    void clickAbout()
    {
        list.unmarkAll();
        if (list.count() > 1)
            list.setMarked(0, true);
    }
};

} // namespace

class TestListHistory : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedoEachCommand_data();
    void undoAndRedoEachCommand();
    void manyStepsDeep();
    void playPositionFollowsEachEdit_data();
    void playPositionFollowsEachEdit();
    void theSavedPlaceIsNotModified();
    void newAndOpenStartAnEmptyHistory();
    void movedOrderAgreesWithTheCommands();
    void titlesRideWithTheirEntries_data();
    void titlesRideWithTheirEntries();
};

void TestListHistory::undoAndRedoEachCommand_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("recorded");

    const QString opened = "A, [B], C, [D], E|mue";
    QTest::newRow("Up") << opened << "Up" << "[B], A, [D], C, E|Mue" << true;
    QTest::newRow("Down") << opened << "Down" << "A, C, [B], E, [D]|Mue" << true;
    QTest::newRow("Remove") << opened << "Remove" << "A, C, E|Mue" << true;
    // Kept apart from the list while removed: texts beyond Latin-1 and empty
    // ones must come back exactly.
    QTest::newRow("Remove, texts of every kind")
        << QString::fromUtf8("[\u03a9/\u0431.mp3], A, [], [\u00fc], B, [x\U0001F3B5]|mue") << "Remove" << "A, B|Mue" << true;
    QTest::newRow("Clear") << opened << "Clear" << "|MuE" << true;
    // Adding plays the last file added, which changes the marks too.
    QTest::newRow("Add") << opened << "Add" << "A, B, C, D, E, /m/x.wav, [/m/y.wav]|Mue" << true;
    QTest::newRow("Search") << opened << "Search" << "A, [B], C, [D], E, /found/1.wav, /found/2.wav|Mue" << true;
    QTest::newRow("Drop, one name left out") << opened << "Drop" << "A, B, C, D, E, [/m/p.wav]|Mue" << true;
    QTest::newRow("drag to the top") << opened << "MoveTo 0" << "[B], [D], A, C, E|Mue" << true;
    QTest::newRow("drag to the end") << opened << "MoveTo 5" << "A, C, E, [B], [D]|Mue" << true;
    QTest::newRow("drag between the runs") << opened << "MoveTo 3" << "A, C, [B], [D], E|Mue" << true;

    // Back to an empty new list, flag and all.
    QTest::newRow("Add to a new list") << "|mUE" << "Add" << "/m/x.wav, [/m/y.wav]|MUe" << true;
    QTest::newRow("Search on a new list") << "|mUE" << "Search" << "/found/1.wav, /found/2.wav|MUe" << true;
    // Only the flag changes: Save refused the list before, and does again.
    QTest::newRow("Clear of an empty opened list") << "|mue" << "Clear" << "|MuE" << true;

    // Commands that ran but changed no entry leave nothing to undo.
    QTest::newRow("Up, nothing marked") << "A, B|mue" << "Up" << "A, B|Mue" << false;
    QTest::newRow("Down, run at the bottom") << "A, [B]|mue" << "Down" << "A, [B]|Mue" << false;
    QTest::newRow("Remove, nothing marked") << "A, B|mue" << "Remove" << "A, B|Mue" << false;
    QTest::newRow("Search, nothing found") << opened << "Search, nothing found" << "A, [B], C, [D], E|Mue" << false;
    QTest::newRow("Add, cancelled") << opened << "Add, cancelled" << opened << false;
    QTest::newRow("drag dropped where it was") << "A, [B], C|mue" << "MoveTo 2" << "A, [B], C|mue" << false;
}

void TestListHistory::undoAndRedoEachCommand()
{
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(QString, after);
    QFETCH(bool, recorded);
    Window w;
    const int bar = int(before.indexOf('|'));
    w.begin(before.left(bar), before.mid(bar + 1));
    QCOMPARE(w.now(), before);

    w.run(command);
    QCOMPARE(w.now(), after);
    QCOMPARE(w.history.canUndo(), recorded);
    const QStringList played = w.player.sources;
    const int told = int(w.messages.asked.size());

    w.clickAbout();
    w.edit.undo();
    if (!recorded) {
        // Nothing to undo: the flags stay as the command left them.
        QCOMPARE(w.now().section('|', 1), after.section('|', 1));
        return;
    }
    // Back where the list was opened: not modified.
    QCOMPARE(w.now(), before);
    QVERIFY(w.history.canRedo());
    const int playRowUndone = w.list.playRow();
    const bool playRowRemovedUndone = w.list.playRowRemoved();

    w.clickAbout();
    w.edit.redo();
    QCOMPARE(w.now(), after);
    w.clickAbout();
    w.edit.undo();
    QCOMPARE(w.now(), before);

    // Undo and redo neither play nor ask anything.
    QCOMPARE(w.player.sources, played);
    QCOMPARE(int(w.messages.asked.size()), told);
    // Undone again, the play position stands where the first undo left it.
    QCOMPARE(w.list.playRow(), playRowUndone);
    QCOMPARE(w.list.playRowRemoved(), playRowRemovedUndone);
}

// The entry named by "playing" plays; the commands run (separated by ";");
// then the item ends. "playingAfter" is the entry shown as playing after
// the commands ("" none), "next" the one the end of the item plays (""
// the player is emptied).
void TestListHistory::playPositionFollowsEachEdit_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("playing");
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("playingAfter");
    QTest::addColumn<QString>("next");

    QTest::newRow("Up of the playing entry") << "A, B, [C], D, E" << "C" << "Up" << "C" << "B";
    QTest::newRow("Down of an entry above it") << "A, [B], C, D, E" << "C" << "Down" << "C" << "B";
    QTest::newRow("drag of the entries after it to the top") << "A, B, C, [D], [E]" << "C" << "MoveTo 0" << "C"
                                                              << "D";
    QTest::newRow("Remove of two entries above it") << "[A], [B], C, D, E" << "C" << "Remove" << "C" << "D";
    QTest::newRow("Remove of the entry after it") << "A, B, C, [D], E" << "C" << "Remove" << "C" << "E";
    QTest::newRow("Remove of the playing entry") << "A, [B], [C], D, E" << "C" << "Remove" << "" << "D";
    QTest::newRow("Remove of it and the entry after") << "A, B, [C], [D], E" << "C" << "Remove" << "" << "E";
    QTest::newRow("Remove of the playing last entry") << "A, B, C, [D], [E]" << "E" << "Remove" << "" << "A";
    QTest::newRow("Remove undone") << "[A], B, [C], D, E" << "C" << "Remove;Undo" << "C" << "D";
    QTest::newRow("Remove undone and redone") << "[A], B, [C], D, E" << "C" << "Remove;Undo;Redo" << ""
                                              << "D";
    QTest::newRow("Up undone") << "A, B, [C], D, E" << "C" << "Up;Undo" << "C" << "D";
    QTest::newRow("Up undone and redone") << "A, [B], C, D, E" << "C" << "Up;Undo;Redo" << "C" << "D";
    QTest::newRow("Add plays, undone") << "A, B, C" << "B" << "Add;Undo" << "" << "A";
    QTest::newRow("Add plays, undone and redone") << "A, B, C" << "B" << "Add;Undo;Redo" << "/m/y.wav" << "A";
    QTest::newRow("Search appends, the entry plays on") << "A, B, C" << "C" << "Search" << "C" << "/found/1.wav";
    QTest::newRow("Clear") << "A, B, [C]" << "B" << "Clear" << "" << "";
    QTest::newRow("Clear, then a search") << "A, B, [C]" << "B" << "Clear;Search" << "" << "";
    QTest::newRow("Clear undone") << "A, B, [C]" << "B" << "Clear;Undo" << "B" << "C";
}

void TestListHistory::playPositionFollowsEachEdit()
{
    QFETCH(QString, entries);
    QFETCH(QString, playing);
    QFETCH(QString, commands);
    QFETCH(QString, playingAfter);
    QFETCH(QString, next);
    Window w;
    w.begin(entries, "mue");
    Playback &playback = w.session.playback();
    w.player.setEndOfStreamHandler([&] { playback.playNextAfterEnd(); });
    for (int i = 0; i < w.list.count(); ++i) {
        if (w.list.text(i) == playing)
            w.list.setPlayRow(i);
    }
    QCOMPARE(w.list.text(w.list.playingEntry()), playing);

    for (const QString &command : commands.split(';'))
        w.run(command);
    QCOMPARE(w.list.text(w.list.playingEntry()), playingAfter);

    const QString marks = notationOf(w.list);
    const int current = w.list.current();
    w.player.finish();
    // Relative entries play from the playlist's folder.
    const QString source = next.isEmpty() || next.startsWith('/') ? next : "/p/" + next;
    QCOMPARE(w.player.sources.last(), source);
    QCOMPARE(w.list.text(w.list.playingEntry()), next);
    // The end of the item moved the playing mark, not the user's marks.
    QCOMPARE(notationOf(w.list), marks);
    QCOMPARE(w.list.current(), current);
}

void TestListHistory::manyStepsDeep()
{
    Window w;
    w.begin("A, [B], C, [D], E", "mue");
    const QStringList commands{"Up", "MoveTo 5", "Add", "Remove", "Search", "Drop", "Down", "MoveTo 3", "Clear",
                               "Add"};
    // The user clicks about between the commands; an undo brings back the
    // marks as they were just before its command ran.
    QStringList before;
    QStringList after;
    for (const QString &command : commands) {
        before << w.now();
        w.run(command);
        after << w.now();
        QVERIFY2(w.history.count() == after.size(), qPrintable(command));
        w.clickAbout();
    }

    for (int k = int(commands.size()) - 1; k >= 0; --k) {
        w.edit.undo();
        QCOMPARE(w.now(), before[k]);
        w.clickAbout();
    }
    QVERIFY(!w.history.canUndo());
    QCOMPARE(w.state.modified, false);
    for (int k = 0; k < commands.size(); ++k) {
        w.edit.redo();
        QCOMPARE(w.now(), after[k]);
        w.clickAbout();
    }
    QVERIFY(!w.history.canRedo());
}

void TestListHistory::theSavedPlaceIsNotModified()
{
    Window w;
    w.begin("A, [B], C", "mue");
    w.edit.moveUp();
    w.document.save();
    QCOMPARE(w.store.files.value("/p/list.m3u"), (QStringList{"B", "A", "C"}));
    QCOMPARE(w.now(), QString("[B], A, C|mue"));

    w.edit.moveDown();
    QCOMPARE(w.state.modified, true);
    w.edit.undo();
    QCOMPARE(w.now(), QString("[B], A, C|mue")); // as saved
    w.edit.undo();
    QCOMPARE(w.now(), QString("A, [B], C|Mue")); // as opened, but not as saved
    w.edit.redo();
    QCOMPARE(w.state.modified, false);

    // A new step from the saved place leaves it behind; undoing it returns.
    w.list.setMarked(2, true);
    w.edit.removeMarked();
    QCOMPARE(w.now(), QString("A|Mue"));
    QVERIFY(!w.history.canRedo());
    w.edit.undo();
    QCOMPARE(w.now(), QString("[B], A, [C]|mue"));

    // A write that failed may have left the file as neither: no place in the
    // history counts as saved any more.
    w.store.failing << "/p/list.m3u";
    w.edit.moveUp();
    w.document.save();
    QCOMPARE(w.now(), QString("[B], [C], A|Mue"));
    w.edit.undo();
    QCOMPARE(w.now(), QString("[B], A, [C]|Mue"));
    w.edit.redo();
    QCOMPARE(w.now(), QString("[B], [C], A|Mue"));
}

void TestListHistory::newAndOpenStartAnEmptyHistory()
{
    Window w;
    w.begin("A, [B]", "mue");
    w.edit.moveUp();
    w.edit.moveDown();
    w.edit.undo();
    QVERIFY(w.history.canUndo());
    QVERIFY(w.history.canRedo());

    w.messages.answers.enqueue(MessageBoxes::No); // don't save
    w.document.newPlaylist();
    QVERIFY(!w.history.canUndo());
    QVERIFY(!w.history.canRedo());
    QCOMPARE(w.now(), QString("|mUE"));

    w.search.found = QStringList{"1.wav"};
    w.edit.searchFolder();
    w.edit.searchFolder();
    QCOMPARE(w.history.count(), 2);
    w.store.files.insert("/p/other.m3u", {"X", "Y"});
    w.messages.answers.enqueue(MessageBoxes::No);
    w.dialog.choices.enqueue("/p/other.m3u");
    w.document.open();
    QVERIFY(!w.history.canUndo());
    // Nothing to undo: the opened list stays, unmodified.
    w.edit.undo();
    QCOMPARE(w.now(), QString("[X], Y|mue"));
}

void TestListHistory::movedOrderAgreesWithTheCommands()
{
    // A move's step keeps only its marks and works the order out again for
    // each undo and redo; the command must have moved the entries, marks and
    // all, by that very order.
    QRandomGenerator random(77031);
    for (int round = 0; round < 60; ++round) {
        const int n = int(random.bounded(0, 120));
        const int density = int(random.bounded(1, 100));
        QBitArray marks(n);
        for (int i = 0; i < n; ++i)
            marks.setBit(i, int(random.bounded(100)) < density);
        const int row = int(random.bounded(0, n + 1));
        for (const MoveKind kind : {MoveKind::Up, MoveKind::Down, MoveKind::ToRow}) {
            Window w;
            for (int i = 0; i < n; ++i) {
                w.list.append(QString::number(i));
                w.list.setMarked(i, marks.testBit(i));
            }
            if (kind == MoveKind::Up)
                w.edit.moveUp();
            else if (kind == MoveKind::Down)
                w.edit.moveDown();
            else
                w.edit.moveMarkedTo(row);
            const QVector<int> order = movedOrder(marks, kind, row);
            QCOMPARE(order.size(), n);
            for (int k = 0; k < n; ++k) {
                QCOMPARE(w.list.text(k), QString::number(order[k]));
                QCOMPARE(w.list.isMarked(k), marks.testBit(order[k]));
            }
        }
    }
}


namespace {

QByteArray savedAs(const EntryList &list, const PlaylistFormat &format)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    format.write(file, EntryListSource(list));
    return file.data();
}

// An extended list of A to D (C without a title) as the letters name them.
QByteArray extendedList(const QString &order)
{
    const QHash<QChar, QByteArray> lines{{'A', "#EXTINF:1,Ay\r\nA\r\n"},
                                         {'B', "#EXTINF:2,Bee\r\n#EXTGRP:g\r\nB\r\n"},
                                         {'C', "C\r\n"},
                                         {'D', "#EXTINF:4,Dee\r\nD\r\n"},
                                         {'X', "/m/x.wav\r\n"},
                                         {'Y', "/m/y.wav\r\n"}};
    QByteArray bytes = "#EXTM3U\r\n";
    for (const QChar letter : order)
        bytes += lines.value(letter);
    return bytes + "# end\r\n";
}

} // namespace

void TestListHistory::titlesRideWithTheirEntries_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");

    QTest::newRow("Up") << "BD" << "Up" << "BADC";
    QTest::newRow("Down") << "AC" << "Down" << "BADC";
    QTest::newRow("drag to the end") << "AB" << "MoveTo 4" << "CDAB";
    QTest::newRow("Remove") << "BC" << "Remove" << "AD";
    QTest::newRow("Clear") << "B" << "Clear" << "";
    QTest::newRow("Add: none for the added") << "" << "Add" << "ABCDXY";
}

// Moving, removing and clearing titled entries, undone and done again,
// keeps every title, length and kept line with its entry, as Save writes
// them in either format.
void TestListHistory::titlesRideWithTheirEntries()
{
    QFETCH(QString, marked);
    QFETCH(QString, command);
    QFETCH(QString, after);

    Window window;
    QBuffer file;
    file.setData(extendedList("ABCD"));
    file.open(QIODevice::ReadOnly);
    QVERIFY(readPlaylistInto(window.list, file, PlainListFormat()).finished());
    window.state.currentFile = QStringLiteral("/p/list.m3u");
    for (const QChar letter : marked)
        window.list.setMarked(letter.unicode() - 'A', true);

    window.run(command);
    QCOMPARE(savedAs(window.list, PlainListFormat()), after.isEmpty() ? QByteArray() : extendedList(after));
    for (int i = 0; i < window.list.count(); ++i) {
        const QString expected = QStringLiteral("ABCD").contains(after.at(i))
            ? QStringList{"Ay", "Bee", "", "Dee"}.at(after.at(i).unicode() - 'A')
            : QString();
        QCOMPARE(window.list.title(i), expected);
    }
    window.history.undo();
    QCOMPARE(savedAs(window.list, PlainListFormat()), extendedList("ABCD"));
    window.clickAbout();
    window.history.redo();
    QCOMPARE(savedAs(window.list, PlainListFormat()), after.isEmpty() ? QByteArray() : extendedList(after));
    window.history.undo();
    QCOMPARE(savedAs(window.list, PlsFormat()),
             QByteArray("[playlist]\r\nFile1=A\r\nTitle1=Ay\r\nLength1=1\r\nFile2=B\r\nTitle2=Bee\r\nLength2=2\r\n"
                        "File3=C\r\nFile4=D\r\nTitle4=Dee\r\nLength4=4\r\nNumberOfEntries= 4 \r\nCashedInfo=1\r\nVersion=2\r\n"));
}

QTEST_GUILESS_MAIN(TestListHistory)
#include "test_list_history.moc"
