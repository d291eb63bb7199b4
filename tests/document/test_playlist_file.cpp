#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "document/TextBox.h"
#include "support/FakeServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The address-space cap below makes allocations fail; the sanitizer's
// allocator must then return nothing, as the system's does, rather than end
// the program itself.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVALE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVALE_ASAN 1
#endif
#endif
#ifdef QUORVALE_ASAN
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool putFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

// Makes every file this process writes stop growing at a few kilobytes, as a
// full disk would, for the lifetime of the object. Unlike permission bits
// this holds for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

// The bytes of address space this process has mapped.
rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

// Gives a folder back its write permission even when a check fails, so that
// the temporary folder can be removed.
class WritableAgain {
public:
    explicit WritableAgain(QString path) : m_path(std::move(path)) {}
    ~WritableAgain()
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString m_path;
};

} // namespace

class TestPlaylistFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readFileReplacesTheListAndShowsThePath();
    void readFileChoosesTheFormatByThePath_data();
    void readFileChoosesTheFormatByThePath();
    void readFileTellsViewsOnce();
    void unreadableFileIsReported_data();
    void unreadableFileIsReported();
    void playlistTooLargeToHoldEndsWithTheReadErrorMessage();

    void writeFileWritesInTheFormatOfThePath_data();
    void writeFileWritesInTheFormatOfThePath();
    void writeFileReplacesALongerFile();
    void failedWriteKeepsTheOldFileAndTellsTheUser_data();
    void failedWriteKeepsTheOldFileAndTellsTheUser();
    void fileInAFolderThatAllowsNoNewFileIsWrittenInPlace();

private:
    void fill(const QStringList &entries);
    QStringList entries() const;
    // One stop-icon box under the application title, naming the file and,
    // when given, the system's reason.
    void verifyOneFailureMessage(const QString &path, const QString &reason);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EntryList> m_list;
    DocumentState m_state;
    PlainTextBox m_txtFileName;
    ScriptedMessageBoxes m_messages;
    std::unique_ptr<PlaylistFile> m_file;
};

void TestPlaylistFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_list = std::make_unique<EntryList>();
    m_state = DocumentState();
    m_txtFileName.setText(QStringLiteral("Untitled"));
    m_messages.asked.clear();
    m_messages.answers.clear();
    m_file = std::make_unique<PlaylistFile>(*m_list, m_state, m_txtFileName, m_messages);
}

void TestPlaylistFile::cleanup()
{
    m_file.reset();
    m_list.reset();
    m_dir.reset();
}

void TestPlaylistFile::fill(const QStringList &texts)
{
    for (const QString &text : texts)
        m_list->append(text);
}

QStringList TestPlaylistFile::entries() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->text(i);
    return out;
}

void TestPlaylistFile::verifyOneFailureMessage(const QString &path, const QString &reason)
{
    QCOMPARE(m_messages.asked.size(), 1);
    const ScriptedMessageBoxes::Asked &asked = m_messages.asked.first();
    QCOMPARE(asked.style, MessageBoxes::OkOnly | MessageBoxes::Critical);
    QVERIFY(asked.title.isEmpty());
    QVERIFY2(asked.prompt.contains(QDir::toNativeSeparators(path)), qPrintable(asked.prompt));
    if (!reason.isEmpty())
        QVERIFY2(asked.prompt.contains(reason), qPrintable(asked.prompt));
    QVERIFY2(!asked.prompt.contains(QLatin1String("Unknown error")), qPrintable(asked.prompt));
}

void TestPlaylistFile::readFileReplacesTheListAndShowsThePath()
{
    const QString path = m_dir->filePath(QStringLiteral("list.m3u"));
    QVERIFY(putFile(path, "/music/a.mp3\r\n/music/b.mp3\r\n"));
    fill({"old 1", "old 2", "old 3"});
    m_list->setMarked(1, true);
    m_list->setCurrent(2);
    m_state.strCurrentFile = path;
    m_state.blnModified = true;
    m_state.blnUntitled = true;
    m_state.blnListEmpty = true;
    m_state.intPlayIndex = 2;

    m_file->ReadFile();

    QCOMPARE(entries(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    QCOMPARE(m_list->markedCount(), 0);
    QCOMPARE(m_list->current(), -1);
    QCOMPARE(m_txtFileName.text(), path);
    // The flags are the caller's to set.
    QVERIFY(m_state.blnModified);
    QVERIFY(m_state.blnUntitled);
    QVERIFY(m_state.blnListEmpty);
    QCOMPARE(m_state.intPlayIndex, 2);
    QVERIFY(m_messages.asked.isEmpty());
}

void TestPlaylistFile::readFileChoosesTheFormatByThePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");

    const QStringList asPls{"a"};
    const QStringList asPlain{"[playlist]", "File1=a", "NumberOfEntries= 1 "};
    QTest::newRow("pls") << "list.pls" << asPls;
    QTest::newRow("pls without a dot") << "listpls" << asPls;
    QTest::newRow("PLS") << "LIST.PLS" << asPlain;
    QTest::newRow("m3u") << "list.m3u" << asPlain;
}

void TestPlaylistFile::readFileChoosesTheFormatByThePath()
{
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    m_state.strCurrentFile = m_dir->filePath(name);
    QVERIFY(putFile(m_state.strCurrentFile, "[playlist]\r\nFile1=a\r\nNumberOfEntries= 1 \r\n"));
    m_file->ReadFile();
    QCOMPARE(this->entries(), entries);
}

void TestPlaylistFile::readFileTellsViewsOnce()
{
    // A view is told of the new contents by one reset, not once per entry:
    // that is what lets a long playlist open in a moment.
    QByteArray content;
    for (int i = 0; i < 2000; ++i)
        content += "/music/" + QByteArray::number(i) + ".mp3\r\n";
    m_state.strCurrentFile = m_dir->filePath(QStringLiteral("long.m3u"));
    QVERIFY(putFile(m_state.strCurrentFile, content));
    fill({"old"});

    QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(m_list.get(), &QAbstractItemModel::rowsInserted);
    m_file->ReadFile();

    QCOMPARE(m_list->count(), 2000);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QVERIFY(!m_list->inBatch());
}

void TestPlaylistFile::unreadableFileIsReported_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("vanished") << "vanished";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("fails while reading") << "read error";
    QTest::newRow("no read permission") << "no permission";
    // Would block the window, or never end.
    QTest::newRow("a pipe") << "fifo";
    QTest::newRow("a device") << "device";
}

void TestPlaylistFile::unreadableFileIsReported()
{
    QFETCH(QString, situation);
    QString path;
    QString reason;
    if (situation == "vanished") {
        path = m_dir->filePath(QStringLiteral("gone.m3u"));
        reason = QStringLiteral("No such file or directory");
    } else if (situation == "folder") {
        path = m_dir->filePath(QStringLiteral("folder.pls"));
        QVERIFY(QDir().mkdir(path));
    } else if (situation == "read error") {
        // Opens, but reading from its start fails.
        path = QStringLiteral("/proc/self/mem");
        if (!QFile::exists(path))
            QSKIP("needs /proc/self/mem");
        reason = QStringLiteral("Input/output error");
    } else if (situation == "fifo") {
        path = m_dir->filePath(QStringLiteral("pipe.m3u"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        reason = QStringLiteral("not a plain file");
    } else if (situation == "device") {
        path = QStringLiteral("/dev/zero");
        if (!QFileInfo::exists(path))
            QSKIP("needs /dev/zero");
        reason = QStringLiteral("not a plain file");
    } else {
        if (runningAsRoot())
            QSKIP("root reads files whatever their permissions; the other rows fail for root too");
        path = m_dir->filePath(QStringLiteral("locked.m3u"));
        QVERIFY(putFile(path, "a\r\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        reason = QStringLiteral("Permission denied");
    }
    fill({"old 1", "old 2"});
    m_state.strCurrentFile = path;

    m_file->ReadFile();

    // The list and the path are as after any open, and the user learns why
    // the list is empty.
    QCOMPARE(m_list->count(), 0);
    QCOMPARE(m_txtFileName.text(), path);
    verifyOneFailureMessage(path, reason);
}

void TestPlaylistFile::playlistTooLargeToHoldEndsWithTheReadErrorMessage()
{
    if (!QFile::exists(QStringLiteral("/proc/self/statm")))
        QSKIP("needs /proc/self/statm");
    // 16 million one-character entries: more than the process can hold once
    // its address space is capped a little above what it uses. The open is
    // tried in a child process, so that the cap stays there.
    const QString path = m_dir->filePath(QStringLiteral("huge.m3u"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block = QByteArray("a\n").repeated(1 << 20);
        for (int i = 0; i < 16; ++i)
            QVERIFY(file.write(block) == block.size());
    }
    fill({"old"});
    m_state.strCurrentFile = path;

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child never returns into the test framework, whatever
        // happens in it.
        try {
            rlimit limit {};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = addressSpaceInUse() + 96 * 1024 * 1024;
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(2);
            m_file->ReadFile();
            // The user is told, with the reason; the list holds whole
            // entries read before memory ran out, and takes new ones.
            const int count = m_list->count();
            const bool told = m_messages.asked.size() == 1
                && m_messages.asked.first().prompt.contains(QLatin1String("Could not read the playlist"))
                && m_messages.asked.first().prompt.contains(QLatin1String("Not enough memory"));
            const bool kept = count > 0 && count < 16 * (1 << 20) && m_list->text(0) == QLatin1String("a")
                && m_list->text(count - 1) == QLatin1String("a") && m_list->text(count).isNull();
            m_list->clear();
            m_list->append(QStringLiteral("after"));
            const bool goesOn = m_list->count() == 1 && m_list->text(0) == QLatin1String("after");
            _exit(!told ? 3 : !kept ? 4 : !goesOn ? 5 : 0);
        } catch (...) {
            _exit(6);
        }
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the program ended on its own");
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestPlaylistFile::writeFileWritesInTheFormatOfThePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    const QByteArray plain = "C:\\Music\\a.mp3\r\n\r\n x=y \r\n";
    const QByteArray pls =
        "[playlist]\r\nFile1=C:\\Music\\a.mp3\r\nFile2=\r\nFile3= x=y \r\nNumberOfEntries= 3 \r\nCashedInfo=1\r\nVersion=2\r\n";
    QTest::newRow("m3u") << "list.m3u" << plain;
    QTest::newRow("pls") << "list.pls" << pls;
    QTest::newRow("PLS") << "LIST.PLS" << plain;
    QTest::newRow("no extension") << "list" << plain;
}

void TestPlaylistFile::writeFileWritesInTheFormatOfThePath()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    fill({"C:\\Music\\a.mp3", "", " x=y "});
    m_list->setMarked(2, true);
    m_list->setCurrent(1);
    m_state.strCurrentFile = m_dir->filePath(name);
    m_state.blnUntitled = false;
    m_state.blnListEmpty = false;

    QVERIFY(m_file->WriteFile());

    QCOMPARE(contentOf(m_state.strCurrentFile), content);
    QCOMPARE(m_list->count(), 3);
    QVERIFY(m_list->isMarked(2));
    QCOMPARE(m_list->current(), 1);
    QVERIFY(!m_state.blnModified);
    QVERIFY(m_messages.asked.isEmpty());
    // Nothing but the playlist is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestPlaylistFile::writeFileReplacesALongerFile()
{
    m_state.strCurrentFile = m_dir->filePath(QStringLiteral("list.m3u"));
    QVERIFY(putFile(m_state.strCurrentFile, QByteArray(10000, 'o')));
    fill({"a"});
    QVERIFY(m_file->WriteFile());
    QCOMPARE(contentOf(m_state.strCurrentFile), QByteArray("a\r\n"));
}

void TestPlaylistFile::failedWriteKeepsTheOldFileAndTellsTheUser_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("disk full part of the way") << "full";
    QTest::newRow("folder is a file") << "not a folder";
    QTest::newRow("name of a folder") << "folder";
    QTest::newRow("read-only file in a read-only folder") << "read-only";
}

void TestPlaylistFile::failedWriteKeepsTheOldFileAndTellsTheUser()
{
    QFETCH(QString, situation);
    const QByteArray oldContent = "/music/old.mp3\r\n";
    QString path;
    QString reason;
    std::unique_ptr<FileSizeLimit> limit;
    std::unique_ptr<WritableAgain> restore;

    if (situation == "full") {
        path = m_dir->filePath(QStringLiteral("list.pls"));
        QVERIFY(putFile(path, oldContent));
        limit = std::make_unique<FileSizeLimit>(4096);
        QVERIFY(limit->active());
        reason = QStringLiteral("File too large");
    } else if (situation == "not a folder") {
        const QString notAFolder = m_dir->filePath(QStringLiteral("plain.txt"));
        QVERIFY(putFile(notAFolder, oldContent));
        path = notAFolder + QStringLiteral("/list.m3u");
        reason = QStringLiteral("Not a directory");
    } else if (situation == "folder") {
        path = m_dir->filePath(QStringLiteral("list.m3u"));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(putFile(path + QStringLiteral("/inside"), oldContent));
    } else {
        if (runningAsRoot())
            QSKIP("root writes whatever the permissions; the other rows fail for root too");
        path = m_dir->filePath(QStringLiteral("list.m3u"));
        QVERIFY(putFile(path, oldContent));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        restore = std::make_unique<WritableAgain>(m_dir->path());
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    for (int i = 0; i < 2000; ++i)
        m_list->append(QStringLiteral("/home/user/Music/Some Artist/Some Album/%1 - Some Title.mp3").arg(i));
    m_state.strCurrentFile = path;
    // As the save commands leave it just before they write.
    m_state.blnModified = false;
    m_state.blnUntitled = false;

    const bool written = m_file->WriteFile();
    limit.reset();

    QVERIFY(!written);
    QVERIFY(m_state.blnModified);
    QCOMPARE(m_list->count(), 2000);
    verifyOneFailureMessage(path, reason);
    if (QTest::currentTestFailed())
        return;

    // Whatever was there before is there still, and nothing else.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (situation == "folder")
        QCOMPARE(contentOf(path + QStringLiteral("/inside")), oldContent);
    else if (situation == "not a folder")
        QCOMPARE(contentOf(m_dir->filePath(QStringLiteral("plain.txt"))), oldContent);
    else
        QCOMPARE(contentOf(path), oldContent);
}

void TestPlaylistFile::fileInAFolderThatAllowsNoNewFileIsWrittenInPlace()
{
    // No temporary file can be made beside it, so the file itself is written.
    // (Root may create files anywhere; it then takes the usual way.)
    m_state.strCurrentFile = m_dir->filePath(QStringLiteral("list.m3u"));
    QVERIFY(putFile(m_state.strCurrentFile, QByteArray(500, 'o')));
    WritableAgain restore(m_dir->path());
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    fill({"a", "b"});

    QVERIFY(m_file->WriteFile());
    QCOMPARE(contentOf(m_state.strCurrentFile), QByteArray("a\r\nb\r\n"));
    QVERIFY(m_messages.asked.isEmpty());
}

QTEST_GUILESS_MAIN(TestPlaylistFile)
#include "test_playlist_file.moc"
