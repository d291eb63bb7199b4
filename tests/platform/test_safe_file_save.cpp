/*
 * Saves files through SafeFileSave and then looks at the disk: contents, inode, owner, mode, links
 * and any names left behind. A save normally puts a new file in the old one's place; where a
 * shared folder forbids that, the old file is written in place. Links are followed to the file
 * they lead to, except those that another user left in a shared folder. Every table row gets a
 * fresh temporary folder from init. Rows that need files of several users run only as root, with
 * the save itself done as an unprivileged user.
 */
#include "platform/SafeFileSave.h"
#include "support/ActingAsNobody.h"
#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lambda holds its own copy of the bytes, so it stays valid after the argument is gone. A
// short write counts as failure, as does the -1 that write returns on an error.
SafeFileSave::Writer writing(const QByteArray &bytes)
{
    return [bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); };
}

// lstat describes a link itself rather than what it leads to. On failure the mode becomes 0, so a
// test for a regular file or for a link fails.
struct stat statOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

QByteArray linkText(const QString &link)
{
    // readlink adds no zero byte, so the buffer is cut to the length returned. A failure gives an
    // empty text.
    QByteArray text(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), text.data(), text.size());
    text.truncate(length < 0 ? 0 : length);
    return text;
}

QStringList namesIn(const QString &folder)
{
    // Hidden and System entries are included so that a temporary file left behind, or a link that
    // leads nowhere, is seen too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The users a test of shared folders deals in: root owns the shared
// folder, nobody saves, and a third user owns what nobody did not make.
uid_t nobodyUser()
{
    const passwd *user = ::getpwnam("nobody");
    return user ? user->pw_uid : static_cast<uid_t>(-1);
}

uid_t thirdUser()
{
    // The number need not belong to an account: root can give a file to any user id.
    const passwd *user = ::getpwnam("daemon");
    return user ? user->pw_uid : 4242;
}

uid_t userCalled(const QString &who)
{
    if (who == QLatin1String("nobody"))
        return nobodyUser();
    if (who == QLatin1String("root"))
        return 0;
    // Every other word, such as "third" in the tables, ends up here.
    return thirdUser();
}

bool giveTo(const QString &path, uid_t user)
{
    // lchown changes a link itself and not its target, which the link tests depend on. The group
    // id of -1 leaves the group alone.
    return ::lchown(QFile::encodeName(path).constData(), user, static_cast<gid_t>(-1)) == 0;
}

bool setMode(const QString &path, mode_t mode)
{
    // chmod follows links, so this is for files and folders only. Unlike the mode given at
    // creation, it is not reduced by the umask.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TestSafeFileSave : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void savesThroughLinks_data();
    void savesThroughLinks();
    void replacedFileKeepsModeOwnerAndGroup_data();
    void replacedFileKeepsModeOwnerAndGroup();
    void failedWriterLeavesTheOldFile();
    void dotDotAfterALinkIsAboveWhereTheLinkLeads();
    void sharedFolderThatForbidsReplacingIsWrittenInPlace_data();
    void sharedFolderThatForbidsReplacingIsWrittenInPlace();
    void linksOfOtherUsersInSharedFoldersAreNotFollowed_data();
    void linksOfOtherUsersInSharedFoldersAreNotFollowed();

private:
    // Makes m_dir/shared a folder anyone may write to, with the sticky bit,
    // as /tmp is, owned by root.
    void makeSharedFolder(mode_t mode = 01777);

    // Held by pointer so that init can replace the folder for every row and cleanup can remove it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeFileSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSafeFileSave::cleanup()
{
    m_dir.reset();
}

void TestSafeFileSave::savesThroughLinks_data()
{
    // links: name of the link, what it says, from the first link the user
    // saves to up to the last one, which names the file.
    QTest::addColumn<QStringList>("links");
    // Has one entry for each link, in the same order. "@" is replaced by the path of the temporary
    // folder.
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<bool>("fileExists");

    QTest::newRow("a link") << QStringList{"list.m3u"} << QStringList{"@/real/list.m3u"} << true;
    QTest::newRow("a relative link from another folder")
        << QStringList{"links/list.m3u"} << QStringList{"../real/list.m3u"} << true;
    // The second target is read from the folder of its own link: links/ and ../real/list.m3u give
    // real/list.m3u.
    QTest::newRow("a chain of links") << QStringList{"first.m3u", "links/second.m3u"}
                                      << QStringList{"links/second.m3u", "../real/list.m3u"} << true;
    // The link leads nowhere at first, and saving has to create the file at its far end instead of
    // replacing the link.
    QTest::newRow("a link to a file yet to be made")
        << QStringList{"list.m3u"} << QStringList{"real/list.m3u"} << false;
}

void TestSafeFileSave::savesThroughLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, targets);
    QFETCH(bool, fileExists);
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("real")));
    QVERIFY(dir.mkpath(QStringLiteral("links")));
    const QString file = m_dir->filePath(QStringLiteral("real/list.m3u"));
    // 300 old bytes against 5 new ones, so anything left of the old contents would show in the
    // comparison.
    if (fileExists)
        QVERIFY(putFile(file, QByteArray(300, 'o')));
    for (int i = 0; i < links.size(); ++i) {
        targets[i].replace(QLatin1Char('@'), m_dir->path());
        QVERIFY(::symlink(QFile::encodeName(targets[i]).constData(),
                          QFile::encodeName(m_dir->filePath(links[i])).constData())
                == 0);
    }

    QString reason;
    // Only the first link is passed; the save has to find the others by itself.
    QVERIFY2(SafeFileSave::save(m_dir->filePath(links.first()), writing("new\r\n"), reason), qPrintable(reason));

    QCOMPARE(contentOf(file), QByteArray("new\r\n"));
    QVERIFY(S_ISREG(statOf(file).st_mode));
    // The links are as they were.
    for (int i = 0; i < links.size(); ++i) {
        const QString link = m_dir->filePath(links[i]);
        QVERIFY2(S_ISLNK(statOf(link).st_mode), qPrintable(link));
        // The text is compared too, so a relative link must not come back as an absolute one.
        QCOMPARE(linkText(link), QFile::encodeName(targets[i]));
    }
    // Nothing but the list may remain, so a temporary file used on the way has to be gone.
    QCOMPARE(namesIn(m_dir->filePath(QStringLiteral("real"))), QStringList{"list.m3u"});
}

void TestSafeFileSave::replacedFileKeepsModeOwnerAndGroup_data()
{
    QTest::addColumn<int>("mode");
    // Owned by another user and group than the one saving. Only root can
    // make such a file, so otherwise the saver's own are used.
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("otherGroup");

    QTest::newRow("private") << 0600 << true << true;
    QTest::newRow("shared with its group") << 0660 << false << true;
    QTest::newRow("readable by all, another owner") << 0644 << true << false;
    QTest::newRow("set-group-id") << 02640 << true << true;
}

void TestSafeFileSave::replacedFileKeepsModeOwnerAndGroup()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(bool, otherGroup);
    const QString path = m_dir->filePath(QStringLiteral("list.m3u"));
    QVERIFY(putFile(path, QByteArray(200, 'o')));
    // Other users cannot give files away, so without root the file keeps the saver's own ids and
    // the row still checks the mode.
    if (geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        const group *nogroup = ::getgrnam("nogroup");
        QVERIFY(nobody && nogroup);
        QVERIFY(::chown(QFile::encodeName(path).constData(), otherOwner ? nobody->pw_uid : 0,
                        otherGroup ? nogroup->gr_gid : 0)
                == 0);
    }
    // The mode is set after the owner, because chown may clear the set-group-id bit that one row
    // relies on.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0);
    // Taken just before the save. The old file still exists while its replacement is being
    // written, so the two cannot have the same inode number.
    const struct stat before = statOf(path);

    QString reason;
    QVERIFY2(SafeFileSave::save(path, writing("a\r\nb\r\n"), reason), qPrintable(reason));

    const struct stat after = statOf(path);
    QCOMPARE(contentOf(path), QByteArray("a\r\nb\r\n"));
    // A new file took the old one's place...
    QVERIFY(after.st_ino != before.st_ino);
    // ...with its mode, owner and group.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void TestSafeFileSave::failedWriterLeavesTheOldFile()
{
    const QString path = m_dir->filePath(QStringLiteral("list.m3u"));
    const QByteArray old = "/music/old.mp3\r\n";
    QVERIFY(putFile(path, old));

    QString reason;
    // The writer does send 100000 bytes, but "&& false" makes it report failure whatever write
    // returned. The save therefore fails with data already handed over.
    const bool saved = SafeFileSave::save(
        path, [](QIODevice &device) { return device.write(QByteArray(100000, 'n')) > 0 && false; }, reason);

    QVERIFY(!saved);
    QCOMPARE(contentOf(path), old);
    // What the failed writer had written must not stay behind under another name.
    QCOMPARE(namesIn(m_dir->path()), QStringList{"list.m3u"});
}

void TestSafeFileSave::dotDotAfterALinkIsAboveWhereTheLinkLeads()
{
    // d/lnk leads to ../deep/real, so d/lnk/../x.m3u is deep/x.m3u, not the
    // d/x.m3u beside the link.
    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("deep/real")) && dir.mkpath(QStringLiteral("d")));
    const QString above = m_dir->filePath(QStringLiteral("deep/x.m3u"));
    const QString beside = m_dir->filePath(QStringLiteral("d/x.m3u"));
    QVERIFY(putFile(above, "/music/above.mp3\r\n"));
    QVERIFY(putFile(beside, "/music/beside.mp3\r\n"));
    QVERIFY(::symlink("../deep/real", QFile::encodeName(m_dir->filePath(QStringLiteral("d/lnk"))).constData()) == 0);

    QString reason;
    // Shortening the path as text would drop "lnk/.." and overwrite d/x.m3u, so the system's
    // reading of the path has to be followed.
    QVERIFY2(SafeFileSave::save(m_dir->filePath(QStringLiteral("d/lnk/../x.m3u")), writing("new\r\n"), reason),
             qPrintable(reason));

    QCOMPARE(contentOf(above), QByteArray("new\r\n"));
    QCOMPARE(contentOf(beside), QByteArray("/music/beside.mp3\r\n"));
    QCOMPARE(namesIn(m_dir->filePath(QStringLiteral("deep"))), (QStringList{"real", "x.m3u"}));
}

void TestSafeFileSave::makeSharedFolder(mode_t mode)
{
    // A temporary folder is open to its owner only. With 0755 the unprivileged user can pass
    // through it but cannot write in it.
    QVERIFY(setMode(m_dir->path(), 0755));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    QVERIFY(setMode(m_dir->filePath(QStringLiteral("shared")), mode));
}

void TestSafeFileSave::sharedFolderThatForbidsReplacingIsWrittenInPlace_data()
{
    QTest::addColumn<QString>("owner"); // of the file
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("reason"); // empty when it is saved

    // In a folder with the sticky bit, only the owner of a file, the owner of the folder or root
    // may replace or remove it. Mode 0666 still lets anyone write into the file itself.
    QTest::newRow("the folder owner's file") << "root" << 0666 << true << "";
    QTest::newRow("a third user's file") << "third" << 0666 << true << "";
    // The user may replace a file of their own.
    QTest::newRow("the user's own file") << "nobody" << 0644 << false << "";
    // Neither way is open here: the folder forbids replacing the file, and 0644 forbids writing to
    // it. The save has to fail with the system's reason.
    QTest::newRow("another user's file the user may not write") << "third" << 0644 << true << "Permission denied";
}

void TestSafeFileSave::sharedFolderThatForbidsReplacingIsWrittenInPlace()
{
    QFETCH(QString, owner);
    QFETCH(int, mode);
    QFETCH(bool, inPlace);
    QFETCH(QString, reason);
    // Only root can hand files to other users.
    if (::geteuid() != 0)
        QSKIP("needs root to make files of other users");
    makeSharedFolder();
    // A failing QVERIFY in the helper returns only from the helper, so the caller has to ask and
    // stop for itself.
    if (QTest::currentTestFailed())
        return;
    const QString folder = m_dir->filePath(QStringLiteral("shared"));
    const QString path = folder + QStringLiteral("/list.m3u");
    // 16 bytes repeated 40 times make 640, while the new text has 28. Writing in place must
    // therefore cut the file as well, or old lines would follow the new ones.
    const QByteArray oldBytes = QByteArray("/music/old.mp3\r\n").repeated(40);
    QVERIFY(putFile(path, oldBytes));
    QVERIFY(giveTo(path, userCalled(owner)));
    QVERIFY(setMode(path, static_cast<mode_t>(mode)));
    const struct stat before = statOf(path);
    const QByteArray newBytes = "/music/a.mp3\r\n/music/b.mp3\r\n";

    bool saved = false;
    QString why;
    {
        // Only the save runs within this block. The setup before it needs root to hand files to
        // other users.
        ActingAsNobody nobody;
        QVERIFY(nobody.unprivileged());
        saved = SafeFileSave::save(path, writing(newBytes), why);
    }

    const struct stat after = statOf(path);
    if (reason.isEmpty()) {
        QVERIFY2(saved, qPrintable(why));
        QCOMPARE(contentOf(path), newBytes);
    } else {
        QVERIFY(!saved);
        // The system's text only has to be part of the message, so the wording around it may
        // change.
        QVERIFY2(why.contains(reason), qPrintable(why));
        QCOMPARE(contentOf(path), oldBytes);
    }
    // Written in place: the same file, with its owner and mode. Replaced:
    // a new file of the user's, with the old mode.
    QCOMPARE(after.st_ino == before.st_ino, inPlace);
    QCOMPARE(after.st_uid, inPlace ? before.st_uid : nobodyUser());
    QCOMPARE(after.st_mode, before.st_mode);
    // Holds for every row, including the failed save: no helper file may stay in the shared
    // folder.
    QCOMPARE(namesIn(folder), QStringList{"list.m3u"});
}

void TestSafeFileSave::linksOfOtherUsersInSharedFoldersAreNotFollowed_data()
{
    QTest::addColumn<QString>("linkOwner");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("linkToFolder"); // the link stands for the folder of the file
    QTest::addColumn<bool>("followed");

    // A link is refused when its folder is sticky and open to all for writing, and the link
    // belongs neither to the user nor to the owner of the folder. The rows below change one of
    // these conditions at a time.
    QTest::newRow("a third user's link to nothing") << "third" << 01777 << false << false << false;
    QTest::newRow("a third user's link to a file") << "third" << 01777 << true << false << false;
    // The link stands in the middle of the path here, so checking only the last name would miss
    // it.
    QTest::newRow("a third user's link to a folder") << "third" << 01777 << true << true << false;
    QTest::newRow("the user's own link") << "nobody" << 01777 << false << false << true;
    QTest::newRow("the folder owner's link") << "root" << 01777 << true << false << true;
    // Sticky, but only the owner can write there, so this link is followed although a third user
    // owns it.
    QTest::newRow("a folder only its owner writes to") << "third" << 01755 << true << false << true;
    QTest::newRow("a folder without the sticky bit") << "third" << 0777 << true << false << true;
}

void TestSafeFileSave::linksOfOtherUsersInSharedFoldersAreNotFollowed()
{
    QFETCH(QString, linkOwner);
    QFETCH(int, folderMode);
    QFETCH(bool, targetExists);
    QFETCH(bool, linkToFolder);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("needs root to make files of other users");
    makeSharedFolder(static_cast<mode_t>(folderMode));
    if (QTest::currentTestFailed())
        return;
    const QString shared = m_dir->filePath(QStringLiteral("shared"));
    // The user's own folder, where the link leads.
    const QString own = m_dir->filePath(QStringLiteral("own"));
    QVERIFY(QDir().mkdir(own));
    // The user can write here, so a refused save cannot be put down to the permissions of the
    // target's folder.
    QVERIFY(giveTo(own, nobodyUser()));
    const QString target = own + QStringLiteral("/list.m3u");
    const QByteArray oldBytes = "/music/mine.mp3\r\n";
    if (targetExists) {
        QVERIFY(putFile(target, oldBytes));
        QVERIFY(giveTo(target, nobodyUser()));
    }
    // With linkToFolder, shared/music leads to own, and the file saved is shared/music/list.m3u.
    // Otherwise shared/list.m3u is the link and leads to the file.
    const QString link = shared + (linkToFolder ? QStringLiteral("/music") : QStringLiteral("/list.m3u"));
    QVERIFY(::symlink(QFile::encodeName(linkToFolder ? own : target).constData(), QFile::encodeName(link).constData())
            == 0);
    // This has to change the owner of the link, not of its target, since the link's owner decides
    // the outcome.
    QVERIFY(giveTo(link, userCalled(linkOwner)));
    const QString path = linkToFolder ? link + QStringLiteral("/list.m3u") : link;
    const QByteArray newBytes = "/music/new.mp3\r\n";

    bool saved = false;
    QString why;
    {
        ActingAsNobody nobody;
        QVERIFY(nobody.unprivileged());
        saved = SafeFileSave::save(path, writing(newBytes), why);
    }

    if (followed) {
        QVERIFY2(saved, qPrintable(why));
        QCOMPARE(contentOf(target), newBytes);
    } else {
        QVERIFY(!saved);
        // The reason must name the link, so that a save failing for some other cause does not pass
        // as the expected refusal.
        QVERIFY2(why.contains(QLatin1String("link that another user made")), qPrintable(why));
        // If there was no target, it must not have been created through the link either.
        if (targetExists)
            QCOMPARE(contentOf(target), oldBytes);
        else
            QVERIFY(!QFileInfo::exists(target));
    }
    // The link is as it was, and nothing else was made.
    QVERIFY(S_ISLNK(statOf(link).st_mode));
    QCOMPARE(statOf(link).st_uid, userCalled(linkOwner));
    // The link is the only entry, which also rules out a temporary file made beside it instead of
    // beside the target.
    QCOMPARE(namesIn(shared), QStringList{QFileInfo(link).fileName()});
    // The list is there if it existed before or if the save went through the link and made it;
    // otherwise the folder stays empty.
    QCOMPARE(namesIn(own), (targetExists || followed) ? QStringList{"list.m3u"} : QStringList{});
}

QTEST_GUILESS_MAIN(TestSafeFileSave)
#include "test_safe_file_save.moc"
