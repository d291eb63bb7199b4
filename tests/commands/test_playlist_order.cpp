/*
 * Checks the natural comparison of two texts and the row orders built for a playlist by path, by
 * title and in reverse. The ordering functions return row numbers and leave the texts alone, so
 * inOrder() applies an order to the texts before they are compared with the expected list. The
 * comparison is run on texts held as Latin-1 and as QString, in both directions, because the
 * outcome must not depend on how a text is stored.
 */
#include "commands/NaturalOrder.h"
#include "commands/PlaylistOrder.h"

#include <QTest>

namespace {

// The texts in the order given.
QStringList inOrder(const QStringList &texts, const QVector<int> &order)
{
    // order.at(k) is the old row that goes to place k: the order 2, 0, 1 turns a, b, c into c, a,
    // b. A row outside texts would trip the assertion in at().
    QStringList ordered;
    for (int row : order)
        ordered << texts.at(row);
    return ordered;
}

// Cuts a comparison result down to -1, 0 or 1, so that the tests fix only its sign: 7 gives 1 - 0
// = 1 and -7 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

class TestPlaylistOrder : public QObject {
    Q_OBJECT

private slots:
    void naturalCompare_data();
    void naturalCompare();
    void orderByPath_data();
    void orderByPath();
    void orderByTitle_data();
    void orderByTitle();
    void reversedOrder();
};

void TestPlaylistOrder::naturalCompare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("numbers by value") << "Track 2" << "Track 10" << -1;
    QTest::newRow("numbers by value, reversed") << "Track 10" << "Track 2" << 1;
    QTest::newRow("case ignored") << "track 3" << "Track 4" << -1;
    QTest::newRow("case alone is equal") << "ABBA.mp3" << "abba.MP3" << 0;
    QTest::newRow("leading zeros do not count") << "07 Song" << "7 Song" << 0;
    QTest::newRow("leading zeros, then the value") << "007" << "10" << -1;
    // Both runs of digits are too long for a 64-bit integer, so they cannot be compared by
    // converting them. The longer run is the larger number.
    QTest::newRow("numbers past 64 bits")
        << "99999999999999999999999999" << "100000000000000000000000000" << -1;
    // The third digit decides, 3 before 4. The letters at the end would say the opposite, so they
    // must not be reached.
    QTest::newRow("same length, digit by digit") << "a 1234 b" << "a 1243 a" << -1;
    QTest::newRow("after an equal number") << "Disc 1 Track 9" << "Disc 1 Track 10" << -1;
    QTest::newRow("prefix first") << "Track" << "Track 1" << -1;
    QTest::newRow("equal") << "/music/a.mp3" << "/music/a.mp3" << 0;
    QTest::newRow("a digit against a letter by code") << "1abc" << "abc" << -1;
    QTest::newRow("non-Latin-1 against Latin-1") << QString::fromUtf8("\u00c9t\u00e9 \u266b 2") << QString::fromUtf8("\u00e9T\u00c9 \u266b 10") << -1;
    QTest::newRow("Latin-1 case folded") << QString::fromUtf8("\u00c9t\u00e9") << QString::fromUtf8("\u00e9T\u00c9") << 0;
    QTest::newRow("Greek case folded") << QString::fromUtf8("\u03a3\u03bf\u03c6\u03af\u03b1")
                                       << QString::fromUtf8("\u03c3\u03bf\u03c6\u03af\u03b1") << 0;
    QTest::newRow("empty first") << "" << "a" << -1;
}

void TestPlaylistOrder::naturalCompare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);

    // As the list keeps it: Latin-1 where every character fits.
    const QByteArray latinA = a.toLatin1();
    // Kept in named variables because a QLatin1String only points at the bytes and does not own
    // them.
    const QByteArray latinB = b.toLatin1();
    // A character outside Latin-1 is lost in toLatin1(), so the text comes back changed and the
    // QString form is used instead.
    const bool aFits = QString::fromLatin1(latinA) == a;
    const bool bFits = QString::fromLatin1(latinB) == b;
    const EntryText textA = aFits ? EntryText(QLatin1String(latinA)) : EntryText(a);
    const EntryText textB = bFits ? EntryText(QLatin1String(latinB)) : EntryText(b);

    // Both as stored, both as QString, and the two mixed pairs. Swapping the arguments must flip
    // the sign, which a sort relies on.
    for (const auto &[x, y] : {std::pair{textA, textB}, std::pair{EntryText(a), EntryText(b)},
                               std::pair{textA, EntryText(b)}, std::pair{EntryText(a), textB}}) {
        QCOMPARE(sign(::naturalCompare(x, y)), expected);
        QCOMPARE(sign(::naturalCompare(y, x)), -expected);
    }
}

void TestPlaylistOrder::orderByPath_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("tracks") << QStringList{"Track 10.mp3", "Track 2.mp3", "track 1.mp3", "Track 20.mp3"}
                            << QStringList{"track 1.mp3", "Track 2.mp3", "Track 10.mp3", "Track 20.mp3"};
    // Case is ignored in folders too, so /m/b and /m/B count as one folder and 1.mp3 comes before
    // 2.mp3 across them.
    QTest::newRow("folders then files")
        << QStringList{"/m/B/2.mp3", "/m/a/10.mp3", "/m/a/9.mp3", "/m/b/1.mp3"}
        << QStringList{"/m/a/9.mp3", "/m/a/10.mp3", "/m/b/1.mp3", "/m/B/2.mp3"};
    // The sort has to be stable. 07 and 7 compare equal and stay in rows 2 and 4, and likewise A
    // before a and b before B, which gives the order 2, 4, 1, 3, 0, 5.
    QTest::newRow("equal ones keep their order")
        << QStringList{"b.mp3", "A.mp3", "07.mp3", "a.mp3", "7.mp3", "B.mp3"}
        << QStringList{"07.mp3", "7.mp3", "A.mp3", "a.mp3", "b.mp3", "B.mp3"};
    QTest::newRow("empty list") << QStringList{} << QStringList{};
}

void TestPlaylistOrder::orderByPath()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, sorted);

    const QVector<int> order = ::orderByPath(EntryTexts::of(texts));
    QCOMPARE(inOrder(texts, order), sorted);
}

void TestPlaylistOrder::orderByTitle_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("titles") << QStringList{"/m/z.mp3", "/m/y.mp3", "/m/x.mp3"}
                            << QStringList{"Song 10", "Song 9", "song 1"}
                            << QStringList{"/m/x.mp3", "/m/y.mp3", "/m/z.mp3"};
    // By whole path /a/Track 10.mp3 would come first; by file name it comes last.
    QTest::newRow("untitled by file name, not folder")
        << QStringList{"/b/Track 2.mp3", "/a/Track 10.mp3", "/c/track 1.mp3"} << QStringList{"", "", ""}
        << QStringList{"/c/track 1.mp3", "/b/Track 2.mp3", "/a/Track 10.mp3"};
    // The keys compared are b.mp3, Zed, c.mp3 and d, a file name standing in for each missing
    // title. A backslash ends a folder just as a slash does.
    QTest::newRow("titled and untitled among each other")
        << QStringList{"/x/b.mp3", "/x/a.mp3", "C:\\Music\\c.mp3", "http://example.com/d"}
        << QStringList{"", "Zed", "", ""}
        << QStringList{"/x/b.mp3", "C:\\Music\\c.mp3", "http://example.com/d", "/x/a.mp3"};
    // A row past the end of the titles counts as untitled.
    QTest::newRow("fewer titles than entries") << QStringList{"/x/2.mp3", "/x/1.mp3"} << QStringList{}
                                               << QStringList{"/x/1.mp3", "/x/2.mp3"};
}

void TestPlaylistOrder::orderByTitle()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, sorted);

    const QVector<int> order = ::orderByTitle(EntryTexts::of(texts), EntryTexts::of(titles));
    QCOMPARE(inOrder(texts, order), sorted);
}

void TestPlaylistOrder::reversedOrder()
{
    QCOMPARE(::reversedOrder(0), QVector<int>{});
    QCOMPARE(::reversedOrder(1), QVector<int>{0});
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(::reversedOrder(4), (QVector<int>{3, 2, 1, 0}));
}

QTEST_GUILESS_MAIN(TestPlaylistOrder)
#include "test_playlist_order.moc"
