/*
 * Checks which path or URL an entry leads to, given the state of its playlist. Each row's files
 * are created and its placeholders expanded, then entryBaseFolder turns a DocumentState into a
 * folder and entrySource resolves the entry against it. What is on disk can decide the result for
 * an entry with backslashes, so the files have to be in place before the call.
 */
#include "document/DocumentState.h"
#include "playback/EntrySource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where a played entry is looked for. "{dir}" in the table stands for a
// temporary folder that holds the playlist folder "lists" and the files
// each row names; "{cwd}" for the working folder.
class TestEntrySource : public QObject {
    Q_OBJECT

private slots:
    void entrySource_data();
    void entrySource();
};

void TestEntrySource::entrySource_data()
{
    QTest::addColumn<QString>("playlist"); // currentFile; empty: untitled
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("files"); // made under {dir} first
    QTest::addColumn<QString>("expected");

    const QString list = "{dir}/lists/party.m3u";
    const QStringList none;
    // No file is made for this row: the path is expected whether or not anything is there.
    QTest::newRow("titled: from the playlist's folder") << list << "music/a.mp3" << none
                                                        << "{dir}/lists/music/a.mp3";
    QTest::newRow("titled: dot segments") << list << "./music/../a.mp3" << none << "{dir}/lists/a.mp3";
    QTest::newRow("titled: the parent folder") << list << "../b.flac" << none << "{dir}/b.flac";
    QTest::newRow("untitled: from the working folder") << QString() << "music/a.mp3" << none
                                                       << "{cwd}/music/a.mp3";
    QTest::newRow("absolute path as it is") << list << "/srv/media/a  b.mp3" << none << "/srv/media/a  b.mp3";
    QTest::newRow("blanks are part of the path") << list << " a.mp3 " << none << "{dir}/lists/ a.mp3 ";
    QTest::newRow("http URL as it is") << list << "http://example.com/a.mp3" << none
                                       << "http://example.com/a.mp3";
    QTest::newRow("file URL as it is") << list << "file:///tmp/x.wav" << none << "file:///tmp/x.wav";
    // Nothing is named Music\a.mp3 as written, but Music/a.mp3 exists in the playlist's folder, so
    // the form with slashes is chosen.
    QTest::newRow("backslashes: the file with slashes")
        << list << "Music\\a.mp3" << QStringList{"lists/Music/a.mp3"} << "{dir}/lists/Music/a.mp3";
    QTest::newRow("backslashes: the parent folder")
        << list << "..\\b.mp3" << QStringList{"b.mp3"} << "{dir}/b.mp3";
    QTest::newRow("backslashes, untitled") << QString() << "Music\\a.mp3" << none << "{cwd}/Music\\a.mp3";
    QTest::newRow("backslashes naming nothing either way: as written")
        << list << "Music\\none.mp3" << none << "{dir}/lists/Music\\none.mp3";
    // Both spellings exist here, so this row fixes the order in which they are tried.
    QTest::newRow("backslashes: a file named so as written comes first")
        << list << "odd\\name.mp3" << QStringList{"lists/odd\\name.mp3", "lists/odd/name.mp3"}
        << "{dir}/lists/odd\\name.mp3";
    // The text has no leading slash, so it is joined to the folder like any other relative entry,
    // backslashes included.
    QTest::newRow("drive letter: a relative path here")
        << list << "C:\\Music\\a.mp3" << none << "{dir}/lists/C:\\Music\\a.mp3";
    QTest::newRow("empty entry: the folder itself") << list << "" << none << "{dir}/lists";
}

void TestEntrySource::entrySource()
{
    QFETCH(QString, playlist);
    QFETCH(QString, entry);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("lists"));
    for (const QString &name : files) {
        // The folder part is lists/Music for lists/Music/a.mp3 and a plain dot for b.mp3, which
        // mkpath accepts as already there.
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(name).path()));
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Takes the text by value because replace changes it in place. The temporary folder gets its
    // name at run time, so the table cannot hold the real paths.
    auto expand = [&](QString text) {
        return text.replace("{dir}", dir.path()).replace("{cwd}", QDir::currentPath());
    };

    DocumentState state;
    if (playlist.isEmpty()) {
        // After New the previous path is still there; it no longer counts.
        state.currentFile = expand("{dir}/lists/old.m3u");
        state.untitled = true;
    } else {
        state.currentFile = expand(playlist);
        state.untitled = false;
    }

    // The leading :: picks the free function; inside the class, the slot of the same name would
    // hide it.
    QCOMPARE(::entrySource(entry, entryBaseFolder(state)), expand(expected));
}

QTEST_GUILESS_MAIN(TestEntrySource)
#include "test_entry_source.moc"
