/*
 * Checks a list model of text entries, each with a mark, plus one current index, by comparing its
 * getters, model roles and Qt signals with values worked out by hand. Each test builds a list of
 * its own, so no state passes from one test to the next. Most compare the marks as a string of "x"
 * and "." from marksOf, and the count from markedCount beside it, so the two cannot drift apart
 * unseen. Signal spies are created after the setup they must not count.
 */
#include "document/EntryList.h"
#include "support/EntryListMarks.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {

// The parent owns the returned list, so callers keep an owner object on the stack and never delete
// the list themselves.
EntryList *listOf(const QStringList &texts, QObject *parent)
{
    auto *list = new EntryList(parent);
    for (const QString &text : texts)
        list->append(text);
    return list;
}

} // namespace

// Qt Test runs the private slots as tests, and the slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestEntryList : public QObject {
    Q_OBJECT

private slots:
    void appendKeepsTextsExactlyAndUnmarked();
    void removeAtShiftsEntriesMarksAndCurrent();
    void clearEmptiesEverything();
    void markCountFollowsEveryChange();
    void rangeMarking_data();
    void rangeMarking();
    void outOfRangeIndexesAreHarmless();
    void batchTellsViewsOnceAndKeepsContents();
    void holdsMoreThanSixteenBitEntries();
    void appendAllIsManyAppendsToldOnce();
    void veryLongEntryIsShownCutButKeptWhole();
    void titlesAndLengthsAsViewsAskForThem();
};

void TestEntryList::appendKeepsTextsExactlyAndUnmarked()
{
    EntryList list;
    // The first and fourth texts are equal, so merging duplicates would lower the count; the
    // others would show trimming, skipping of empty texts, or splitting at "=" or a line feed.
    const QStringList texts{"C:\\Music\\a.mp3", "", "  padded  ", "C:\\Music\\a.mp3", "x=y", "line\nfeed"};
    for (const QString &text : texts) {
        list.append(text);
        QCOMPARE(list.lastAppendedIndex(), list.count() - 1);
    }
    QCOMPARE(list.count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(list.text(i), texts.at(i));
        QVERIFY(!list.isMarked(i));
    }
    QCOMPARE(list.current(), -1);
    QCOMPARE(list.rowCount(), texts.size());
    QCOMPARE(list.data(list.index(2)).toString(), QString("  padded  "));
}

void TestEntryList::removeAtShiftsEntriesMarksAndCurrent()
{
    QObject owner;
    EntryList *list = listOf({"a", "b", "c", "d"}, &owner);
    list->setMarked(1, true);
    list->setMarked(3, true);
    // The current index is the last one, behind the entry removed first, so it has to move down
    // with its text.
    list->setCurrent(3);

    list->removeAt(1);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->text(1), QString("c"));
    // The marks were ".x.x"; taking out index 1 drops its mark and shifts "d" from 3 to 2, which
    // gives "..x".
    QCOMPARE(marksOf(*list), QString("..x"));
    QCOMPARE(list->markedCount(), 1);
    QCOMPARE(list->current(), 2); // followed its entry

    list->removeAt(2); // the current entry itself
    // When the current entry is removed, its neighbour does not take its place: there is no
    // current entry until one is set.
    QCOMPARE(list->current(), -1);
    QCOMPARE(list->markedCount(), 0);
    QCOMPARE(list->lastAppendedIndex(), 1);
}

void TestEntryList::clearEmptiesEverything()
{
    QObject owner;
    EntryList *list = listOf({"a", "b"}, &owner);
    list->setMarked(0, true);
    list->setCurrent(1);
    QSignalSpy current(list, &EntryList::currentChanged);
    list->clear();
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->markedCount(), 0);
    QCOMPARE(list->current(), -1);
    QCOMPARE(list->lastAppendedIndex(), -1);
    // Clearing drops a current entry that was set, and this is told exactly once.
    QCOMPARE(current.count(), 1);
    list->append("new");
    // The new entry takes index 0, which was marked before the clear, so a flag left behind would
    // show here.
    QVERIFY(!list->isMarked(0));
}

void TestEntryList::markCountFollowsEveryChange()
{
    QObject owner;
    EntryList *list = listOf({"a", "b", "c", "d", "e"}, &owner);
    list->setMarked(0, true);
    list->setMarked(0, true); // twice is once
    list->setMarked(4, true);
    QCOMPARE(list->markedCount(), 2);
    list->setMarked(0, false);
    list->setMarked(1, false); // was not marked
    QCOMPARE(list->markedCount(), 1);
    // The marks are "....x" at this point; the range includes both ends, so indexes 1 and 2 join
    // index 4 and the count becomes 3.
    list->markRange(1, 2);
    QCOMPARE(marksOf(*list), QString(".xx.x"));
    QCOMPARE(list->markedCount(), 3);
    list->unmarkAll();
    QCOMPARE(list->markedCount(), 0);
    QCOMPARE(marksOf(*list), QString("....."));
}

void TestEntryList::rangeMarking_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("only");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("after");
    QTest::newRow("only, forwards") << "x...x" << true << 1 << 3 << ".xxx.";
    // The ends may come in either order: 3 to 1 marks the same entries as 1 to 3.
    QTest::newRow("only, backwards") << "x...x" << true << 3 << 1 << ".xxx.";
    QTest::newRow("only, one entry") << "xxxxx" << true << 2 << 2 << "..x..";
    // An end outside the list is pulled to its edge: -4 to 1 becomes 0 to 1, and further down 3 to
    // 99 becomes 3 to 4.
    QTest::newRow("only, clamped") << "....." << true << -4 << 1 << "xx...";
    QTest::newRow("add, keeps others") << "x...x" << false << 2 << 3 << "x.xxx";
    QTest::newRow("add, clamped") << "....." << false << 3 << 99 << "...xx";
}

void TestEntryList::rangeMarking()
{
    QFETCH(QString, before);
    QFETCH(bool, only);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, after);
    EntryList list;
    for (int i = 0; i < before.size(); ++i) {
        list.append(QString::number(i));
        list.setMarked(i, before.at(i) == 'x');
    }
    if (only)
        list.markOnlyRange(first, last);
    else
        list.markRange(first, last);
    QCOMPARE(marksOf(list), after);
    QCOMPARE(list.markedCount(), int(after.count('x')));
}

void TestEntryList::outOfRangeIndexesAreHarmless()
{
    QObject owner;
    EntryList *list = listOf({"a"}, &owner);
    QCOMPARE(list->text(-1), QString());
    QCOMPARE(list->text(1), QString());
    QVERIFY(!list->isMarked(5));
    list->setMarked(5, true);
    list->setMarked(-1, true);
    list->removeAt(3);
    // An index past the end is ignored and not clamped, so the current index stays -1, unlike the
    // ends of a range.
    list->setCurrent(7);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->markedCount(), 0);
    QCOMPARE(list->current(), -1);
}

void TestEntryList::batchTellsViewsOnceAndKeepsContents()
{
    EntryList list;
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    {
        EntryListBatch batch(list);
        {
            EntryListBatch nested(list);
            for (int i = 0; i < 100; ++i)
                list.append(QString::number(i));
        }
        // The inner batch has ended here, but the outer one still holds, so the changes that
        // follow must stay untold too.
        QVERIFY(list.inBatch());
        list.setMarked(3, true);
        list.removeAt(0);
        // The contents change at once inside a batch and only the signals wait: of the entries "0"
        // to "99", "0" is gone and "1" is now first.
        QCOMPARE(list.count(), 99);
        QCOMPARE(list.text(0), QString("1"));
    }
    QVERIFY(!list.inBatch());
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list.rowCount(), 99);
    // The mark set on index 3 moved to 2 when index 0 was removed.
    QVERIFY(list.isMarked(2));

    // Outside a batch every append and mark is told as it happens.
    list.append("tail");
    list.setMarked(0, true);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changed.count(), 1);
}

void TestEntryList::holdsMoreThanSixteenBitEntries()
{
    EntryList list;
    {
        EntryListBatch batch(list);
        // The 40000 entries go past 32767, the highest signed 16-bit value, so an index or count
        // kept in that type would fail; the batch saves a signal per append.
        for (int i = 0; i < 40000; ++i)
            list.append(QString::number(i));
    }
    QCOMPARE(list.count(), 40000);
    QCOMPARE(list.text(39999), QString("39999"));
    list.setMarked(39999, true);
    list.setCurrent(39999);
    QCOMPARE(list.current(), 39999);
    QVERIFY(list.isMarked(39999));
}

void TestEntryList::appendAllIsManyAppendsToldOnce()
{
    EntryList list;
    list.append("a");
    list.append("b");
    list.setMarked(1, true);
    list.setCurrent(0);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    list.appendAll({"c", "", "a"});
    QCOMPARE(list.count(), 5);
    QCOMPARE(list.text(2), QString("c"));
    QCOMPARE(list.text(3), QString(""));
    QCOMPARE(list.text(4), QString("a"));
    QCOMPARE(marksOf(list), QString(".x..."));
    QCOMPARE(list.markedCount(), 1);
    QCOMPARE(list.current(), 0);
    QCOMPARE(list.lastAppendedIndex(), 4);
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row: three texts after two
    // existing ones take rows 2 to 4.
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(inserted.at(0).at(2).toInt(), 4);
    list.setMarked(4, true); // the new flags are real entries' flags
    QCOMPARE(list.markedCount(), 2);

    list.appendAll({});
    QCOMPARE(list.count(), 5);
    QCOMPARE(list.lastAppendedIndex(), 4);
    // Appending nothing sends no signal, and the last appended index keeps its value.
    QCOMPARE(inserted.count(), 1);

    {
        EntryListBatch batch(list);
        list.appendAll({"d", "e"});
    }
    // Within a batch even this single insert signal is replaced by the reset at its end.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list.rowCount(), 7);
    QCOMPARE(list.lastAppendedIndex(), 6);
}

void TestEntryList::veryLongEntryIsShownCutButKeptWhole()
{
    EntryList list;
    const QString whole = QString(1 << 20, QLatin1Char('x')) + QStringLiteral(".mp3");
    list.append(whole);
    list.append(QStringLiteral("short.mp3"));
    QCOMPARE(list.text(0), whole);
    const QString shown = list.data(list.index(0)).toString();
    QVERIFY(shown.size() < 5000);
    // The last shown character is left out of the comparison, so the cut text may end in a
    // character that is not in the entry.
    QVERIFY(whole.startsWith(shown.chopped(1)));
    QCOMPARE(list.data(list.index(1)).toString(), QString("short.mp3"));
}

// This main creates a QCoreApplication only, which is enough because the model is tested without
// any view.
QTEST_GUILESS_MAIN(TestEntryList)
// What a playlist said of its entries, through the roles views read, and
// file URLs shown as the paths they name but kept as written.
void TestEntryList::titlesAndLengthsAsViewsAskForThem()
{
    EntryStore entries;
    EntryStoreSink sink(entries);
    sink.appendListLine(QStringLiteral("#EXTM3U"));
    // The 14 is where the title starts: "#EXTINF:" takes 8 characters and "201.5," takes 6. The
    // length is given in milliseconds.
    sink.appendInfoLine(QStringLiteral("#EXTINF:201.5,Artist - Song"), 14, 201500);
    sink.appendEntry(QStringLiteral("/m/a.mp3"));
    sink.appendEntry(QStringLiteral("file:///m/caf%C3%A9%20b.mp3"));
    sink.appendInfoLine(QStringLiteral("#EXTINF:-1,Radio"), 11, kUnknownLength);
    sink.appendEntry(QStringLiteral("http://r/x%20y"));
    sink.endOfEntries();
    EntryList list;
    list.replaceAll(std::move(entries));

    auto role = [&](int row, int role) { return list.data(list.index(row), role); };
    QCOMPARE(list.title(0), QString("Artist - Song"));
    // 201500 milliseconds are cut down to whole seconds, not rounded up to 202.
    QCOMPARE(list.lengthSeconds(0), 201);
    QCOMPARE(role(0, EntryList::TitleRole).toString(), QString("Artist - Song"));
    QCOMPARE(role(0, EntryList::LengthRole), QVariant(201));
    QCOMPARE(role(0, Qt::DisplayRole).toString(), QString("/m/a.mp3"));

    // An info line belongs only to the next entry, so the second entry has neither title nor
    // length.
    QCOMPARE(list.title(1), QString());
    QCOMPARE(list.lengthSeconds(1), -1);
    QVERIFY(!role(1, EntryList::LengthRole).isValid());
    QCOMPARE(role(1, Qt::DisplayRole).toString(), QString::fromUtf8("/m/caf\u00e9 b.mp3"));
    QCOMPARE(list.text(1), QString("file:///m/caf%C3%A9%20b.mp3"));

    QCOMPARE(list.title(2), QString("Radio"));
    // An unknown length gives an invalid value, just like a missing one, although this entry does
    // have a title.
    QVERIFY(!role(2, EntryList::LengthRole).isValid());
    QCOMPARE(role(2, Qt::DisplayRole).toString(), QString("http://r/x%20y"));
    QCOMPARE(list.title(3), QString());

    QCOMPARE(EntryList::lengthText(0), QString("0:00"));
    QCOMPARE(EntryList::lengthText(61), QString("1:01"));
    // Minutes are not carried into hours: 3725 seconds are 62 times 60 plus 5.
    QCOMPARE(EntryList::lengthText(3725), QString("62:05"));
}

#include "test_entry_list.moc"
