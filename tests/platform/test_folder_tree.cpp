/*
 * Walks real folder trees and compares the files reported with the expected paths. Most of the
 * work goes through one helper, which collects what the walk hands to its callback, makes the
 * paths relative to the root and sorts them. The tests cover links and loops, names that are not
 * valid UTF-8, folders that may not be read, stopping through the progress callback, and roots
 * that are no folder. Each test makes its own temporary folder, so they can run in any order.
 */
#include "platform/FolderTree.h"
#include "support/ActingAsNobody.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Also makes the missing parent folders, so a test can name a deep path directly. If that fails,
// opening the file fails too and the result is false.
bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Every file found, as a path from the root, sorted.
QStringList walked(const QString &root, bool *completed = nullptr, const FolderTree::Progress &progress = {})
{
    QStringList found;
    // cleanPath drops a slash at the end, so the length is the same for both spellings of a root.
    // For "/tmp/t/" it is 6, and mid(7) turns "/tmp/t/a.mp3" into "a.mp3".
    const qsizetype rootLength = QDir::cleanPath(root).size();
    const bool done = FolderTree::walk(
        root,
        [&](const QString &folder, const QString &name) {
            const QString path = folder + QLatin1Char('/') + name;
            found << path.mid(rootLength + 1);
        },
        progress);
    if (completed)
        *completed = done;
    // The order of the walk is not part of what is tested. Sorting goes by character code, so
    // "Artist" comes before "a.mp3" in the expected lists.
    found.sort();
    return found;
}

} // namespace

class TestFolderTree : public QObject {
    Q_OBJECT

private slots:
    void findsPlainFilesInEveryFolder();
    void linksAreFollowedButNotRoundALoop();
    void namesTheSystemCannotSpellArePassedOver();
    void unreadableFoldersArePassedOver();
    void progressStopsTheWalk();
    void badRootGivesNothing();
};

void TestFolderTree::findsPlainFilesInEveryFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    for (const char *path : {"a.mp3", "Artist/Album/01.mp3", "Artist/Album/02.mp3", "Artist/other.txt",
                             ".hidden/x.mp3", "Artist/.hidden.mp3", "deep/er/still/down.mp3"})
        QVERIFY(touch(root + '/' + QLatin1String(path)));
    QVERIFY(QDir().mkpath(root + "/empty"));
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/fifo").constData(), 0600), 0);
    // A link to a file is reported under the link's own path, in addition to the file it leads to.
    QVERIFY(QFile::link(root + "/a.mp3", root + "/Artist/link.mp3"));
    QVERIFY(QFile::link(root + "/gone.mp3", root + "/broken.mp3"));

    const QStringList expected{"Artist/Album/01.mp3", "Artist/Album/02.mp3", "Artist/link.mp3",
                               "Artist/other.txt",    "a.mp3",               "deep/er/still/down.mp3"};
    QCOMPARE(walked(root), expected);
    QCOMPARE(walked(root + "/"), expected);
}

void TestFolderTree::linksAreFollowedButNotRoundALoop()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(touch(root + "/music/a.mp3"));
    QVERIFY(touch(root + "/elsewhere/b.mp3"));
    QVERIFY(QFile::link(root + "/elsewhere", root + "/music/linked"));
    // Made through the first link, so it really lies in elsewhere/back. This closes a loop: music,
    // linked, back, and music again.
    QVERIFY(QFile::link(root + "/music", root + "/music/linked/back"));
    // A link to itself leads nowhere. It must neither be reported nor stop the walk.
    QVERIFY(QFile::link(root + "/music/self", root + "/music/self"));

    bool completed = false;
    const QStringList found = walked(root + "/music", &completed);
    QVERIFY(completed);
    QCOMPARE(found, (QStringList{"a.mp3", "linked/b.mp3"}));
}

void TestFolderTree::namesTheSystemCannotSpellArePassedOver()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Kept as bytes, since the names below cannot be held in a QString without loss.
    const QByteArray root = QFile::encodeName(dir.path());
    // Bytes that are no UTF-8: the name comes back with U+FFFD and names
    // nothing.
    for (const QByteArray &raw : {root + "/bad\xff.mp3", root + "/good.mp3", root + "/bad\xfe folder"}) {
        // The system calls take the raw bytes. The ending "folder" decides whether a folder or a
        // file is made.
        const int fd = raw.endsWith("folder") ? ::mkdir(raw.constData(), 0700)
                                              : ::open(raw.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        if (!raw.endsWith("folder"))
            ::close(fd);
    }
    // This name is sound, but its folder cannot be reached by the name Qt gives it, so the file is
    // expected to be missing from the result.
    const int fd = ::open((root + "/bad\xfe folder/inside.mp3").constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    QVERIFY(touch(dir.path() + QString::fromUtf8("/caf\u00e9 \u266b.mp3")));

    QCOMPARE(walked(dir.path()), (QStringList{QString::fromUtf8("caf\u00e9 \u266b.mp3"), "good.mp3"}));

    // QTemporaryDir cannot remove what it cannot name.
    ::unlink((root + "/bad\xfe folder/inside.mp3").constData());
    ::rmdir((root + "/bad\xfe folder").constData());
    ::unlink((root + "/bad\xff.mp3").constData());
}

void TestFolderTree::unreadableFoldersArePassedOver()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(touch(root + "/open/a.mp3"));
    QVERIFY(touch(root + "/closed/b.mp3"));
    QVERIFY(touch(root + "/z.mp3"));
    // A temporary folder is open to its owner only. Other users need read and search permission
    // here, or the walk would already fail at the root.
    QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(root + "/open", QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(root + "/closed", QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    // Declared after the temporary folder and therefore destroyed before it, so the folder is
    // removed only once this object is gone.
    ActingAsNobody nobody;
    QVERIFY(nobody.unprivileged());
    bool completed = false;
    const QStringList found = walked(root, &completed);
    // Passing over a folder does not count as being stopped: the walk still reports that it
    // finished.
    QVERIFY(completed);
    QCOMPARE(found, (QStringList{"open/a.mp3", "z.mp3"}));
}

void TestFolderTree::progressStopsTheWalk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // There have to be more names than one progress step, so that the walk still has work left
    // when it is told to stop.
    const int files = int(FolderTree::kProgressNames) + 100;
    for (int i = 0; i < files; ++i)
        QVERIFY(touch(dir.path() + QStringLiteral("/%1.mp3").arg(i)));

    qint64 told = 0;
    bool completed = true;
    walked(dir.path(), &completed, [&](qint64 lookedAt) {
        told = lookedAt;
        return false;
    });
    QVERIFY(!completed);
    // A further call after the refusal would have left a higher count here, so this also shows
    // that the walk stopped at the first one.
    QCOMPARE(told, FolderTree::kProgressNames);

    QCOMPARE(walked(dir.path(), &completed, [](qint64) { return true; }).size(), files);
    QVERIFY(completed);
}

void TestFolderTree::badRootGivesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(touch(dir.path() + "/file.mp3"));
    bool completed = false;
    QCOMPARE(walked(dir.path() + "/none", &completed), QStringList{});
    // A root that does not exist gives an empty walk that counts as completed. Only the progress
    // callback makes the result false in these tests.
    QVERIFY(completed);
    QCOMPARE(walked(dir.path() + "/file.mp3"), QStringList{});
    QCOMPARE(walked(QString()), QStringList{});
}

QTEST_GUILESS_MAIN(TestFolderTree)
#include "test_folder_tree.moc"
