#include "platform/SafeFileSave.h"
#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SafeFileSave::Writer writing(const QByteArray &bytes)
{
    return [bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); };
}

struct stat statOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

QByteArray linkText(const QString &link)
{
    QByteArray text(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), text.data(), text.size());
    text.truncate(length < 0 ? 0 : length);
    return text;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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

private:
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
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<bool>("fileExists");

    QTest::newRow("a link") << QStringList{"list.m3u"} << QStringList{"@/real/list.m3u"} << true;
    QTest::newRow("a relative link from another folder")
        << QStringList{"links/list.m3u"} << QStringList{"../real/list.m3u"} << true;
    QTest::newRow("a chain of links") << QStringList{"first.m3u", "links/second.m3u"}
                                      << QStringList{"links/second.m3u", "../real/list.m3u"} << true;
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
    if (fileExists)
        QVERIFY(putFile(file, QByteArray(300, 'o')));
    for (int i = 0; i < links.size(); ++i) {
        targets[i].replace(QLatin1Char('@'), m_dir->path());
        QVERIFY(::symlink(QFile::encodeName(targets[i]).constData(),
                          QFile::encodeName(m_dir->filePath(links[i])).constData())
                == 0);
    }

    QString reason;
    QVERIFY2(SafeFileSave::save(m_dir->filePath(links.first()), writing("new\r\n"), reason), qPrintable(reason));

    QCOMPARE(contentOf(file), QByteArray("new\r\n"));
    QVERIFY(S_ISREG(statOf(file).st_mode));
    // The links are as they were.
    for (int i = 0; i < links.size(); ++i) {
        const QString link = m_dir->filePath(links[i]);
        QVERIFY2(S_ISLNK(statOf(link).st_mode), qPrintable(link));
        QCOMPARE(linkText(link), QFile::encodeName(targets[i]));
    }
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
    if (geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        const group *nogroup = ::getgrnam("nogroup");
        QVERIFY(nobody && nogroup);
        QVERIFY(::chown(QFile::encodeName(path).constData(), otherOwner ? nobody->pw_uid : 0,
                        otherGroup ? nogroup->gr_gid : 0)
                == 0);
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0);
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
    const bool saved = SafeFileSave::save(
        path, [](QIODevice &device) { return device.write(QByteArray(100000, 'n')) > 0 && false; }, reason);

    QVERIFY(!saved);
    QCOMPARE(contentOf(path), old);
    QCOMPARE(namesIn(m_dir->path()), QStringList{"list.m3u"});
}

QTEST_GUILESS_MAIN(TestSafeFileSave)
#include "test_safe_file_save.moc"
