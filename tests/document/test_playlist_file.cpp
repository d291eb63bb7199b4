#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "document/TextBox.h"
#include "support/AllocationsMayFail.h"
#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool runningAsRoot()
{
    return geteuid() == 0;
}

struct stat statOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_mode = 0;
    return info;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The user without root's rights that the tests act as when they run as
// root, and that user's group.
uid_t nobodyUser()
{
    const passwd *user = ::getpwnam("nobody");
    return user ? user->pw_uid : static_cast<uid_t>(-1);
}

gid_t nobodyGroup()
{
    const group *group = ::getgrnam("nogroup");
    return group ? group->gr_gid : static_cast<gid_t>(-1);
}

// Lets the unprivileged user write the file: as root, hands it over; any
// other user owns the files it made already.
bool writableByTheUnprivilegedUser(const QString &path)
{
    return !runningAsRoot() || ::chown(QFile::encodeName(path).constData(), nobodyUser(), nobodyGroup()) == 0;
}

// True when any user may pass through every folder on the way to path.
bool reachableByAnyone(const QString &path)
{
    QDir dir(QFileInfo(path).absolutePath());
    for (;;) {
        if (!(statOf(dir.path()).st_mode & S_IXOTH))
            return false;
        if (dir.isRoot())
            return true;
        dir.setPath(QFileInfo(dir.path()).path());
    }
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

// A file system of its own, of a few kilobytes, mounted on a new folder for
// the lifetime of the object: a disk that fills up. Only root may mount.
class SmallDisk {
public:
    SmallDisk(const QString &folder, const QByteArray &size) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + size + ",mode=0755";
        m_mounted = QDir().mkdir(folder)
            && ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData())
                == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted && ::umount2(m_folder.constData(), 0) != 0)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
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

    // Who opens or saves in a test: this process, or a user without root's
    // rights (nobody, in a process of its own, when the tests run as root).
    enum class By { ThisProcess, UnprivilegedUser };

private slots:
    void init();
    void cleanup();

    void readFileReplacesTheListAndShowsThePath();
    void readFileChoosesTheFormatByThePath_data();
    void readFileChoosesTheFormatByThePath();
    void readFileTellsViewsOnce();
    void readFileTellsProgressAndCanBeStopped_data();
    void readFileTellsProgressAndCanBeStopped();
    void unreadableFileIsReported_data();
    void unreadableFileIsReported();
    void playlistTooLargeToHoldEndsWithTheReadErrorMessage();

    void writeFileWritesInTheFormatOfThePath_data();
    void writeFileWritesInTheFormatOfThePath();
    void writeFileReplacesALongerFile();
    void failedWriteKeepsTheOldFileAndSaysWhy_data();
    void failedWriteKeepsTheOldFileAndSaysWhy();
    void fileThatCannotBeReplacedIsWrittenInPlace_data();
    void fileThatCannotBeReplacedIsWrittenInPlace();
    void saveLeavesWhatIsNotAPlainFileAlone_data();
    void saveLeavesWhatIsNotAPlainFileAlone();
    void fileOfAnotherUserIsReplacedWithTheSaversOwn();

private:
    void fill(const QStringList &entries);
    QStringList entries() const;
    void readFile(By by);
    // Under a file-size limit when sizeLimit is not RLIM_INFINITY.
    void writeFile(By by, bool &written, rlim_t sizeLimit = RLIM_INFINITY);
    // Runs ReadFile ("read") or WriteFile ("write") as nobody in the helper
    // program, and takes over what it shows and leaves.
    void runAsNobody(const QString &mode, rlim_t sizeLimit, bool &written);
    // Makes the folder one that its owner and the unprivileged user may
    // enter but not write to, until the test ends.
    void makeReadOnly(const QString &folder);
    // The last read or write failed, with the system's reason when one is
    // given, and never with a reason that says nothing.
    void verifyFailure(const QString &reason);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EntryList> m_list;
    DocumentState m_state;
    PlaylistFileResult m_result;
    std::unique_ptr<PlaylistFile> m_file;
    std::unique_ptr<WritableAgain> m_writableAgain;
};

void TestPlaylistFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_list = std::make_unique<EntryList>();
    m_state = DocumentState();
    m_result = PlaylistFileResult();
    m_file = std::make_unique<PlaylistFile>(*m_list);
    // Root's folder, which the unprivileged user may enter but not write to.
    if (runningAsRoot())
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
}

void TestPlaylistFile::cleanup()
{
    m_writableAgain.reset();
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

void TestPlaylistFile::readFile(By by)
{
    bool unused = false;
    if (by == By::UnprivilegedUser && runningAsRoot())
        runAsNobody(QStringLiteral("read"), RLIM_INFINITY, unused);
    else
        m_result = m_file->ReadFile(m_state.currentFile);
}

void TestPlaylistFile::writeFile(By by, bool &written, rlim_t sizeLimit)
{
    if (by == By::UnprivilegedUser && runningAsRoot()) {
        runAsNobody(QStringLiteral("write"), sizeLimit, written);
        return;
    }
    std::unique_ptr<FileSizeLimit> limit;
    if (sizeLimit != RLIM_INFINITY) {
        limit = std::make_unique<FileSizeLimit>(sizeLimit);
        QVERIFY(limit->active());
    }
    m_result = m_file->WriteFile(m_state.currentFile);
    written = m_result.ok();
}

void TestPlaylistFile::runAsNobody(const QString &mode, rlim_t sizeLimit, bool &written)
{
    QVERIFY2(reachableByAnyone(m_state.currentFile), qPrintable(m_state.currentFile));
    QProcess helper;
    helper.setChildProcessModifier([sizeLimit] {
        // The helper must stand the signal of the limit on its own, as the
        // program does.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        if (sizeLimit != RLIM_INFINITY && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = sizeLimit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(3);
        }
    });
    helper.start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                  QStringLiteral("--"), QStringLiteral(PLAYLIST_FILE_HELPER), mode, m_state.currentFile});
    QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));
    QByteArray input;
    for (const QString &text : entries())
        input += text.toUtf8() + '\n';
    helper.write(input);
    helper.closeWriteChannel();
    QVERIFY2(helper.waitForFinished(120000), "the helper did not end");
    const QByteArray errors = helper.readAllStandardError();
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit, qPrintable("the helper was killed: " + errors));
    QVERIFY2(helper.exitCode() == 0, qPrintable(QStringLiteral("the helper failed (%1): ").arg(helper.exitCode()) + errors));

    QJsonParseError error;
    const QJsonObject out = QJsonDocument::fromJson(helper.readAllStandardOutput(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    m_result.status = PlaylistFileResult::Status(out.value(QStringLiteral("status")).toInt());
    m_result.reason = out.value(QStringLiteral("reason")).toString();
    written = m_result.ok();
    m_state.modified = out.value(QStringLiteral("modified")).toBool();
    if (mode == QLatin1String("read")) {
        m_list->clear();
        for (const QJsonValue &text : out.value(QStringLiteral("entries")).toArray())
            m_list->append(text.toString());
    }
}

void TestPlaylistFile::makeReadOnly(const QString &folder)
{
    m_writableAgain = std::make_unique<WritableAgain>(folder);
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther));
}

void TestPlaylistFile::verifyFailure(const QString &reason)
{
    QVERIFY(!m_result.ok());
    QVERIFY2(!m_result.reason.isEmpty(), "no reason given");
    if (!reason.isEmpty())
        QVERIFY2(m_result.reason.contains(reason), qPrintable(m_result.reason));
    QVERIFY2(!m_result.reason.contains(QLatin1String("Unknown error")), qPrintable(m_result.reason));
}

void TestPlaylistFile::readFileReplacesTheListAndShowsThePath()
{
    const QString path = m_dir->filePath(QStringLiteral("list.m3u"));
    QVERIFY(putFile(path, "/music/a.mp3\r\n/music/b.mp3\r\n"));
    fill({"old 1", "old 2", "old 3"});
    m_list->setMarked(1, true);
    m_list->setCurrent(2);
    m_state.currentFile = path;
    m_state.modified = true;
    m_state.untitled = true;
    m_state.listEmpty = true;
    m_list->setPlayRow(2);

    m_result = m_file->ReadFile(m_state.currentFile);

    QCOMPARE(entries(), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    QCOMPARE(m_list->markedCount(), 0);
    QCOMPARE(m_list->current(), -1);
    // The flags are the caller's to set.
    QVERIFY(m_state.modified);
    QVERIFY(m_state.untitled);
    QVERIFY(m_state.listEmpty);
    QCOMPARE(m_list->playRow(), -1); // a list read anew plays nothing next until an entry is played
    QVERIFY(m_result.ok());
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
    m_state.currentFile = m_dir->filePath(name);
    QVERIFY(putFile(m_state.currentFile, "[playlist]\r\nFile1=a\r\nNumberOfEntries= 1 \r\n"));
    m_result = m_file->ReadFile(m_state.currentFile);
    QCOMPARE(this->entries(), entries);
}

void TestPlaylistFile::readFileTellsViewsOnce()
{
    // A view is told of the new contents by one reset, not once per entry:
    // that is what lets a long playlist open in a moment.
    QByteArray content;
    for (int i = 0; i < 2000; ++i)
        content += "/music/" + QByteArray::number(i) + ".mp3\r\n";
    m_state.currentFile = m_dir->filePath(QStringLiteral("long.m3u"));
    QVERIFY(putFile(m_state.currentFile, content));
    fill({"old"});

    QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(m_list.get(), &QAbstractItemModel::rowsInserted);
    m_result = m_file->ReadFile(m_state.currentFile);

    QCOMPARE(m_list->count(), 2000);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QVERIFY(!m_list->inBatch());
}

void TestPlaylistFile::readFileTellsProgressAndCanBeStopped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stopAt"); // the progress call that says stop, from 1; 0 never
    QTest::newRow("plain list, read to the end") << "long.m3u" << 0;
    QTest::newRow("plain list, stopped at once") << "long.m3u" << 1;
    QTest::newRow("plain list, stopped part of the way") << "long.m3u" << 3;
    QTest::newRow("pls, stopped part of the way") << "long.pls" << 3;
}

void TestPlaylistFile::readFileTellsProgressAndCanBeStopped()
{
    QFETCH(QString, name);
    QFETCH(int, stopAt);
    const bool pls = name.endsWith(QLatin1String("pls"));
    constexpr int kEntries = 20000;
    QByteArray content = pls ? "[playlist]\r\n" : "";
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray entry = "/music/" + QByteArray::number(i) + ".mp3";
        content += pls ? "File" + QByteArray::number(i + 1) + "=" + entry + "\r\n" : entry + "\r\n";
    }
    const QString path = m_dir->filePath(name);
    QVERIFY(putFile(path, content));
    fill({"old 1", "old 2", "old 3"});
    m_list->setMarked(1, true);
    m_list->setCurrent(2);
    m_state.currentFile = path;

    QList<qint64> told;
    m_result = m_file->ReadFile(m_state.currentFile, [&](qint64 done, qint64 total) {
        told << done;
        if (total != content.size())
            told << -1; // not the file's size: fails below
        return stopAt == 0 || told.size() < stopAt;
    });

    // Told more than once on a long list, forward only, never past the end.
    QVERIFY2(told.size() >= (stopAt == 0 ? 2 : stopAt), qPrintable(QString::number(told.size())));
    for (int i = 0; i < told.size(); ++i) {
        QVERIFY(told[i] > 0 && told[i] <= content.size());
        QVERIFY(i == 0 || told[i] >= told[i - 1]);
    }
    if (stopAt == 0) {
        QVERIFY(m_result.ok());
        QCOMPARE(m_list->count(), kEntries);
        QCOMPARE(m_list->text(kEntries - 1), QStringLiteral("/music/19999.mp3"));
            return;
    }
    // Stopped: the list and its marks are as they were.
    QCOMPARE(told.size(), stopAt);
    QCOMPARE(m_result.status, PlaylistFileResult::Status::Stopped);
    QCOMPARE(entries(), (QStringList{"old 1", "old 2", "old 3"}));
    QVERIFY(m_list->isMarked(1));
    QCOMPARE(m_list->markedCount(), 1);
    QCOMPARE(m_list->current(), 2);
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
    By by = By::ThisProcess;
    if (situation == "vanished") {
        path = m_dir->filePath(QStringLiteral("gone.m3u"));
        reason = QStringLiteral("No such file or directory");
    } else if (situation == "folder") {
        path = m_dir->filePath(QStringLiteral("folder.pls"));
        QVERIFY(QDir().mkdir(path));
        // The same words as a save to a folder gives.
        reason = QStringLiteral("Is a directory");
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
        // Root reads whatever the permissions say, so a user without its
        // rights opens this one.
        by = By::UnprivilegedUser;
        path = m_dir->filePath(QStringLiteral("locked.m3u"));
        QVERIFY(putFile(path, "a\r\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        reason = QStringLiteral("Permission denied");
    }
    fill({"old 1", "old 2"});
    m_state.currentFile = path;

    readFile(by);
    if (QTest::currentTestFailed())
        return;

    // The list is as after any open, and the user learns why it is empty.
    QCOMPARE(m_list->count(), 0);
    verifyFailure(reason);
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
    m_state.currentFile = path;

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
            const PlaylistFileResult read = m_file->ReadFile(m_state.currentFile);
            // The read fails with the reason; the list holds whole entries
            // read before memory ran out, and takes new ones.
            const int count = m_list->count();
            const bool told = read.status == PlaylistFileResult::Status::ReadFailed
                && read.reason.contains(QLatin1String("Not enough memory"));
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
    m_state.currentFile = m_dir->filePath(name);
    m_state.untitled = false;
    m_state.listEmpty = false;

    QVERIFY(m_file->WriteFile(m_state.currentFile).ok());

    QCOMPARE(contentOf(m_state.currentFile), content);
    QCOMPARE(m_list->count(), 3);
    QVERIFY(m_list->isMarked(2));
    QCOMPARE(m_list->current(), 1);
    QVERIFY(!m_state.modified);
    QVERIFY(m_result.ok());
    // Nothing but the playlist is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestPlaylistFile::writeFileReplacesALongerFile()
{
    m_state.currentFile = m_dir->filePath(QStringLiteral("list.m3u"));
    QVERIFY(putFile(m_state.currentFile, QByteArray(10000, 'o')));
    fill({"a"});
    QVERIFY(m_file->WriteFile(m_state.currentFile).ok());
    QCOMPARE(contentOf(m_state.currentFile), QByteArray("a\r\n"));
}

void TestPlaylistFile::failedWriteKeepsTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("disk full part of the way") << "full";
    QTest::newRow("folder is a file") << "not a folder";
    QTest::newRow("name of a folder") << "folder";
    QTest::newRow("read-only file in a read-only folder") << "read-only";
    // In a folder that allows no new file, the file itself is written.
    QTest::newRow("disk full, written in place") << "full in place";
    QTest::newRow("file size limit, written in place") << "limit in place";
}

void TestPlaylistFile::failedWriteKeepsTheOldFileAndSaysWhy()
{
    QFETCH(QString, situation);
    const QByteArray oldContent = "/music/old.mp3\r\n";
    QString folder = m_dir->path();
    QString path = m_dir->filePath(QStringLiteral("list.pls"));
    QString reason;
    By by = By::ThisProcess;
    rlim_t sizeLimit = RLIM_INFINITY;
    std::unique_ptr<SmallDisk> disk;

    if (situation == "full") {
        QVERIFY(putFile(path, oldContent));
        sizeLimit = 4096;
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
        reason = QStringLiteral("Is a directory");
    } else if (situation == "read-only") {
        // Root writes whatever the permissions say.
        by = By::UnprivilegedUser;
        QVERIFY(putFile(path, oldContent));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        makeReadOnly(folder);
        reason = QStringLiteral("Permission denied");
    } else if (situation == "limit in place") {
        by = By::UnprivilegedUser;
        QVERIFY(putFile(path, oldContent));
        QVERIFY(writableByTheUnprivilegedUser(path));
        makeReadOnly(folder);
        sizeLimit = 4096;
        reason = QStringLiteral("File too large");
    } else {
        if (!runningAsRoot())
            QSKIP("only root may mount the small file system this row fills");
        by = By::UnprivilegedUser;
        folder = m_dir->filePath(QStringLiteral("disk"));
        disk = std::make_unique<SmallDisk>(folder, "64k");
        QVERIFY(disk->mounted());
        path = folder + QStringLiteral("/list.pls");
        QVERIFY(putFile(path, oldContent));
        QVERIFY(writableByTheUnprivilegedUser(path));
        reason = QStringLiteral("No space left on device");
    }
    const QStringList before = namesIn(folder);

    for (int i = 0; i < 2000; ++i)
        m_list->append(QStringLiteral("/home/user/Music/Some Artist/Some Album/%1 - Some Title.mp3").arg(i));
    m_state.currentFile = path;
    // As the save commands leave it just before they write.
    m_state.modified = false;
    m_state.untitled = false;

    bool written = true;
    writeFile(by, written, sizeLimit);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(!written);
    // The state is the commands' to set again.
    QVERIFY(!m_state.modified);
    QCOMPARE(m_list->count(), 2000);
    verifyFailure(reason);
    if (QTest::currentTestFailed())
        return;

    // Whatever was there before is there still, and nothing else.
    QCOMPARE(namesIn(folder), before);
    if (situation == "folder")
        QCOMPARE(contentOf(path + QStringLiteral("/inside")), oldContent);
    else if (situation == "not a folder")
        QCOMPARE(contentOf(m_dir->filePath(QStringLiteral("plain.txt"))), oldContent);
    else
        QCOMPARE(contentOf(path), oldContent);
}

void TestPlaylistFile::fileThatCannotBeReplacedIsWrittenInPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("oldContent");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("content");
    // A folder anyone may write to, with the sticky bit, holding another
    // user's file: the file may be written but not replaced.
    QTest::addColumn<bool>("shared");

    QTest::newRow("shorter than the old file") << "list.m3u" << QByteArray(500, 'o') << QStringList{"a", "b"}
                                               << QByteArray("a\r\nb\r\n") << false;
    QTest::newRow("longer than the old file")
        << "list.pls" << QByteArray("x\r\n") << QStringList{"a", "b"}
        << QByteArray("[playlist]\r\nFile1=a\r\nFile2=b\r\nNumberOfEntries= 2 \r\nCashedInfo=1\r\nVersion=2\r\n")
        << false;
    QTest::newRow("no entries") << "list.m3u" << QByteArray(500, 'o') << QStringList{} << QByteArray() << false;
    QTest::newRow("another user's file in a shared folder")
        << "list.m3u" << QByteArray(500, 'o') << QStringList{"a", "b"} << QByteArray("a\r\nb\r\n") << true;
}

void TestPlaylistFile::fileThatCannotBeReplacedIsWrittenInPlace()
{
    // No temporary file can be made beside it, or none may take its place,
    // so the file itself is written. (Root may make and replace files
    // anywhere, so a user without its rights saves.)
    QFETCH(QString, name);
    QFETCH(QByteArray, oldContent);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, content);
    QFETCH(bool, shared);
    m_state.currentFile = m_dir->filePath(name);
    QVERIFY(putFile(m_state.currentFile, oldContent));
    if (shared) {
        if (!runningAsRoot())
            QSKIP("only root can make a file of another user");
        QVERIFY(::chmod(QFile::encodeName(m_state.currentFile).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 01777) == 0);
    } else {
        QVERIFY(writableByTheUnprivilegedUser(m_state.currentFile));
        makeReadOnly(m_dir->path());
    }
    const struct stat before = statOf(m_state.currentFile);
    fill(entries);

    bool written = false;
    writeFile(By::UnprivilegedUser, written);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(written);
    QCOMPARE(contentOf(m_state.currentFile), content);
    QVERIFY(m_result.ok());
    QVERIFY(!m_state.modified);
    // The same file, with its mode, owner and group.
    const struct stat after = statOf(m_state.currentFile);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(namesIn(m_dir->path()), QStringList{name});
}

void TestPlaylistFile::saveLeavesWhatIsNotAPlainFileAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughALink");

    QTest::newRow("a pipe") << "fifo" << false;
    QTest::newRow("a socket") << "socket" << false;
    QTest::newRow("a device") << "device" << false;
    QTest::newRow("a link to a pipe") << "fifo" << true;
    QTest::newRow("a link to a device") << "device" << true;
}

void TestPlaylistFile::saveLeavesWhatIsNotAPlainFileAlone()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughALink);
    const QString node = m_dir->filePath(QStringLiteral("node.m3u"));
    const QByteArray nodeName = QFile::encodeName(node);
    int socketFd = -1;
    const auto closeSocket = qScopeGuard([&socketFd] {
        if (socketFd >= 0)
            ::close(socketFd);
    });
    if (kind == "fifo") {
        QVERIFY(::mkfifo(nodeName.constData(), 0666) == 0);
    } else if (kind == "socket") {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        QVERIFY(static_cast<size_t>(nodeName.size()) < sizeof address.sun_path);
        memcpy(address.sun_path, nodeName.constData(), nodeName.size());
        QVERIFY(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
    } else {
        if (!runningAsRoot())
            QSKIP("only root may make a device node");
        // A null device of this folder's own: whatever reached it would be
        // lost, and nothing of the system's is near.
        QVERIFY(::mknod(nodeName.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
    }
    QString path = node;
    if (throughALink) {
        path = m_dir->filePath(QStringLiteral("list.m3u"));
        QVERIFY(::symlink("node.m3u", QFile::encodeName(path).constData()) == 0);
    }
    const struct stat before = statOf(node);
    const QStringList names = namesIn(m_dir->path());
    fill({"a", "b"});
    m_state.currentFile = path;
    m_state.modified = false;

    m_result = m_file->WriteFile(m_state.currentFile);
    QVERIFY(!m_result.ok());

    QVERIFY(!m_state.modified);
    verifyFailure(QStringLiteral("It is not a plain file."));
    // The node is the very one it was, and the link still leads to it.
    const struct stat after = statOf(node);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_rdev, before.st_rdev);
    if (throughALink) {
        QVERIFY(S_ISLNK(statOf(path).st_mode));
        QCOMPARE(QFileInfo(path).symLinkTarget(), node);
    }
    QCOMPARE(namesIn(m_dir->path()), names);
}

void TestPlaylistFile::fileOfAnotherUserIsReplacedWithTheSaversOwn()
{
    // A file of another user that the saver may write, in a folder of the
    // saver's: the new file keeps the mode but is the saver's own, as only
    // root can give a file away, and the set-id bits do not pass to the
    // saver.
    if (!runningAsRoot())
        QSKIP("only root can make a file of another user");
    const QString folder = m_dir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chown(QFile::encodeName(folder).constData(), nobodyUser(), nobodyGroup()) == 0);
    m_state.currentFile = folder + QStringLiteral("/list.m3u");
    QVERIFY(putFile(m_state.currentFile, QByteArray(100, 'o')));
    QVERIFY(::chmod(QFile::encodeName(m_state.currentFile).constData(), 06666) == 0);
    const struct stat before = statOf(m_state.currentFile);
    QCOMPARE(before.st_uid, uid_t(0));
    fill({"a"});

    bool written = false;
    writeFile(By::UnprivilegedUser, written);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(written);
    QVERIFY(m_result.ok());
    QCOMPARE(contentOf(m_state.currentFile), QByteArray("a\r\n"));
    const struct stat after = statOf(m_state.currentFile);
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(after.st_uid, nobodyUser());
    QCOMPARE(after.st_gid, nobodyGroup());
    QCOMPARE(after.st_mode, mode_t(S_IFREG | 0666));
    QCOMPARE(namesIn(folder), QStringList{"list.m3u"});
}

QTEST_GUILESS_MAIN(TestPlaylistFile)
#include "test_playlist_file.moc"
