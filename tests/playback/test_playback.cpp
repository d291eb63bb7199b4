/*
 * Checks which entry Playback hands to the player, and in what order the marks and the play
 * position of the list change. A RecordingPlayer takes the place of real media: it keeps the
 * sources and titles it is given, and a test makes it report through finish(), start() and fail().
 * Those reports reach Playback only through the handlers a test installs, and they take effect
 * within the call, so results are compared without waiting. List, document state and player are
 * passed to Playback by the test, which then looks at the same objects.
 */
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "playback/Playback.h"
#include "support/EntryListMarks.h"
#include "support/FakePlayers.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Makes one entry for each character of the pattern, marked where it is x. The index is part of
// the text, so a recorded source can be traced back to its entry, and the path is absolute, so the
// playlist's folder does not alter it.
void fill(EntryList &list, const QString &pattern)
{
    for (int i = 0; i < pattern.size(); ++i) {
        list.append(QStringLiteral("/media/%1.wav").arg(i));
        list.setMarked(i, pattern.at(i) == 'x');
    }
}

} // namespace

// Each slot builds its own list, state and player, so no play position or count of failures
// carries over from one test or row to another.
class TestPlayback : public QObject {
    Q_OBJECT

private slots:
    void playFileSelection_data();
    void playFileSelection();
    void playFileIgnoresIndexesThatNameNoEntry_data();
    void playFileIgnoresIndexesThatNameNoEntry();
    void doubleClickPlaysTheCurrentEntry();
    void endOfItemAdvances_data();
    void endOfItemAdvances();
    void endOfItemOnAnEmptyListClearsTheSource();
    void textIsHandedOverUnchanged();
    void playerIsToldTheTitleOrElseTheFileName();
    void relativeEntryPlaysFromThePlaylistsFolder();
    void failureMovesOn_data();
    void failureMovesOn();
    void playingAgainAfterAFullRoundStartsANewOne();
    void failureOnAnEmptyListLeavesThePlayerAlone();
};

void TestPlayback::playFileSelection_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("index");
    // The marks as they stood while the player was being given the source. The column after it
    // holds the marks once play() has returned.
    QTest::addColumn<QString>("atSetSource");
    QTest::addColumn<QString>("after");
    QTest::newRow("nothing selected") << "....." << -1 << 2 << "....." << "..x..";
    // Old marks go before the source is set and the new one comes after it, so in between nothing
    // is marked.
    QTest::newRow("three selected: all cleared") << "xx.x." << 3 << 4 << "....." << "....x";
    QTest::newRow("one selected, it is current") << ".x..." << 1 << 3 << "....." << "...x.";
    // A single mark that is not on the current entry survives: with entry 1 marked and entry 3
    // current, playing 4 leaves both 1 and 4 marked.
    QTest::newRow("one selected, focus elsewhere stays") << ".x..." << 3 << 4 << ".x..." << ".x..x";
    QTest::newRow("one selected, no current entry") << ".x..." << -1 << 0 << ".x..." << "xx...";
    // Even the entry being played loses its mark first and gets it back afterwards.
    QTest::newRow("replaying the selected entry") << "..x.." << 2 << 2 << "....." << "..x..";
}

void TestPlayback::playFileSelection()
{
    QFETCH(QString, before);
    QFETCH(int, current);
    QFETCH(int, index);
    QFETCH(QString, atSetSource);
    QFETCH(QString, after);
    EntryList list;
    fill(list, before);
    list.setCurrent(current);
    DocumentState state;
    // Which entries were marked as the source was set, so the order
    // "source first, then select" can be checked.
    QStringList marksAtSetSource;
    RecordingPlayer player;
    // Runs inside the player's setSource(), which is the only moment when the state between
    // clearing and selecting can be seen.
    player.onSetSource = [&](const QString &) { marksAtSetSource << marksOf(list); };
    Playback playback(list, state, player);

    playback.play(index);

    QCOMPARE(player.sources, QStringList{list.text(index)});
    // If no source was set, value(0) gives an empty text and the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(marksAtSetSource.value(0), atSetSource);
    QCOMPARE(marksOf(list), after);
    QCOMPARE(list.playingEntry(), index);
}

void TestPlayback::playFileIgnoresIndexesThatNameNoEntry_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("empty list, index 0") << 0 << 0;
    QTest::newRow("minus one") << 3 << -1;
    QTest::newRow("one past the end") << 3 << 3;
}

void TestPlayback::playFileIgnoresIndexesThatNameNoEntry()
{
    QFETCH(int, count);
    QFETCH(int, index);
    EntryList list;
    // Every entry is marked, so a play() that cleared the selection before checking the index
    // would be noticed.
    fill(list, QString(count, 'x'));
    DocumentState state;
    RecordingPlayer player;
    Playback playback(list, state, player);
    // A position set beforehand shows that an ignored index leaves it alone. In the row with the
    // empty list it names no entry and is still kept.
    list.setPlayRow(1);
    playback.play(index);
    QVERIFY(player.sources.isEmpty());
    QCOMPARE(marksOf(list), QString(count, 'x'));
    QCOMPARE(list.playRow(), 1);
}

void TestPlayback::doubleClickPlaysTheCurrentEntry()
{
    EntryList list;
    fill(list, "...");
    DocumentState state;
    RecordingPlayer player;
    Playback playback(list, state, player);
    player.setEndOfStreamHandler([&] { playback.playNextAfterEnd(); });

    list.setCurrent(1);
    playback.playCurrentEntry();
    QCOMPARE(list.playRow(), 1);
    QCOMPARE(player.sources, QStringList{list.text(1)});

    // No current entry: the position stands before the first entry and
    // nothing plays; the next end of item then starts again at entry 0.
    list.setCurrent(-1);
    playback.playCurrentEntry();
    QCOMPARE(list.playRow(), -1);
    QCOMPARE(player.sources.size(), 1);
    // The position is -1 here, and one step on from it is entry 0.
    player.finish();
    QCOMPARE(list.playRow(), 0);
    QCOMPARE(player.sources.last(), list.text(0));
}

void TestPlayback::endOfItemAdvances_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("playRow");
    QTest::addColumn<int>("next");
    QTest::newRow("middle") << 3 << 0 << 1;
    // Position 2 plus one equals the count of 3, so it goes back to 0.
    QTest::newRow("last wraps to first") << 3 << 2 << 0;
    QTest::newRow("one entry repeats") << 1 << 0 << 0;
    // Position 5 in a list of two is not reduced by the count: anything past the end starts again
    // at the first entry.
    QTest::newRow("index past the end after a removal") << 2 << 5 << 0;
}

void TestPlayback::endOfItemAdvances()
{
    QFETCH(int, count);
    QFETCH(int, playRow);
    QFETCH(int, next);
    EntryList list;
    fill(list, QString(count, '.'));
    DocumentState state;
    // Nothing is played first. The advance works from the position held by the list, so setting it
    // is enough to stand for any earlier play.
    list.setPlayRow(playRow);
    RecordingPlayer player;
    Playback playback(list, state, player);
    player.setEndOfStreamHandler([&] { playback.playNextAfterEnd(); });

    player.finish();
    QCOMPARE(list.playRow(), next);
    QCOMPARE(list.playingEntry(), next);
    QCOMPARE(player.sources, QStringList{list.text(next)});
    // The player moved on by itself: the selection is the user's.
    QCOMPARE(marksOf(list), QString(count, '.'));
}

// With nothing to advance to, the player is given one empty source, which makes it idle. The
// position keeps its old value of 4, although that names no entry.
void TestPlayback::endOfItemOnAnEmptyListClearsTheSource()
{
    EntryList list;
    DocumentState state;
    list.setPlayRow(4);
    RecordingPlayer player;
    Playback playback(list, state, player);
    playback.playNextAfterEnd();
    QCOMPARE(player.sources, QStringList{QString()});
    QCOMPARE(list.playRow(), 4);
}

void TestPlayback::textIsHandedOverUnchanged()
{
    EntryList list;
    // The blank at the end belongs to the name and has to reach the player.
    list.append("/no/such file.mp3 ");
    list.append("  /no/such file.mp3 "); // blanks first: a relative path
    DocumentState state;
    RecordingPlayer player;
    Playback playback(list, state, player);
    playback.play(0);
    playback.play(1);
    // The second text does not begin with a slash, so it counts as relative. The state names no
    // playlist file, and the working folder is put in front with the blanks kept.
    QCOMPARE(player.sources,
             (QStringList{"/no/such file.mp3 ", QDir::currentPath() + "/  /no/such file.mp3 "}));
    QCOMPARE(list.text(1), QString("  /no/such file.mp3 "));
}

void TestPlayback::playerIsToldTheTitleOrElseTheFileName()
{
    EntryStore entries;
    EntryStoreSink sink(entries);
    // The 11 is where the title begins: "#EXTINF:61," has eleven characters. The 61 seconds are
    // passed as 61000 ms.
    sink.appendInfoLine(QStringLiteral("#EXTINF:61,Artist - Song"), 11, 61000);
    sink.appendEntry(QStringLiteral("/m/01.mp3"));
    // The info line belongs to the entry right after it and not to this one, so this entry falls
    // back to its file name.
    sink.appendEntry(QStringLiteral("/m/Some Song.flac"));
    // For a URL the name is decoded before it is shown: %C3%A9 is the UTF-8 form of the one letter
    // é.
    sink.appendEntry(QStringLiteral("file:///m/caf%C3%A9.ogg"));
    sink.endOfEntries();
    EntryList list;
    // The store is moved into the list, so it must not be read after this.
    list.replaceAll(std::move(entries));
    DocumentState state;
    RecordingPlayer player;
    Playback playback(list, state, player);
    for (int i = 0; i < 3; ++i)
        playback.play(i);
    QCOMPARE(player.titles, (QStringList{"Artist - Song", "Some Song.flac", u"caf\u00E9.ogg"_s}));
}

void TestPlayback::relativeEntryPlaysFromThePlaylistsFolder()
{
    EntryList list;
    list.append("music/a.mp3");
    list.append("../b.flac");
    DocumentState state;
    // Relative entries are resolved against the folder of this path. The step up in the second
    // entry is worked out too: lists/../b.flac becomes /home/user/b.flac.
    state.currentFile = "/home/user/lists/party.m3u";
    state.untitled = false;
    RecordingPlayer player;
    Playback playback(list, state, player);
    playback.play(0);
    playback.play(1);
    QCOMPARE(player.sources, (QStringList{"/home/user/lists/music/a.mp3", "/home/user/b.flac"}));
    // What the list holds, and so what Save writes, is what was read.
    QCOMPARE(list.text(0), QString("music/a.mp3"));
    QCOMPARE(list.text(1), QString("../b.flac"));
}

// Each row opens a list at one entry and then lets the player report, one
// letter per report: f the item failed, s it began to play, e it ended.
// "played" lists the entries handed to the player, in order; after the
// last report nothing more may be played.
void TestPlayback::failureMovesOn_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("reports");
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<int>("playRow");

    using L = QList<int>;
    QTest::newRow("a failure plays the next entry") << 3 << 0 << "f" << L{0, 1} << 1;
    QTest::newRow("a failure on the last wraps to the first") << 3 << 2 << "f" << L{2, 0} << 0;
    // Three failures in a row use up the three entries. The third one plays nothing, and the
    // position stays on entry 2.
    QTest::newRow("a full round of failures stops") << 3 << 0 << "fff" << L{0, 1, 2} << 2;
    QTest::newRow("a round started in the middle stops there") << 4 << 2 << "ffff" << L{2, 3, 0, 1} << 1;
    QTest::newRow("one entry that fails is not tried again") << 1 << 0 << "f" << L{0} << 0;
    // Entries 0 and 1 fail and 2 begins, which sets the count back. It then fails, as do 0 and 1,
    // and that third failure since the start ends the run.
    QTest::newRow("a start in between begins a new round")
        << 3 << 0 << "ffsfff" << L{0, 1, 2, 0, 1} << 1;
    QTest::newRow("an item that fails after it began counts from there")
        << 2 << 0 << "sff" << L{0, 1} << 1;
    // Entry 0 fails, 1 begins and ends, and 2 is next. The failures of 2, 0 and 1 make a full
    // round, so entry 2 is not tried again.
    QTest::newRow("an end in between begins a new round")
        << 3 << 0 << "fsefff" << L{0, 1, 2, 0, 1} << 1;
    // Ends are not counted, so a list that plays well goes round for as long as it is left
    // running.
    QTest::newRow("ends alone keep going round") << 2 << 0 << "sesese" << L{0, 1, 0, 1} << 1;
}

void TestPlayback::failureMovesOn()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(QString, reports);
    QFETCH(QList<int>, played);
    QFETCH(int, playRow);
    EntryList list;
    fill(list, QString(count, '.'));
    DocumentState state;
    RecordingPlayer player;
    Playback playback(list, state, player);
    player.setEndOfStreamHandler([&] { playback.playNextAfterEnd(); });
    player.setStartedHandler([&] { playback.itemStarted(); });
    player.setFailureHandler([&](const QString &) { playback.playNextAfterFailure(); });

    playback.play(first);
    // Any letter other than f and s counts as an end. The last report of a row may have to play
    // nothing, which the comparison of the whole list shows.
    for (const QChar report : reports) {
        if (report == 'f')
            player.fail();
        else if (report == 's')
            player.start();
        else
            player.finish();
    }

    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.text(i);
    QList<int> entries;
    // Turns each source back into its index. A source that is no entry of the list would give -1
    // and fail the comparison.
    for (const QString &source : player.sources)
        entries << int(texts.indexOf(source));
    QCOMPARE(entries, played);
    QCOMPARE(list.playRow(), playRow);
    // Only the entry the user played is selected; moving on left the
    // selection alone.
    QString marks(count, '.');
    marks[first] = 'x';
    QCOMPARE(marksOf(list), marks);
}

void TestPlayback::playingAgainAfterAFullRoundStartsANewOne()
{
    EntryList list;
    fill(list, "...");
    DocumentState state;
    RecordingPlayer player;
    Playback playback(list, state, player);
    player.setFailureHandler([&](const QString &) { playback.playNextAfterFailure(); });

    // The first round: entries 0, 1 and 2 are each tried once, and the third failure stops without
    // a fourth source.
    playback.play(0);
    player.fail();
    player.fail();
    player.fail();
    QCOMPARE(player.sources.size(), 3);

    // The user double-clicks an entry: it and the others get their chance
    // again, once each.
    list.setCurrent(1);
    playback.playCurrentEntry();
    for (int i = 0; i < 3; ++i)
        player.fail();
    // Leaves out the three sources of the first round. The second begins at entry 1 and wraps: 1,
    // 2, 0.
    const QStringList again = player.sources.mid(3);
    QCOMPARE(again, (QStringList{list.text(1), list.text(2), list.text(0)}));
}

void TestPlayback::failureOnAnEmptyListLeavesThePlayerAlone()
{
    // The list was cleared while the item was being opened: there is
    // nothing to move on to, and the failure stays on show.
    EntryList list;
    fill(list, "..");
    DocumentState state;
    RecordingPlayer player;
    Playback playback(list, state, player);
    player.setFailureHandler([&](const QString &) { playback.playNextAfterFailure(); });
    playback.play(1);
    list.clear();
    player.fail();
    // The one source is from play(1). A failure on an empty list sets no empty source, unlike an
    // end on an empty list, since that would replace the failed item.
    QCOMPARE(player.sources.size(), 1);
    QCOMPARE(list.playRow(), -1);
}

QTEST_GUILESS_MAIN(TestPlayback)
#include "test_playback.moc"
