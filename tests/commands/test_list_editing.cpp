#include "commands/AddedFileNames.h"
#include "commands/ListEditing.h"
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "platform/PathSeparator.h"
#include "playback/MediaPlayerControl.h"
#include "playback/Playback.h"
#include "support/FakeServices.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {

class RecordingPlayer : public MediaPlayerControl {
public:
    QStringList sources;
    void setSource(const QString &source) override { sources << source; }
};

// Lists are written as "A, [B], C": square brackets mark an entry.
void fill(EntryList &list, const QString &notation)
{
    if (notation.isEmpty())
        return;
    for (QString item : notation.split(QStringLiteral(", "))) {
        const bool marked = item.startsWith('[');
        if (marked)
            item = item.mid(1, item.size() - 2);
        list.append(item);
        list.setMarked(list.lastAppendedIndex(), marked);
    }
}

QString notation(const EntryList &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << (list.isMarked(i) ? QStringLiteral("[%1]").arg(list.text(i)) : list.text(i));
    return items.join(QStringLiteral(", "));
}

// Everything AddFile and the rebuilding commands work on.
struct Editing {
    EntryList list;
    EntryList scratch;
    DocumentState state;
    ScriptedFileDialog dialog;
    RecordingPlayer player;
    Playback playback{list, state, player};
    ListEditing editing{list, scratch, state, dialog, playback};
};

// What Up does, said another way: every run that does not start at the top
// trades places with the single entry just above it. Down mirrors it.
QVector<int> movedOrder(const QVector<bool> &marks, bool up)
{
    const int n = marks.size();
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = up ? i : n - 1 - i;
    auto marked = [&](int position) { return marks[order[position]]; };
    for (int i = 1; i < n; ++i) {
        if (marked(i) && !marked(i - 1)) {
            int j = i;
            while (j + 1 < n && marked(j + 1))
                ++j;
            const int above = order[i - 1];
            for (int k = i; k <= j; ++k)
                order[k - 1] = order[k];
            order[j] = above;
            i = j;
        }
    }
    if (!up)
        std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

class TestListEditing : public QObject {
    Q_OBJECT

private slots:
    void addedFileNames_data();
    void addedFileNames();
    void addedFileNamesHandlesLongResults();
    void addToListAppendsWithThePlatformSeparator();

    void addFileAppendsAndPlaysTheLastEntry();
    void addFileCancelledChangesNothing();

    void rebuild_data();
    void rebuild();
    void rebuildKeepsSnapshotAndTellsViewsOnce();
    void movesAgreeWithRunSwapping();
};

void TestListEditing::addedFileNames_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("entries");

    const QChar bs('\\');
    const QChar sl('/');
    QTest::newRow("one full path") << "C:\\Music\\a.mp3" << bs << QStringList{"C:\\Music\\a.mp3"};
    QTest::newRow("folder and three names") << "C:\\Music|a.mp3|b.mp3|c.mp3" << bs
                                            << QStringList{"C:\\Music\\a.mp3", "C:\\Music\\b.mp3", "C:\\Music\\c.mp3"};
    QTest::newRow("drive root keeps one separator") << "C:\\|a.mp3|b.mp3" << bs
                                                    << QStringList{"C:\\a.mp3", "C:\\b.mp3"};
    QTest::newRow("single bar gives one entry") << "C:\\Music|a.mp3" << bs << QStringList{"C:\\Music\\a.mp3"};
    QTest::newRow("empty folder part") << "|a.mp3|b.mp3" << bs << QStringList{"\\a.mp3", "\\b.mp3"};
    QTest::newRow("empty pieces") << "C:\\M|a||b|" << bs
                                  << QStringList{"C:\\M\\a", "C:\\M\\", "C:\\M\\b", "C:\\M\\"};
    QTest::newRow("only a bar") << "|" << bs << QStringList{"\\"};
    QTest::newRow("empty result") << "" << bs << QStringList{""};
    QTest::newRow("nothing trimmed") << " C:\\My Music | a .mp3" << bs
                                     << QStringList{" C:\\My Music \\ a .mp3"};
    QTest::newRow("duplicates kept") << "C:\\M|a|a" << bs << QStringList{"C:\\M\\a", "C:\\M\\a"};
    QTest::newRow("unix folder") << "/home/u/Music|a.mp3|b.ogg" << sl
                                 << QStringList{"/home/u/Music/a.mp3", "/home/u/Music/b.ogg"};
    QTest::newRow("unix root") << "/|a.mp3" << sl << QStringList{"/a.mp3"};
    QTest::newRow("unix: backslash is an ordinary character") << "dir\\|a" << sl << QStringList{"dir\\/a"};
}

void TestListEditing::addedFileNames()
{
    QFETCH(QString, result);
    QFETCH(QChar, separator);
    QFETCH(QStringList, entries);
    const QString before = result;
    QCOMPARE(::addedFileNames(result, separator), entries);
    QCOMPARE(result, before);
}

void TestListEditing::addedFileNamesHandlesLongResults()
{
    // Far beyond 32767 characters: every name still gives its entry.
    QString result = QStringLiteral("/music");
    for (int i = 0; i < 8000; ++i)
        result += QStringLiteral("|track%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
    QVERIFY(result.size() > 100000);
    const QStringList entries = ::addedFileNames(result, QLatin1Char('/'));
    QCOMPARE(entries.size(), 8000);
    QCOMPARE(entries.first(), QString("/music/track00000.mp3"));
    QCOMPARE(entries.last(), QString("/music/track07999.mp3"));
}

void TestListEditing::addToListAppendsWithThePlatformSeparator()
{
    Editing e;
    fill(e.list, "x, [y]");
    const QString sep = pathSeparator();
    const QString folder = QStringLiteral("music");
    e.editing.AddToList(folder + "|a.mp3|x");
    e.editing.AddToList(QStringLiteral("x"));
    QCOMPARE(notation(e.list), QString("x, [y], music%1a.mp3, music%1x, x").arg(sep));
    QCOMPARE(e.list.lastAppendedIndex(), 4);
    QVERIFY(e.player.sources.isEmpty());
}

void TestListEditing::addFileAppendsAndPlaysTheLastEntry()
{
    Editing e;
    fill(e.list, "old, [kept]");
    e.list.setCurrent(1);
    e.state.strCurrentFile = QStringLiteral("/lists/a.m3u");
    e.state.blnUntitled = false;
    e.state.intPlayIndex = 0;
    e.dialog.choices.enqueue(QStringLiteral("/music|a.mp3|b.mp3|old"));

    e.editing.AddFile();

    QCOMPARE(e.dialog.shown.size(), 1);
    QCOMPARE(e.dialog.shown[0].save, false);
    QCOMPARE(e.dialog.shown[0].filter,
             QString("Avi Files(*.avi)|*.avi|Mpeg Files(*.mpg)|*.mpg|Dat Files (*.dat)|*.dat|"
                     "Asf Files (*.asf)|*.asf|Wav Files (*.wav)|*.wav|Mp3 Files(*.mp3)|*.mp3|"
                     "Windows Media Files(*.wma)|*.wma|Midi Files (*.mid)|*.mid|All Files (*.*)|*.*|"));
    QCOMPARE(e.dialog.shown[0].flags, 514);

    const QString sep = pathSeparator();
    QCOMPARE(e.list.count(), 5);
    QCOMPARE(e.list.text(2), QString("/music%1a.mp3").arg(sep));
    QCOMPARE(e.list.text(4), QString("/music%1old").arg(sep));
    QCOMPARE(e.state.intPlayIndex, 4);
    QCOMPARE(e.player.sources, QStringList{e.list.text(4)});
    // Played as playback plays: the focused single mark goes, the played
    // entry is marked.
    QCOMPARE(notation(e.list), QString("old, kept, /music%1a.mp3, /music%1b.mp3, [/music%1old]").arg(sep));
    QCOMPARE(e.state.blnModified, true);
    QCOMPARE(e.state.blnListEmpty, false);
    QCOMPARE(e.state.blnUntitled, false);
    QCOMPARE(e.state.strCurrentFile, QString("/lists/a.m3u"));

    // One full path: appended unchanged and played.
    e.dialog.choices.enqueue(QStringLiteral("/elsewhere/one.wav"));
    e.editing.AddFile();
    QCOMPARE(e.list.text(5), QString("/elsewhere/one.wav"));
    QCOMPARE(e.state.intPlayIndex, 5);
    QCOMPARE(e.player.sources.last(), QString("/elsewhere/one.wav"));
}

void TestListEditing::addFileCancelledChangesNothing()
{
    Editing e;
    fill(e.list, "a, [b]");
    e.state.intPlayIndex = 1;
    e.editing.AddFile(); // no choice scripted: the user cancels

    QCOMPARE(e.dialog.shown.size(), 1);
    QCOMPARE(notation(e.list), QString("a, [b]"));
    QCOMPARE(e.state.blnModified, false);
    QCOMPARE(e.state.blnListEmpty, true);
    QCOMPARE(e.state.intPlayIndex, 1);
    QVERIFY(e.player.sources.isEmpty());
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
    QTest::newRow("a run and a single")
        << "A, [B], [C], D, [E]" << "[B], [C], A, [E], D" << "A, D, [B], [C], [E]" << "A, D";
    QTest::newRow("all marked") << "[A], [B], [C]" << "[A], [B], [C]" << "[A], [B], [C]" << "";
    QTest::newRow("none marked") << "A, B" << "A, B" << "A, B" << "A, B";
    QTest::newRow("empty list") << "" << "" << "" << "";
    QTest::newRow("one entry, marked") << "[A]" << "[A]" << "[A]" << "";
    QTest::newRow("run at the bottom") << "A, B, [C], [D]" << "A, [C], [D], B" << "A, B, [C], [D]" << "A, B";
    QTest::newRow("duplicates and empty text") << "A, [], A, [A]" << "[], A, [A], A" << "A, A, [], [A]" << "A, A";
}

void TestListEditing::rebuild()
{
    QFETCH(QString, before);
    using Command = void (ListEditing::*)();
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, remove);
    const QList<QPair<Command, QString>> commands{
        {&ListEditing::MoveSelectedUp, up},
        {&ListEditing::MoveSelectedDown, down},
        {&ListEditing::RemoveSelected, remove},
    };
    for (const auto &[command, expected] : commands) {
        Editing e;
        fill(e.list, before);
        e.list.setCurrent(0);
        (e.editing.*command)();
        QCOMPARE(notation(e.list), expected);
        int marked = 0;
        for (int i = 0; i < e.list.count(); ++i)
            marked += e.list.isMarked(i) ? 1 : 0;
        QCOMPARE(e.list.markedCount(), marked);
        // The commands leave the document state to the Edit handler.
        QCOMPARE(e.state.blnModified, false);
        QVERIFY(e.player.sources.isEmpty());
    }
}

void TestListEditing::rebuildKeepsSnapshotAndTellsViewsOnce()
{
    Editing e;
    fill(e.list, "A, [B], C, [D]");
    fill(e.scratch, "old, [stuff]");
    QSignalSpy reset(&e.list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&e.list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&e.list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&e.list, &QAbstractItemModel::dataChanged);

    e.editing.MoveSelectedUp();

    QCOMPARE(notation(e.list), QString("[B], A, [D], C"));
    // The scratch list keeps the copy it was given, marks at the same places.
    QCOMPARE(notation(e.scratch), QString("A, [B], C, [D]"));
    QCOMPARE(e.scratch.markedCount(), 2);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count() + removed.count() + changed.count(), 0);
    QVERIFY(!e.list.inBatch());
    QVERIFY(!e.scratch.inBatch());
}

void TestListEditing::movesAgreeWithRunSwapping()
{
    QRandomGenerator random(20240517);
    for (int round = 0; round < 40; ++round) {
        const int n = int(random.bounded(1, 200));
        QVector<bool> marks(n);
        const int density = int(random.bounded(1, 100));
        for (bool &m : marks)
            m = int(random.bounded(100)) < density;
        for (const bool up : {true, false}) {
            Editing e;
            for (int i = 0; i < n; ++i) {
                e.list.append(QString::number(i));
                e.list.setMarked(i, marks[i]);
            }
            up ? e.editing.MoveSelectedUp() : e.editing.MoveSelectedDown();
            const QVector<int> order = movedOrder(marks, up);
            QCOMPARE(e.list.count(), n);
            for (int k = 0; k < n; ++k) {
                QCOMPARE(e.list.text(k), QString::number(order[k]));
                QCOMPARE(e.list.isMarked(k), marks[order[k]]);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestListEditing)
#include "test_list_editing.moc"
