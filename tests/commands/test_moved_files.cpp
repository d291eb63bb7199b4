/*
 * Checks the lookup of music by file name under a new folder, and the new texts given to playlist
 * entries whose files have moved there. initTestCase builds one file tree and one name index,
 * which the tests after it only read, so those tests do not depend on each other. Each table row
 * puts one entry through the search, with @ standing for the tree's folder until expanded() fills
 * it in; a further test counts the outcomes of a mixed list. Stopping the listing is tried on a
 * tree of its own.
 */
#include "commands/MovedFiles.h"
#include "support/FileTree.h"

#include <QTest>

class TestMovedFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void indexFindsNamesExactlyElseWithoutCase();

    void findMovedFiles_data();
    void findMovedFiles();
    void countsEachOutcome();
    void stoppedListingGivesNoIndex();

private:
    // The playlist lies in @/list; its music moved from @/old (gone) to
    // @/new, which holds some names twice.
    FileTree m_tree;
    // Filled by initTestCase, as the listing can end without an index. The tests dereference it
    // unchecked, since Qt Test runs none of them once initTestCase has failed.
    std::optional<FileNameIndex> m_index;
};

void TestMovedFiles::initTestCase()
{
    QVERIFY(m_tree.isValid());
    QVERIFY(m_tree.make({"list/present.mp3",
                         "new/Artist A/Album X/01 Song.mp3",
                         "new/Artist B/Album X/01 Song.mp3",
                         "new/Artist A/Album Y/02 Other.mp3",
                         "new/Artist A/Album Y/03 Third.mp3",
                         "new/Artist B/Album Z/03 Third.mp3",
                         "new/Loose/Lonely.MP3",
                         "new/Case/track.mp3",
                         "new/Case/More/Track.mp3",
                         "new/Blank name.mp3"}));
    m_index = FileNameIndex::of(m_tree.path("new"));
    QVERIFY(m_index);
    // Ten files are made, and the one in list/ lies outside the indexed folder, which leaves nine.
    QCOMPARE(m_index->fileCount(), 9);
}

void TestMovedFiles::indexFindsNamesExactlyElseWithoutCase()
{
    // Track.mp3 and track.mp3 differ only in case, so an exact spelling gives just its own file.
    // TRACK.MP3 matches neither exactly and gives both.
    QCOMPARE(m_index->pathsNamed("Track.mp3"), m_tree.expanded(QStringList{"@/new/Case/More/Track.mp3"}));
    QCOMPARE(m_index->pathsNamed("track.mp3"), m_tree.expanded(QStringList{"@/new/Case/track.mp3"}));
    QCOMPARE(m_index->pathsNamed("TRACK.MP3").size(), 2);
    QCOMPARE(m_index->pathsNamed("lonely.mp3"), m_tree.expanded(QStringList{"@/new/Loose/Lonely.MP3"}));
    QCOMPARE(m_index->pathsNamed("01 Song.mp3").size(), 2);
    QCOMPARE(m_index->pathsNamed("none.mp3"), QStringList{});
    QCOMPARE(m_index->pathsNamed(""), QStringList{});
}

void TestMovedFiles::findMovedFiles_data()
{
    QTest::addColumn<QString>("entry");
    // The new text, "" where the entry is left as it was.
    QTest::addColumn<QString>("moved");

    QTest::newRow("one candidate, absolute") << "@/old/Album Y/02 Other.mp3" << "@/new/Artist A/Album Y/02 Other.mp3";
    QTest::newRow("one candidate, relative stays relative")
        << "../old/Album Y/02 Other.mp3" << "../new/Artist A/Album Y/02 Other.mp3";
    QTest::newRow("one candidate, file: URL stays a URL")
        << "file://@/old/Blank%20name.mp3" << "file://@/new/Blank%20name.mp3";
    // Album X fits both candidates and Artist B only one of them, so the second folder up decides.
    QTest::newRow("album and artist decide") << "@/old/Artist B/Album X/01 Song.mp3"
                                             << "@/new/Artist B/Album X/01 Song.mp3";
    QTest::newRow("folders compared without case") << "@/old/artist a/ALBUM X/01 Song.mp3"
                                                   << "@/new/Artist A/Album X/01 Song.mp3";
    QTest::newRow("the album alone decides") << "@/old/Album Z/03 Third.mp3" << "@/new/Artist B/Album Z/03 Third.mp3";
    // Both copies of 01 Song.mp3 lie in an Album X and neither artist folder is named old, so
    // nothing tells them apart.
    QTest::newRow("a tie is left") << "@/old/Album X/01 Song.mp3" << "";
    QTest::newRow("no folder in common is a tie") << "01 Song.mp3" << "";
    QTest::newRow("a playlist from Windows")
        << "C:\\Music\\Artist B\\Album X\\01 Song.mp3" << "../new/Artist B/Album X/01 Song.mp3";
    QTest::newRow("exact name before case") << "@/old/Track.mp3" << "@/new/Case/More/Track.mp3";
    QTest::newRow("case only where no exact name") << "@/old/lonely.mp3" << "@/new/Loose/Lonely.MP3";
    QTest::newRow("not found") << "@/old/Nowhere.mp3" << "";
    QTest::newRow("present entries are not moved") << "present.mp3" << "";
    QTest::newRow("URLs are not moved") << "http://example.com/01 Song.mp3" << "";
}

void TestMovedFiles::findMovedFiles()
{
    QFETCH(QString, entry);
    QFETCH(QString, moved);

    // present.mp3 takes row 0, so a rewrite of the entry under test must name row 1.
    const QStringList entries{"present.mp3", m_tree.expanded(entry)};
    // The leading :: reaches the function under test; the bare name would find this slot.
    const auto found = ::findMovedFiles(EntryTexts::of(entries), m_tree.path("list"), *m_index);
    QVERIFY(found);
    if (moved.isEmpty()) {
        QCOMPARE(found->rewrites, QVector<EntryRewrite>{});
    } else {
        QCOMPARE(found->rewrites.size(), 1);
        QCOMPARE(found->rewrites.first().row, 1);
        QCOMPARE(found->rewrites.first().text, m_tree.expanded(moved));
    }
}

void TestMovedFiles::countsEachOutcome()
{
    const QStringList entries = m_tree.expanded(QStringList{
        "@/old/Album Y/02 Other.mp3", "present.mp3", "@/old/Album X/01 Song.mp3", "gone.mp3",
        "../old/Artist B/Album X/01 Song.mp3", "@/old/Album Y/03 Third.mp3", "@/old/lonely.mp3", ""});
    const auto found = ::findMovedFiles(EntryTexts::of(entries), m_tree.path("list"), *m_index);
    QVERIFY(found);
    // Rows 0, 4, 5 and 6 are rewritten, in rising order. Row 2 is the tie, row 3 and the empty row
    // 7 are not found, and the present row 1 is in none of the counts: 4 + 1 + 2 of 8 entries.
    QCOMPARE(found->rewrites.size(), 4);
    QCOMPARE(found->rewrites.at(0).row, 0);
    QCOMPARE(found->rewrites.at(1).row, 4);
    QCOMPARE(found->rewrites.at(1).text, QStringLiteral("../new/Artist B/Album X/01 Song.mp3"));
    QCOMPARE(found->rewrites.at(2).row, 5);
    QCOMPARE(found->rewrites.at(3).row, 6);
    QCOMPARE(found->tied, 1);
    QCOMPARE(found->notFound, 2);
}

void TestMovedFiles::stoppedListingGivesNoIndex()
{
    FileTree big;
    QVERIFY(big.isValid());
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names << QStringLiteral("f/%1.mp3").arg(i);
    QVERIFY(big.make(names));
    bool told = false;
    // The callback refuses at its first call. told shows that it was called at all, so the missing
    // index comes from the refusal and not from a failed listing.
    QVERIFY(!FileNameIndex::of(big.root(), [&](qint64) {
        told = true;
        return false;
    }));
    QVERIFY(told);
    const auto whole = FileNameIndex::of(big.root(), [](qint64) { return true; });
    QVERIFY(whole);
    QCOMPARE(whole->fileCount(), 5000);
}

QTEST_GUILESS_MAIN(TestMovedFiles)
#include "test_moved_files.moc"
