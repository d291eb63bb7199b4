/*
 * Checks adding files, moving marked entries by Up, Down and a drag, and removing them, mostly
 * through the calls of a PlaylistSession. Each case makes a fresh Editing fixture, fills its list,
 * usually from a notation in which brackets mean a marked entry, runs a command and reads the list
 * back. Answers of the file dialog are queued before the command that asks for them, and the
 * fixture's dialog, messages and player keep what reached them for the checks. Up and Down are
 * also compared, on random lists, with movedOrder, which works out the result separately.
 */
#include "commands/ListEdits.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "playback/Playback.h"
#include "support/EntryListMarks.h"
#include "support/SessionFixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {

// Gives the fixture a recording player, so a test can read from player.sources what was played, or
// that nothing was.
struct EditingParts : SessionParts {
    using Player = RecordingPlayer;
};

// Everything Add and the rebuilding commands work on.
using Editing = SessionFixture<EditingParts>;

// What Up does, said another way: every run that does not start at the top
// trades places with the single entry just above it. Down mirrors it.
QVector<int> movedOrder(const QVector<bool> &marks, bool up)
{
    // In the result, order[k] is the original index of the entry that ends at position k. The
    // marks stay indexed by original place throughout.
    const int n = marks.size();
    QVector<int> order(n);
    // Down is worked out as Up on the list turned over. With A, [B], C the order starts as 2, 1,
    // 0, the swap makes it 1, 2, 0, and turning it back gives 0, 2, 1, which is A, C, [B].
    for (int i = 0; i < n; ++i)
        order[i] = up ? i : n - 1 - i;
    // Looks through order, so it answers for the entry now at a position, after the swaps made so
    // far.
    auto marked = [&](int position) { return marks[order[position]]; };
    for (int i = 1; i < n; ++i) {
        if (marked(i) && !marked(i - 1)) {
            int j = i;
            while (j + 1 < n && marked(j + 1))
                ++j;
            // Kept aside because the first step of the shift overwrites its place.
            const int above = order[i - 1];
            for (int k = i; k <= j; ++k)
                order[k - 1] = order[k];
            order[j] = above;
            // Position j now holds the unmarked entry the run has passed, and the run ended there,
            // so the search goes on behind it.
            i = j;
        }
    }
    if (!up)
        std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the rows for the
// test it is named after, which then runs once for each row.
class TestListEditing : public QObject {
    Q_OBJECT

private slots:
    void addToListAppendsEachPathUnchanged();

    void addFileAppendsAndPlaysTheLastEntry();
    void addFileCancelledChangesNothing();
    void addFileLeavesOutNamesAPlaylistCannotHold_data();
    void addFileLeavesOutNamesAPlaylistCannotHold();

    void rebuild_data();
    void rebuild();
    void rebuildTellsViewsOnce();
    void movesAgreeWithRunSwapping();

    void moveSelectedTo_data();
    void moveSelectedTo();
};

void TestListEditing::addToListAppendsEachPathUnchanged()
{
    Editing e;
    fillNotation(e.list, "x, [y]");
    // The command is run by hand, without the session or a dialog. One path holds a bar and one
    // repeats an entry already there: neither may be split or dropped.
    AppendEntries(e.list, e.state, {"music/a.mp3", "p|q.wav", "x"}, false).redo();
    QCOMPARE(notationOf(e.list), QString("x, [y], music/a.mp3, p|q.wav, x"));
    // Two entries were there and three came, so the last one has index 4.
    QCOMPARE(e.list.lastAppendedIndex(), 4);
    QVERIFY(e.player.sources.isEmpty());
}

void TestListEditing::addFileAppendsAndPlaysTheLastEntry()
{
    Editing e;
    fillNotation(e.list, "old, [kept]");
    // Puts the focus on the only marked entry, the case in which playing another entry takes the
    // mark away.
    e.list.setCurrent(1);
    e.state.currentFile = QStringLiteral("/lists/a.m3u");
    e.state.untitled = false;
    e.list.setPlayRow(0);
    // Both queues are filled for a choice of several files; the single file further down needs
    // only the first.
    e.dialog.choices.enqueue(QStringLiteral("/music|a.mp3|b.mp3|old"));
    e.dialog.fileLists.enqueue({"/music/a.mp3", "/music/b.mp3", "/music/old"});

    e.session.addFiles();

    QCOMPARE(e.dialog.shown.size(), 1);
    QCOMPARE(e.dialog.shown[0].save, false);
    // Every type the media stack plays comes first, then the classic
    // types as they stand, in their order.
    const QStringList filter = e.dialog.shown[0].filter.split('|');
    QCOMPARE(filter.at(0), QString("Media files"));
    // Descriptions and patterns take turns between the bars, so parts 0 and 1 are the first pair
    // and the classic types start at part 2.
    const QStringList mediaTypes = filter.at(1).split(';');
    for (const char *type : {"mp3", "flac", "ogg", "oga", "opus", "m4a", "aac", "wav", "wma", "mp4", "mkv", "webm",
                             "avi", "mpg"})
        QVERIFY2(mediaTypes.contains(QString("*.") + type), type);
    // The text ends in a bar, so the split leaves an empty last part, and joining puts that bar
    // back.
    QCOMPARE(filter.mid(2).join('|'),
             QString("Avi Files(*.avi)|*.avi|Mpeg Files(*.mpg)|*.mpg|Dat Files (*.dat)|*.dat|"
                     "Asf Files (*.asf)|*.asf|Wav Files (*.wav)|*.wav|Mp3 Files(*.mp3)|*.mp3|"
                     "Windows Media Files(*.wma)|*.wma|Midi Files (*.mid)|*.mid|All Files (*.*)|*.*|"));
    QCOMPARE(e.dialog.shown[0].flags, 514);

    QCOMPARE(e.list.count(), 5);
    QCOMPARE(e.list.text(2), QString("/music/a.mp3"));
    QCOMPARE(e.list.text(4), QString("/music/old"));
    QCOMPARE(e.list.playRow(), 4);
    // Three files were added but only the last was played.
    QCOMPARE(e.player.sources, QStringList{e.list.text(4)});
    // Played as playback plays: the focused single mark goes, the played
    // entry is marked.
    QCOMPARE(notationOf(e.list), QString("old, kept, /music/a.mp3, /music/b.mp3, [/music/old]"));
    QCOMPARE(e.state.modified, true);
    QCOMPARE(e.state.listEmpty, false);
    // Adding changes the list but not which file it belongs to: the name and the titled state set
    // above must stay.
    QCOMPARE(e.state.untitled, false);
    QCOMPARE(e.state.currentFile, QString("/lists/a.m3u"));

    // One full path: appended unchanged and played.
    e.dialog.choices.enqueue(QStringLiteral("/elsewhere/one.wav"));
    e.session.addFiles();
    QCOMPARE(e.list.text(5), QString("/elsewhere/one.wav"));
    QCOMPARE(e.list.playRow(), 5);
    QCOMPARE(e.player.sources.last(), QString("/elsewhere/one.wav"));
    // Covers both adds, as the fixture is the same.
    QVERIFY(e.messages.asked.isEmpty());
}

void TestListEditing::addFileCancelledChangesNothing()
{
    Editing e;
    fillNotation(e.list, "a, [b]");
    e.list.setPlayRow(1);
    e.session.addFiles(); // no choice scripted: the user cancels

    QCOMPARE(e.dialog.shown.size(), 1);
    QCOMPARE(notationOf(e.list), QString("a, [b]"));
    QCOMPARE(e.state.modified, false);
    // The flag is true although the list holds two entries, because filling by notation leaves the
    // state alone. A cancelled add that touched it would show here.
    QCOMPARE(e.state.listEmpty, true);
    QCOMPARE(e.list.playRow(), 1);
    QVERIFY(e.player.sources.isEmpty());
}

void TestListEditing::addFileLeavesOutNamesAPlaylistCannotHold_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message"); // empty: none
    const QString one = "1 file was left out: its name holds a line break or characters this system cannot "
                        "spell, and a playlist cannot keep such a name.";
    const QString two = "2 files were left out: their names hold line breaks or characters this system "
                        "cannot spell, and a playlist cannot keep such names.";
    QTest::newRow("a bar is an ordinary character")
        << QStringList{"/m/p|q.wav"} << "old, [/m/p|q.wav]" << QString();
    QTest::newRow("a line feed") << QStringList{"/m/a.wav", "/m/b\nc.wav"} << "old, [/m/a.wav]" << one;
    // The good name lies between two bad ones, so leaving one out must not end the add, and the
    // count of 2 takes the plural message.
    QTest::newRow("a carriage return and a line feed")
        << QStringList{"/m/x\r.wav", "/m/a.wav", "/m/y\n.wav"} << "old, [/m/a.wav]" << two;
    // The replacement character stands where bytes could not be decoded, so the real name can no
    // longer be got back from the text.
    QTest::newRow("bytes the system cannot spell")
        << QStringList{QString("/m/b") + QChar::ReplacementCharacter + ".wav", "/m/a.wav"} << "old, [/m/a.wav]"
        << one;
    QTest::newRow("all left out: nothing added, nothing played")
        << QStringList{"/m/b\nc.wav"} << "old" << one;
}

void TestListEditing::addFileLeavesOutNamesAPlaylistCannotHold()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, message);
    Editing e;
    fillNotation(e.list, "old");
    // Takes the first name, so a row must choose at least one file.
    e.dialog.choices.enqueue(chosen.first());
    e.dialog.fileLists.enqueue(chosen);

    e.session.addFiles();

    QTEST(notationOf(e.list), "after");
    // The list starts with one entry, so a larger count means some name was kept. Only then may
    // the list be modified and something played.
    const bool added = e.list.count() > 1;
    QCOMPARE(e.state.modified, added);
    QCOMPARE(e.player.sources.size(), added ? 1 : 0);
    if (message.isEmpty()) {
        QVERIFY(e.messages.asked.isEmpty());
    } else {
        // One message, once the command is done.
        QCOMPARE(e.messages.asked.size(), 1);
        QCOMPARE(e.messages.asked[0].prompt, message);
        QCOMPARE(e.messages.asked[0].style, MessageBoxes::OkOnly | MessageBoxes::Exclamation);
    }
}

void TestListEditing::rebuild_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("remove");

    QTest::newRow("one in the middle") << "A, [B], C" << "[B], A, C" << "A, C, [B]" << "A, C";
    QTest::newRow("both ends") << "[A], B, [C]" << "[A], [C], B" << "B, [A], [C]" << "B";
    QTest::newRow("top") << "[A], B, C" << "[A], B, C" << "B, [A], C" << "B, C";
    QTest::newRow("two single runs") << "A, [B], C, [D]" << "[B], A, [D], C" << "A, C, [B], [D]" << "A, C";
    // Up takes the run B, C past A and E past D. Down leaves E, already at the bottom, and takes
    // the run past D.
    QTest::newRow("a run and a single")
        << "A, [B], [C], D, [E]" << "[B], [C], A, [E], D" << "A, D, [B], [C], [E]" << "A, D";
    QTest::newRow("all marked") << "[A], [B], [C]" << "[A], [B], [C]" << "[A], [B], [C]" << "";
    QTest::newRow("none marked") << "A, B" << "A, B" << "A, B" << "A, B";
    QTest::newRow("empty list") << "" << "" << "" << "";
    QTest::newRow("one entry, marked") << "[A]" << "[A]" << "[A]" << "";
    QTest::newRow("run at the bottom") << "A, B, [C], [D]" << "A, [C], [D], B" << "A, B, [C], [D]" << "A, B";
    // Equal texts with different marks show that entries are told apart by place, not by text.
    // Here [] is a marked entry with an empty text.
    QTest::newRow("duplicates and empty text") << "A, [], A, [A]" << "[], A, [A], A" << "A, A, [], [A]" << "A, A";
}

void TestListEditing::rebuild()
{
    QFETCH(QString, before);
    using Command = void (PlaylistSession::*)();
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, remove);
    const QList<QPair<Command, QString>> commands{
        {&PlaylistSession::moveUp, up},
        {&PlaylistSession::moveDown, down},
        {&PlaylistSession::removeMarked, remove},
    };
    for (const auto &[command, expected] : commands) {
        Editing e;
        fillNotation(e.list, before);
        // Sets a current entry where the list has one, so that the -1 checked below is the work of
        // the command.
        e.list.setCurrent(0);
        (e.session.*command)();
        QCOMPARE(notationOf(e.list), expected);
        // Counted entry by entry, so that markedCount must agree with the marks themselves after
        // the rebuild.
        int marked = 0;
        for (int i = 0; i < e.list.count(); ++i)
            marked += e.list.isMarked(i) ? 1 : 0;
        QCOMPARE(e.list.markedCount(), marked);
        // Rebuilt as if emptied and filled again: no entry is current.
        QCOMPARE(e.list.current(), -1);
        QVERIFY(e.player.sources.isEmpty());
    }
}

void TestListEditing::rebuildTellsViewsOnce()
{
    // Also when nothing moves or goes: the list is rebuilt as it was.
    for (const QString &before : {QStringLiteral("A, [B], C, [D]"), QStringLiteral("A, B")}) {
        using Command = void (PlaylistSession::*)();
        for (const Command command : {&PlaylistSession::moveUp, &PlaylistSession::moveDown,
                                      &PlaylistSession::removeMarked}) {
            Editing e;
            fillNotation(e.list, before);
            // The spies are made after the list is filled, so they count only what the command
            // sends.
            QSignalSpy reset(&e.list, &QAbstractItemModel::modelReset);
            QSignalSpy inserted(&e.list, &QAbstractItemModel::rowsInserted);
            QSignalSpy removed(&e.list, &QAbstractItemModel::rowsRemoved);
            QSignalSpy changed(&e.list, &QAbstractItemModel::dataChanged);

            (e.session.*command)();

            QCOMPARE(reset.count(), 1);
            QCOMPARE(inserted.count() + removed.count() + changed.count(), 0);
            QVERIFY(!e.list.inBatch());
        }
    }
}

void TestListEditing::movesAgreeWithRunSwapping()
{
    // A fixed seed draws the same lists in every run, so a failure can be repeated.
    QRandomGenerator random(20240517);
    for (int round = 0; round < 40; ++round) {
        const int n = int(random.bounded(1, 200));
        QVector<bool> marks(n);
        // Between 1 and 99 percent of the entries are marked, which gives lone marks in some
        // rounds and long runs in others.
        const int density = int(random.bounded(1, 100));
        for (bool &m : marks)
            m = int(random.bounded(100)) < density;
        for (const bool up : {true, false}) {
            Editing e;
            for (int i = 0; i < n; ++i) {
                // Each text is the entry's original index, so the text found at a position tells
                // which entry came there.
                e.list.append(QString::number(i));
                e.list.setMarked(i, marks[i]);
            }
            up ? e.session.moveUp() : e.session.moveDown();
            const QVector<int> order = movedOrder(marks, up);
            QCOMPARE(e.list.count(), n);
            for (int k = 0; k < n; ++k) {
                QCOMPARE(e.list.text(k), QString::number(order[k]));
                QCOMPARE(e.list.isMarked(k), marks[order[k]]);
            }
        }
    }
}

// The row is a gap in the list as it stands before the move: 0 is above the first entry, the count
// is below the last. Unmarked entries above the gap stay above the block. For row 4 in [A], B,
// [C], D, [E], F these are B and D, so the block lands after D, at position 2.
void TestListEditing::moveSelectedTo_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after");
    QTest::newRow("block to the top") << "A, B, [C], [D], E" << 0 << "[C], [D], A, B, E";
    QTest::newRow("block to the end") << "A, [B], [C], D, E" << 5 << "A, D, E, [B], [C]";
    QTest::newRow("several runs gather in their order")
        << "[A], B, [C], D, [E], F" << 4 << "B, D, [A], [C], [E], F";
    QTest::newRow("runs gather at the first run") << "A, [B], C, [D], E" << 1 << "A, [B], [D], C, E";
    QTest::newRow("runs gather at the last run") << "A, [B], C, [D], E" << 4 << "A, C, [B], [D], E";
    QTest::newRow("dropped inside the block") << "A, [B], [C], D" << 2 << "A, [B], [C], D";
    QTest::newRow("past the end is the end") << "[A], B" << 9 << "B, [A]";
    QTest::newRow("before the start is the start") << "A, [B]" << -3 << "[B], A";
    QTest::newRow("nothing marked") << "A, B" << 1 << "A, B";
    QTest::newRow("empty list") << "" << 0 << "";
    QTest::newRow("duplicates keep their own marks") << "A, [A], A, []" << 0 << "[A], [], A, A";
}

void TestListEditing::moveSelectedTo()
{
    QFETCH(QString, before);
    QFETCH(int, row);
    Editing e;
    fillNotation(e.list, before);
    QSignalSpy reset(&e.list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&e.list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&e.list, &QAbstractItemModel::dataChanged);

    e.session.moveMarkedTo(row);

    QTEST(notationOf(e.list), "after");
    // No text in the rows holds a bracket, so counting them in the notation counts the marks.
    QCOMPARE(e.list.markedCount(), int(before.count('[')));
    // One rebuild, the views told once; none when nothing moves.
    QCOMPARE(reset.count(), notationOf(e.list) == before ? 0 : 1);
    QCOMPARE(inserted.count() + changed.count(), 0);
}

// Runs without a display, as the fixture answers for the file dialog and the message boxes.
QTEST_GUILESS_MAIN(TestListEditing)
#include "test_list_editing.moc"
