/*
 * Checks which names a folder listing returns and in what order, first through the wildcard
 * matcher alone and then on real files in a temporary folder. The listing tests build their own
 * sub-folder of one shared temporary folder, so files made by one test never show up in the
 * listing of another. On Unix the tests also add links, a pipe, a socket and a folder without read
 * permission. Bad input is expected to give an empty list.
 */
#include "platform/FolderEnumerator.h"
#include "platform/WildcardMatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "support/ActingAsNobody.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// Opening for writing creates the file, or empties one that exists, and the destructor closes it.
// The parent folder has to exist already, otherwise the result is false.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class TestFolderEnumerator : public QObject {
    Q_OBJECT

private slots:
    void wildcard_data();
    void wildcard();
    void plainFilesOnlyInNameOrder();
    void patternsSelectFromTheFolder_data();
    void patternsSelectFromTheFolder();
    void badInputGivesNothing_data();
    void badInputGivesNothing();
    void unreadableFolderGivesNothing();

private:
    // Lives as long as the test object, so its contents stay from one row to the next. A new test
    // needs a sub-folder name of its own.
    QTemporaryDir m_dir;
};

void TestFolderEnumerator::wildcard_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    // "*.*" stands for every name here, with or without a dot, so it cannot be matched letter by
    // letter.
    QTest::newRow("*.* and a name without a dot") << "*.*" << "README" << true;
    QTest::newRow("*.* and several dots") << "*.*" << "a.b.c" << true;
    QTest::newRow("* matches all") << "*" << "anything at all" << true;
    QTest::newRow("extension, other case") << "*.mp3" << "SONG.MP3" << true;
    QTest::newRow("upper-case pattern") << "*.MP3" << "song.mp3" << true;
    // The escapes spell the same accented letters in upper and lower case, so folding only A to Z
    // would fail this row.
    QTest::newRow("non-ASCII case") << "\u00c9T\u00c9*" << "\u00e9t\u00e9.wav" << true;
    QTest::newRow("extension must end the name") << "*.mp3" << "song.mp3.bak" << false;
    QTest::newRow("dot is literal") << "*.mp3" << "songmp3" << false;
    QTest::newRow("trailing blank counts") << "*.mp3" << "song.mp3 " << false;
    QTest::newRow("? is one character") << "?.mp3" << "a.mp3" << true;
    QTest::newRow("? is not two") << "?.mp3" << "ab.mp3" << false;
    QTest::newRow("? is not none") << "?.mp3" << ".mp3" << false;
    // The first star can take "X" and the second "XXbY", which leaves the final c for the last
    // letter. The second b must not end the search.
    QTest::newRow("stars backtrack") << "a*b*c" << "aXbXXbYc" << true;
    QTest::newRow("stars need the tail") << "a*b*c" << "aXbYY" << false;
    QTest::newRow("star matches empty run") << "song*.wav" << "song.wav" << true;
    // After a name, ".*" also accepts no extension at all. The text before the dot must still be
    // the whole name, so "songs" fails two rows below.
    QTest::newRow("name.* matches the bare name") << "song.*" << "song" << true;
    QTest::newRow("name.* matches with extension") << "song.*" << "Song.Ogg" << true;
    QTest::newRow("name.* needs the name") << "song.*" << "songs" << false;
    // Read as a character class, "[ab]" would accept the leading a. Taken literally, the name
    // would have to begin with a bracket.
    QTest::newRow("[ is literal, no class") << "[ab]*" << "a.mp3" << false;
    QTest::newRow("[ matches itself") << "[ab]*" << "[ab]c.mp3" << true;
    QTest::newRow("] alone") << "*]*" << "x]y" << true;
    QTest::newRow("{ is literal, no alternation") << "{a,b}.mp3" << "a.mp3" << false;
    QTest::newRow("{ matches itself") << "{a,b}.mp3" << "{A,B}.MP3" << true;
    QTest::newRow("empty pattern") << "" << "a" << false;
    QTest::newRow("exact name") << "Track 01.wav" << "track 01.WAV" << true;
}

void TestFolderEnumerator::wildcard()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(matchesWildcard(pattern, name), matches);
}

void TestFolderEnumerator::plainFilesOnlyInNameOrder()
{
    QVERIFY(m_dir.isValid());
    const QString root = m_dir.path() + QStringLiteral("/plain");
    QVERIFY(QDir().mkpath(root));
    // The names are chosen so that the order expected below differs from a plain comparison by
    // character code, which would put "_x.mp3" ahead of "a.mp3".
    const QStringList files{"b.mp3",  "A.MP3",  "a.mp3",   "c.wav",       "noext",     "_x.mp3",
                            "[ab].mp3", "10.mp3", "9.mp3", "Track_b.mp3", "trackA.mp3"};
    for (const QString &name : files)
        QVERIFY(touch(root + '/' + name));
    QVERIFY(touch(root + "/.hidden.mp3"));
    // A folder whose name fits a file pattern, so only its type can keep it out of the list.
    QVERIFY(QDir(root).mkdir("folder.mp3"));
    QVERIFY(QDir(root).mkdir("sub"));
    QVERIFY(touch(root + "/sub/inside.mp3"));
#ifdef Q_OS_UNIX
    // Of the three links, only the one that leads to a plain file is expected in the list. Those
    // to a folder and to nothing are left out.
    QVERIFY(QFile::link(root + "/b.mp3", root + "/link.mp3"));
    QVERIFY(QFile::link(root + "/sub", root + "/dirlink.mp3"));
    QVERIFY(QFile::link(root + "/gone.mp3", root + "/broken.mp3"));
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/pipe.mp3").constData(), 0600), 0);
    // Binding a local socket creates an entry in the folder, and that entry stays after the
    // descriptor is closed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(root + "/sock.mp3");
    // sun_path is a fixed array. The length must be strictly smaller, to leave room for the zero
    // byte that qstrcpy adds.
    QVERIFY(size_t(socketPath.size()) < sizeof(address.sun_path));
    qstrcpy(address.sun_path, socketPath.constData());
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
#endif

    // Compared letter by letter in upper case: digits, then letters, then
    // "[" and "_", which sit after the upper-case letters. Names equal but
    // for case keep a fixed order.
    QStringList expected{"10.mp3", "9.mp3", "A.MP3", "a.mp3", "b.mp3", "c.wav"};
#ifdef Q_OS_UNIX
    expected << "link.mp3";
#endif
    // In upper case "TRACKA" and "TRACK_B" first differ at "A" and "_", and "A" has the lower
    // code, so trackA.mp3 comes first.
    expected << "noext" << "trackA.mp3" << "Track_b.mp3" << "[ab].mp3" << "_x.mp3";
    QCOMPARE(FolderEnumerator::plainFiles(root, "*.*"), expected);
    // A slash at the end of the folder must make no difference.
    QCOMPARE(FolderEnumerator::plainFiles(root + '/', "*.*"), expected);
}

void TestFolderEnumerator::patternsSelectFromTheFolder_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("*.mp3") << "*.mp3" << QStringList{"Loud.MP3", "quiet.mp3"};
    QTest::newRow("*.wav") << "*.wav" << QStringList{"one.wav"};
    QTest::newRow("typed, not offered") << "*.wma" << QStringList{"x.WMA"};
    QTest::newRow("?") << "???.wav" << QStringList{"one.wav"};
    QTest::newRow("nothing matches") << "*.avi" << QStringList{};
    QTest::newRow("dot-less by *.*") << "*.*"
                                     << QStringList{"Loud.MP3", "notes", "one.wav", "quiet.mp3", "x.WMA"};
}

void TestFolderEnumerator::patternsSelectFromTheFolder()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    const QString root = m_dir.path() + QStringLiteral("/patterns");
    QVERIFY(QDir().mkpath(root));
    // This runs again for each row, which only empties files that are empty already.
    for (const QString &name : {"quiet.mp3", "Loud.MP3", "one.wav", "x.WMA", "notes"})
        QVERIFY(touch(root + '/' + name));
    QCOMPARE(FolderEnumerator::plainFiles(root + '/', pattern), expected);
}

void TestFolderEnumerator::badInputGivesNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("no such folder") << "/missing/folder/" << "*.*";
    QTest::newRow("a file, not a folder") << "file.mp3/" << "*.*";
    // An empty folder cell means the test's own folder, so in this row and those after it only the
    // pattern is at fault.
    QTest::newRow("empty pattern") << "" << "";
    // As a class this would match file.mp3 by its first letter, so an empty list shows that the
    // bracket is literal.
    QTest::newRow("class-like pattern") << "" << "[fi]*";
    QTest::newRow("brace pattern") << "" << "{file}.mp3";
    // sub/in.mp3 does exist, so the empty list means the slash was not followed, not that there
    // was nothing to find.
    QTest::newRow("pattern reaching into a sub-folder") << "" << "sub/*.*";
}

void TestFolderEnumerator::badInputGivesNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    const QString root = m_dir.path() + QStringLiteral("/bad/");
    QVERIFY(QDir().mkpath(root + "sub"));
    QVERIFY(touch(root + "file.mp3"));
    QVERIFY(touch(root + "sub/in.mp3"));
    // Relative cells are put below the test's folder; "/missing/folder/" is absolute and stays as
    // it is.
    if (!folder.startsWith('/'))
        folder.prepend(root);
    QCOMPARE(FolderEnumerator::plainFiles(folder, pattern), QStringList{});
    // The same folder does list its file with a sound pattern.
    QCOMPARE(FolderEnumerator::plainFiles(root, "*.*"), QStringList{"file.mp3"});
}

void TestFolderEnumerator::unreadableFolderGivesNothing()
{
#ifdef Q_OS_UNIX
    const QString root = m_dir.path() + QStringLiteral("/locked");
    QVERIFY(QDir().mkpath(root));
    QVERIFY(touch(root + "/a.mp3"));
    QVERIFY(QFile::setPermissions(root, QFileDevice::WriteOwner));
    // Starts with an entry that no listing returns, so the final comparison cannot pass unless the
    // call replaced it.
    QStringList found{"<not listed>"};
    {
        // Root reads every folder.
        ActingAsNobody nobody;
        QVERIFY(nobody.unprivileged());
        found = FolderEnumerator::plainFiles(root + '/', "*.*");
    }
    // Comes before the comparison, because a failing QCOMPARE returns at once and the temporary
    // folder could then not be emptied.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(found, QStringList{});
#else
    QSKIP("folder permissions are a Unix matter here");
#endif
}

QTEST_GUILESS_MAIN(TestFolderEnumerator)
#include "test_folder_enumerator.moc"
