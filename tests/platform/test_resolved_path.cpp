#include "platform/ResolvedPath.h"
#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// A folder lex holding real/, d/ and a file x.m3u, with d/lnk a link to
// ../real and a decoy d/x.m3u: the shell takes d/lnk/../x.m3u for lex/x.m3u.
class TestResolvedPath : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namesWhatTheSystemOpens_data();
    void namesWhatTheSystemOpens();
    void relativeToTheCurrentFolder();

private:
    QTemporaryDir m_dir;
    // The folder lex as the system names it (the temporary folder may lie
    // behind a link itself).
    QString m_lex;
};

void TestResolvedPath::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir dir(m_dir.path());
    QVERIFY(dir.mkpath("lex/real") && dir.mkpath("lex/d"));
    m_lex = QFileInfo(m_dir.filePath("lex")).canonicalFilePath();
    QVERIFY(!m_lex.isEmpty());
    QVERIFY(putFile(m_lex + "/x.m3u", "/music/above.mp3\r\n"));
    QVERIFY(putFile(m_lex + "/d/x.m3u", "/music/decoy.mp3\r\n"));
    QVERIFY(::symlink("../real", QFile::encodeName(m_lex + "/d/lnk").constData()) == 0);
    QVERIFY(::symlink("../x.m3u", QFile::encodeName(m_lex + "/d/last.m3u").constData()) == 0);
}

void TestResolvedPath::namesWhatTheSystemOpens_data()
{
    // "@" stands for lex.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("a link, then ..") << "lnk/../x.m3u" << "@/d" << "@/x.m3u";
    QTest::newRow("the same, given full") << "@/d/lnk/../x.m3u" << "/elsewhere" << "@/x.m3u";
    QTest::newRow("a file yet to be made behind a link") << "lnk/new.m3u" << "@/d" << "@/real/new.m3u";
    QTest::newRow(".") << "./x.m3u" << "@/d" << "@/d/x.m3u";
    QTest::newRow(".. without links") << "../d/x.m3u" << "@/d" << "@/d/x.m3u";
    // What opens or saves the file follows that link itself.
    QTest::newRow("a link as the last name stays") << "last.m3u" << "@/d" << "@/d/last.m3u";
    QTest::newRow("a link, .., a folder") << "lnk/.." << "@/d" << "@";
    QTest::newRow("a missing folder: as typed, made full") << "missing/../x.m3u" << "@/d" << "@/d/missing/../x.m3u";
    QTest::newRow("under the root") << "/" << "@/d" << "/";
    QTest::newRow("nothing") << "" << "@/d" << "";
}

void TestResolvedPath::namesWhatTheSystemOpens()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, resolved);
    path.replace('@', m_lex);
    folder.replace('@', m_lex);
    resolved.replace('@', m_lex);

    QCOMPARE(resolvedPath(path, folder), resolved);
    // The same file as the system opens for the text given.
    const QString given = path.startsWith('/') || path.isEmpty() ? path : folder + '/' + path;
    if (QFileInfo::exists(given))
        QCOMPARE(contentOf(resolved), contentOf(given));
}

void TestResolvedPath::relativeToTheCurrentFolder()
{
    // Started in lex/d as "quorvale lnk/../x.m3u".
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_lex + "/d"));
    const QString resolved = resolvedPath("lnk/../x.m3u");
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(resolved, m_lex + "/x.m3u");
    QCOMPARE(contentOf(resolved), QByteArray("/music/above.mp3\r\n"));
}

QTEST_GUILESS_MAIN(TestResolvedPath)
#include "test_resolved_path.moc"
