/*
 * Checks the repairs offered for a playlist: finding missing and duplicate entries, making paths
 * relative or absolute, and rewriting relative entries for another folder. All tests share one
 * tree of files, symbolic links and a hard link, built once by initTestCase and not changed
 * afterwards. The functions under test return row numbers or rewrites rather than altering the
 * entries, and each takes the playlist's folder to resolve relative entries against. The results
 * are optional, since a progress callback can stop the work. Table rows write @ for the tree's
 * folder, which expanded() replaces before the call.
 */
#include "commands/PlaylistRepair.h"
#include "support/FileTree.h"

#include <QTest>

#include <unistd.h>

namespace {

// Rewrites as "row:text", so a table row says them in one string each.
QStringList described(const QVector<EntryRewrite> &rewrites)
{
    // A rewrite of row 1 to sub/b.mp3 becomes 1:sub/b.mp3, so one comparison of string lists
    // covers the number of rewrites, their order, their rows and their texts.
    QStringList lines;
    for (const EntryRewrite &rewrite : rewrites)
        lines << QString::number(rewrite.row) + QLatin1Char(':') + rewrite.text;
    return lines;
}

} // namespace

class TestPlaylistRepair : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void missingRows_data();
    void missingRows();
    void duplicateRows_data();
    void duplicateRows();
    void pathsMadeRelative_data();
    void pathsMadeRelative();
    void pathsMadeAbsolute_data();
    void pathsMadeAbsolute();
    void entriesRebased_data();
    void entriesRebased();

    void progressStopsTheWork();
    void readsTheEntryListInPlace();

private:
    // @/list is the playlist's folder. @/list/link leads to @/deep/inner, so
    // "link/../a.mp3" names @/deep/a.mp3, which spelling alone would take for
    // @/list/a.mp3. @/linked is another way to @/deep/inner.
    FileTree m_tree;
};

void TestPlaylistRepair::initTestCase()
{
    QVERIFY(m_tree.isValid());
    // Names ending in a slash become folders. Note that list/Music and music are two places, one
    // inside the playlist's folder and one beside it.
    QVERIFY(m_tree.make({"list/a.mp3", "list/sub/b.mp3", "list/Music/c.mp3", "music/d.mp3", "deep/a.mp3",
                         "deep/inner/e.mp3", "other/", "empty folder/"}));
    QVERIFY(m_tree.link("list/link", m_tree.path("deep/inner")));
    QVERIFY(m_tree.link("linked", m_tree.path("deep/inner")));
    // same.mp3 leads to a file that is there, while the target of nowhere.mp3 is not made by any
    // test, so that link stays broken.
    QVERIFY(m_tree.link("list/same.mp3", "a.mp3"));
    QVERIFY(m_tree.link("list/nowhere.mp3", "gone.mp3"));
    // A hard link is a second name for the same file, with no link to follow, so only the identity
    // of the file can show that the two are one. The call returns 0 on success and takes the file
    // name in the system's own encoding.
    QCOMPARE(::link(QFile::encodeName(m_tree.path("list/a.mp3")).constData(),
                    QFile::encodeName(m_tree.path("list/hard.mp3")).constData()),
             0);
}

void TestPlaylistRepair::missingRows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("missing");

    QTest::newRow("absolute, there") << "@/list/a.mp3" << false;
    QTest::newRow("absolute, gone") << "@/list/gone.mp3" << true;
    QTest::newRow("relative, there") << "sub/b.mp3" << false;
    QTest::newRow("relative, gone") << "sub/gone.mp3" << true;
    QTest::newRow("relative, up and down") << "../music/d.mp3" << false;
    QTest::newRow("relative, dot and doubled slash") << ".//sub//b.mp3" << false;
    QTest::newRow("up from a link goes where the link leads") << "link/../a.mp3" << false;
    // The link leads to @/deep/inner, so this names @/deep/sub/b.mp3, which does not exist.
    // Tidying the text first would give @/list/sub/b.mp3, which does, and the entry would wrongly
    // pass as present.
    QTest::newRow("up from a link, not where spelling goes") << "link/../sub/b.mp3" << true;
    // Resolved against the playlist's folder this is @/list/list/a.mp3. It would be found only if
    // the tree's folder were taken as the base.
    QTest::newRow("absolute named as relative") << "list/a.mp3" << true;
    QTest::newRow("backslashes, there with slashes") << "Music\\c.mp3" << false;
    QTest::newRow("backslashes, gone") << "Music\\gone.mp3" << true;
    QTest::newRow("link to a file") << "same.mp3" << false;
    // The link itself exists, so the check has to follow it to the target.
    QTest::newRow("link that leads nowhere") << "nowhere.mp3" << true;
    QTest::newRow("file: URL, there") << "file://@/list/a.mp3" << false;
    QTest::newRow("file: URL, gone") << "file://@/list/gone.mp3" << true;
    // Only file: URLs are looked up on disk. Entries of other schemes are not reported, whether or
    // not anything answers there.
    QTest::newRow("http: URL") << "http://example.com/none.mp3" << false;
    QTest::newRow("other scheme") << "mms://example.com/stream" << false;
    QTest::newRow("empty entry") << "" << true;
    // There is no special case for playlist directives: the line is taken as a file name, and no
    // such file exists.
    QTest::newRow("extended playlist line") << "#EXTM3U" << true;
}

void TestPlaylistRepair::missingRows()
{
    QFETCH(QString, entry);
    QFETCH(bool, missing);

    // The entry among present ones, so that the row it is reported at counts.
    const QStringList entries{"a.mp3", m_tree.expanded(entry), "a.mp3"};
    const auto rows = ::missingRows(EntryTexts::of(entries), m_tree.path("list"));
    // No callback is passed here, so nothing can stop the work and a result must come back, even
    // if it holds no rows.
    QVERIFY(rows);
    QCOMPARE(*rows, missing ? QVector<int>{1} : QVector<int>{});
}

void TestPlaylistRepair::duplicateRows_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QVector<int>>("duplicates");

    QTest::newRow("none") << QStringList{"a.mp3", "sub/b.mp3", "@/music/d.mp3"} << QVector<int>{};
    QTest::newRow("same text, the first kept")
        << QStringList{"a.mp3", "sub/b.mp3", "a.mp3", "a.mp3"} << QVector<int>{2, 3};
    // The first entry to name a file is the one kept, whichever way it is spelled; later ones are
    // reported.
    QTest::newRow("relative and absolute") << QStringList{"@/list/a.mp3", "a.mp3"} << QVector<int>{1};
    QTest::newRow("dot, doubled slash, up and down")
        << QStringList{"sub/b.mp3", "./sub/b.mp3", "sub//b.mp3", "sub/../sub/b.mp3", "../list/sub/b.mp3"}
        << QVector<int>{1, 2, 3, 4};
    // Spelling alone would make both entries @/list/a.mp3. The second is really @/deep/a.mp3, and
    // removing it would lose a different file.
    QTest::newRow("up from a link is another file") << QStringList{"a.mp3", "link/../a.mp3"} << QVector<int>{};
    QTest::newRow("up from a link, the file it leads to")
        << QStringList{"@/deep/a.mp3", "link/../a.mp3"} << QVector<int>{1};
    QTest::newRow("through two links") << QStringList{"link/e.mp3", "@/linked/e.mp3", "@/deep/inner/e.mp3"}
                                       << QVector<int>{1, 2};
    // Following the symbolic link turns same.mp3 into a.mp3, but hard.mp3 keeps its own path, so
    // comparing resolved paths would miss it.
    QTest::newRow("a link and a hard link to the file")
        << QStringList{"same.mp3", "hard.mp3", "a.mp3"} << QVector<int>{1, 2};
    QTest::newRow("file: URL") << QStringList{"a.mp3", "file://@/list/a.mp3"} << QVector<int>{1};
    QTest::newRow("backslashes") << QStringList{"Music/c.mp3", "Music\\c.mp3"} << QVector<int>{1};
    // A missing file has no identity on disk, so the folder and the name have to decide.
    // sub/gone.mp3 has the same name in another folder and is kept.
    QTest::newRow("missing, spelled two ways")
        << QStringList{"gone.mp3", "./gone.mp3", "@/list/gone.mp3", "sub/gone.mp3"} << QVector<int>{1, 2};
    // The file is gone but its folder is there, so the link in the folder part is still followed.
    QTest::newRow("missing, through a link")
        << QStringList{"link/gone.mp3", "@/deep/inner/gone.mp3"} << QVector<int>{1};
    // Here even the folder cannot be looked up, which leaves the tidied spelling: none/./gone.mp3
    // becomes none/gone.mp3.
    QTest::newRow("missing in a missing folder")
        << QStringList{"none/gone.mp3", "none/./gone.mp3", "none/other.mp3"} << QVector<int>{1};
    QTest::newRow("other URLs by their text")
        << QStringList{"http://example.com/a.mp3", "http://example.com/b.mp3", "http://example.com/a.mp3"}
        << QVector<int>{2};
    // a.mp3 exists and A.mp3 does not, so folding case would report a missing entry as a copy of a
    // present one.
    QTest::newRow("case counts on this system") << QStringList{"a.mp3", "A.mp3"} << QVector<int>{};
}

void TestPlaylistRepair::duplicateRows()
{
    QFETCH(QStringList, entries);
    QFETCH(QVector<int>, duplicates);

    const QStringList texts = m_tree.expanded(entries);
    const auto rows = ::duplicateRows(EntryTexts::of(texts), m_tree.path("list"));
    QVERIFY(rows);
    QCOMPARE(*rows, duplicates);
}

void TestPlaylistRepair::pathsMadeRelative_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("rewrites");

    QTest::newRow("absolute in the folder and below")
        << "list" << QStringList{"@/list/a.mp3", "@/list/sub/b.mp3"} << QStringList{"0:a.mp3", "1:sub/b.mp3"};
    QTest::newRow("absolute beside the folder") << "list" << QStringList{"@/music/d.mp3"}
                                                << QStringList{"0:../music/d.mp3"};
    // An entry whose new text would equal the old one gives no rewrite, so an empty result means
    // there is nothing to change.
    QTest::newRow("relative already, left") << "list" << QStringList{"a.mp3", "../music/d.mp3"} << QStringList{};
    QTest::newRow("relative, tidied") << "list" << QStringList{"./sub//b.mp3", "sub/../a.mp3"}
                                      << QStringList{"0:sub/b.mp3", "1:a.mp3"};
    // Shortening this to a.mp3 would make the entry play another file, as both @/list/a.mp3 and
    // @/deep/a.mp3 exist.
    QTest::newRow("up from a link, to where it leads")
        << "list" << QStringList{"link/../a.mp3"} << QStringList{"0:../deep/a.mp3"};
    QTest::newRow("file: URL") << "list" << QStringList{"file://@/list/sub/b.mp3"} << QStringList{"0:sub/b.mp3"};
    QTest::newRow("backslashes") << "list" << QStringList{"Music\\c.mp3"} << QStringList{"0:Music/c.mp3"};
    // A missing file is left as written, even @/list/gone.mp3, which could be made relative by its
    // text alone.
    QTest::newRow("missing and URLs left")
        << "list" << QStringList{"@/list/gone.mp3", "gone.mp3", "http://example.com/a.mp3", ""} << QStringList{};
    // The base is really @/deep/inner, so two steps up reach the tree's folder. A single ..
    // counted from the spelling @/linked would end in @/deep, where there is no music folder.
    QTest::newRow("the folder through a link: up from it goes where the link leads")
        << "linked" << QStringList{"@/music/d.mp3", "@/deep/inner/e.mp3"}
        << QStringList{"0:../../music/d.mp3", "1:e.mp3"};
}

void TestPlaylistRepair::pathsMadeRelative()
{
    QFETCH(QString, base);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, rewrites);

    const QStringList texts = m_tree.expanded(entries);
    const auto made = ::pathsMadeRelative(EntryTexts::of(texts), m_tree.path(base));
    QVERIFY(made);
    // The expected texts are relative and hold no @, so they are compared without expanding them.
    QCOMPARE(described(*made), rewrites);
}

void TestPlaylistRepair::pathsMadeAbsolute_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("rewrites");

    // Unlike making paths relative, this rewrites missing entries too.
    QTest::newRow("relative, there and gone")
        << QStringList{"a.mp3", "sub/gone.mp3"} << QStringList{"0:@/list/a.mp3", "1:@/list/sub/gone.mp3"};
    QTest::newRow("dot, doubled slash, up") << QStringList{".//sub/b.mp3", "../music/d.mp3"}
                                            << QStringList{"0:@/list/sub/b.mp3", "1:@/music/d.mp3"};
    // The link is followed for a missing file as well: link/../gone.mp3 becomes @/deep/gone.mp3,
    // not @/list/gone.mp3.
    QTest::newRow("up from a link, to where it leads")
        << QStringList{"link/../a.mp3", "link/../gone.mp3"}
        << QStringList{"0:@/deep/a.mp3", "1:@/deep/gone.mp3"};
    QTest::newRow("backslashes, there with slashes") << QStringList{"Music\\c.mp3"}
                                                     << QStringList{"0:@/list/Music/c.mp3"};
    // A file: URL already names its file in full and keeps its form, as do absolute paths, whether
    // the file is there or gone.
    QTest::newRow("absolute and URLs left")
        << QStringList{"@/list/a.mp3", "@/list/gone.mp3", "file://@/list/a.mp3", "http://example.com/a.mp3"}
        << QStringList{};
}

void TestPlaylistRepair::pathsMadeAbsolute()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, rewrites);

    const QStringList texts = m_tree.expanded(entries);
    const auto made = ::pathsMadeAbsolute(EntryTexts::of(texts), m_tree.path("list"));
    QVERIFY(made);
    QCOMPARE(described(*made), m_tree.expanded(rewrites));
}

void TestPlaylistRepair::entriesRebased_data()
{
    QTest::addColumn<QString>("newFolder");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("rewrites");

    // Rows 3 to 5 stay as they are in each table row that uses this list: a missing file, an
    // absolute path and a URL.
    const QStringList mixed{"a.mp3", "sub/b.mp3", "../music/d.mp3", "gone.mp3", "@/list/a.mp3",
                            "http://example.com/a.mp3"};
    // "../music/d.mp3" names the same file from @/other as it is written.
    QTest::newRow("into a folder beside")
        << "other" << mixed << QStringList{"0:../list/a.mp3", "1:../list/sub/b.mp3"};
    // From one folder deeper, row 2 needs another step up and row 1 loses its folder.
    QTest::newRow("into a folder below") << "list/sub" << mixed
                                         << QStringList{"0:../a.mp3", "1:b.mp3", "2:../../music/d.mp3"};
    QTest::newRow("into the same folder") << "list" << mixed << QStringList{};
    // The two folders are compared by where they lead and not by their text, so no entry is
    // rewritten.
    QTest::newRow("into the same folder, another way")
        << "list/sub/.." << mixed << QStringList{};
    // link/e.mp3 is @/deep/inner/e.mp3, which lies in the new folder itself, so only the name is
    // left.
    QTest::newRow("into a folder reached through a link")
        << "linked" << QStringList{"link/e.mp3", "a.mp3"} << QStringList{"0:e.mp3", "1:../../list/a.mp3"};
    QTest::newRow("backslashes") << "other" << QStringList{"Music\\c.mp3", "Music\\gone.mp3"}
                                 << QStringList{"0:../list/Music/c.mp3"};
}

void TestPlaylistRepair::entriesRebased()
{
    QFETCH(QString, newFolder);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, rewrites);

    const QStringList texts = m_tree.expanded(entries);
    const auto rebased = ::entriesRebased(EntryTexts::of(texts), m_tree.path("list"), m_tree.path(newFolder));
    QVERIFY(rebased);
    QCOMPARE(described(*rebased), m_tree.expanded(rewrites));
}

void TestPlaylistRepair::progressStopsTheWork()
{
    // Three full steps of entries. The callback agrees at one step and refuses at two, since 2 < 2
    // is false, so the last third is not worked on and no result is given.
    const QStringList entries(3 * int(kRepairProgressEntries), QStringLiteral("gone.mp3"));
    qint64 lastTold = 0;
    const auto rows = ::missingRows(EntryTexts::of(entries), m_tree.path("list"), [&](qint64 done) {
        lastTold = done;
        return done < 2 * kRepairProgressEntries;
    });
    QVERIFY(!rows);
    QCOMPARE(lastTold, 2 * kRepairProgressEntries);

    int told = 0;
    const auto all = ::missingRows(EntryTexts::of(entries), m_tree.path("list"), [&](qint64) { return ++told > 0; });
    QVERIFY(all);
    QCOMPARE(all->size(), entries.size());
    // Called after one and two steps but not after the third, where the list ends and there is
    // nothing left to stop.
    QCOMPARE(told, 2);
}

void TestPlaylistRepair::readsTheEntryListInPlace()
{
    EntryList list;
    list.append(QStringLiteral("a.mp3"));
    // The note sign does not fit in Latin-1, so this entry lies between two that do, and rows must
    // still be counted across the mix.
    list.append(QString::fromUtf8("gone \u266b.mp3"));
    list.append(QStringLiteral("./a.mp3"));
    const EntryTexts texts = EntryTexts::of(list);
    // Dereferenced without a check, as no callback is passed that could stop the work. Row 2 is
    // ./a.mp3, the same file as row 0.
    QCOMPARE(*::missingRows(texts, m_tree.path("list")), QVector<int>{1});
    QCOMPARE(*::duplicateRows(texts, m_tree.path("list")), QVector<int>{2});
}

QTEST_GUILESS_MAIN(TestPlaylistRepair)
#include "test_playlist_repair.moc"
