#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/EntryStore.h"
#include "support/AllocationsMayFail.h"
#include "support/SessionFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Edits of a long list when memory runs short: every edit, undo and redo
// that cannot get its memory changes nothing and says so, and Clear, which
// takes the entries over, needs none. The address space is capped a little
// above what the process uses, in a child process, so that the cap stays
// there: a forked copy of the test for the edits one by one, and a helper
// program that caps itself once it has opened a file, for the whole round
// of the opened file, its edits and its save.

namespace {

struct Session : SessionFixture<> {
    // Runs one Edit menu command, Reverse Order, a drag of the marked
    // entries to the top, or a new choice of marks.
    bool run(const QString &command)
    {
        if (command == QLatin1String("Drag"))
            session.moveMarkedTo(0);
        else if (command == QLatin1String("Mark others")) {
            // Every third entry from the second on, unlike the first marks.
            EntryListBatch batch(list);
            list.unmarkAll();
            for (int i = 1; i < list.count(); i += 3)
                list.setMarked(i, true);
        } else
            return runCommand(command);
        return true;
    }
};

// The entries, their marks and their order, as one hash.
QByteArray fingerprint(const EntryList &list)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = 0; i < list.count(); ++i) {
        // Where the text lies, with no copy. The store keeps a text in
        // one byte per character exactly when it can, so the same text is
        // always kept, and hashed, the same way.
        const EntryText text = list.textView(i);
        if (text.isLatin1())
            hash.addData(QByteArrayView(text.latin1().data(), text.size()));
        else
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16().data()), text.size() * 2));
        hash.addData(list.isMarked(i) ? QByteArrayView("\n*") : QByteArrayView("\n-"));
    }
    return hash.result().toHex();
}

// Everything an edit that changes nothing leaves as it was.
QString stateOf(Session &s)
{
    return QStringLiteral("%1 entries, %2 marked, current %3, %4, history at %5 of %6, list %7 [%8]")
        .arg(s.list.count())
        .arg(s.list.markedCount())
        .arg(s.list.current())
        .arg(s.session.state().modified ? "modified" : "unmodified")
        .arg(s.session.history().index())
        .arg(s.session.history().count())
        .arg(s.session.state().listEmpty ? "empty" : "not empty")
        .arg(QString::fromLatin1(fingerprint(s.list)));
}

rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

// A long list, every third entry marked, entries of about 100 characters,
// a few of them beyond Latin-1.
void fill(EntryList &list, int count)
{
    EntryStore store;
    QString text;
    for (int i = 0; i < count; ++i) {
        text = QStringLiteral("/music/collection/artist %1/album %2/%3 - a title long enough for a real path.flac")
                   .arg(i % 977)
                   .arg(i % 13)
                   .arg(i);
        if (i % 1000 == 0)
            text += QChar(0x2013);
        store.append(EntryText(text));
        store.setMarked(i, i % 3 == 0);
    }
    list.replaceAll(std::move(store));
}

constexpr rlim_t kMB = 1024 * 1024;
constexpr size_t kBlock = 256 * 1024;

} // namespace

class TestEditsOutOfMemory : public QObject {
    Q_OBJECT

private slots:
    void editThatFindsNoMemoryChangesNothing_data();
    void editThatFindsNoMemoryChangesNothing();
    void openedListSurvivesEditsAndSavesUnderACap_data();
    void openedListSurvivesEditsAndSavesUnderACap();
};

void TestEditsOutOfMemory::editThatFindsNoMemoryChangesNothing_data()
{
    // Steps before the cap, then the command under it.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("needsMemory");
    // The memory the cap leaves, in MB.
    QTest::addColumn<int>("room");

    QTest::newRow("Up") << QStringList{} << "Up" << true << 16;
    QTest::newRow("Down") << QStringList{} << "Down" << true << 16;
    QTest::newRow("a drag") << QStringList{} << "Drag" << true << 16;
    QTest::newRow("Remove") << QStringList{} << "Remove" << true << 16;
    QTest::newRow("undo of Up") << QStringList{"Up"} << "Undo" << true << 16;
    QTest::newRow("redo of Up") << QStringList{"Up", "Undo"} << "Redo" << true << 16;
    QTest::newRow("undo of Remove") << QStringList{"Remove"} << "Undo" << true << 16;
    // The entries removed are those of the first marks; the marks set since
    // must come back whole when the redo fails.
    QTest::newRow("redo of Remove, other entries marked since")
        << QStringList{"Remove", "Undo", "Mark others"} << "Redo" << true << 16;
    // Room for the removed entries, none for the rebuild after them.
    QTest::newRow("redo of Remove, with room for the removed entries")
        << QStringList{"Remove", "Undo", "Mark others"} << "Redo" << true << 32;
    // Clear and its undo hand the entries over as they lie.
    QTest::newRow("Clear") << QStringList{} << "Clear" << false << 16;
    QTest::newRow("undo of Clear") << QStringList{"Clear"} << "Undo" << false << 16;
    // The repairs of the List menu go through the same steps.
    QTest::newRow("Reverse Order") << QStringList{} << "Reverse Order" << true << 16;
    QTest::newRow("undo of Reverse Order") << QStringList{"Reverse Order"} << "Undo" << true << 16;
}

void TestEditsOutOfMemory::editThatFindsNoMemoryChangesNothing()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(bool, needsMemory);
    QFETCH(int, room);
    if (!QFile::exists(QStringLiteral("/proc/self/statm")))
        QSKIP("needs /proc/self/statm");

    // The address sanitizer maps memory for its own bookkeeping beside the
    // heap, and ends the program when that fails, as it may under the cap
    // whatever the program does: such a child is run again, up to twice.
    for (int attempt = 1;; ++attempt) {
        char errorsPath[] = "/tmp/edits-out-of-memory-XXXXXX";
        const int errors = ::mkstemp(errorsPath);
        QVERIFY(errors >= 0);
        ::unlink(errorsPath);
        int report[2];
        QCOMPARE(::pipe(report), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child never returns into the test framework; it writes what
            // went wrong, or nothing, into the pipe.
            ::close(report[0]);
            ::dup2(errors, STDERR_FILENO);
            QByteArray failure;
            try {
                // 600,000 entries: a rebuild of the list needs some 60 MB,
                // Remove of a third of them 20 MB for the removed ones.
                Session s;
                fill(s.list, 600000);
                s.session.state().listEmpty = false;
                const QByteArray filled = fingerprint(s.list);
                for (const QString &step : before)
                    s.run(step);
                s.list.setCurrent(7);
                // As if just saved: an edit that changes nothing leaves it so.
                s.session.history().setClean();
                const QString stateBefore = stateOf(s);
                const QByteArray listBefore = fingerprint(s.list);
#if defined(__GLIBC__)
                malloc_trim(0);
#endif
                rlimit limit{};
                getrlimit(RLIMIT_AS, &limit);
                const rlim_t uncapped = limit.rlim_cur;
                limit.rlim_cur = addressSpaceInUse() + rlim_t(room) * kMB;
                if (setrlimit(RLIMIT_AS, &limit) != 0)
                    _exit(2);
                // Memory freed earlier may still lie in the heap, within the
                // cap: it is taken too, and the room given back.
                std::vector<void *> taken;
                taken.reserve(1 << 16);
                while (taken.size() < taken.capacity()) {
                    void *block = std::malloc(kBlock);
                    if (!block)
                        break;
                    taken.push_back(block);
                }
                for (size_t k = 0; k < room * kMB / kBlock && !taken.empty(); ++k) {
                    std::free(taken.back());
                    taken.pop_back();
                }
                s.run(command);
                for (void *block : taken)
                    std::free(block);
                limit.rlim_cur = uncapped;
                if (setrlimit(RLIMIT_AS, &limit) != 0)
                    _exit(2);

                const QStringList told = s.prompts();
                if (needsMemory) {
                    const QString stateAfter = stateOf(s);
                    if (told != QStringList{QStringLiteral("Not enough memory")})
                        failure += "told: " + told.join(QLatin1String(" / ")).toUtf8() + "\n";
                    if (stateAfter != stateBefore)
                        failure += "before: " + stateBefore.toUtf8() + "\nafter:  " + stateAfter.toUtf8() + "\n";
                    // With the memory back, the same command goes through.
                    s.run(command);
                    if (fingerprint(s.list) == listBefore || s.session.history().isClean())
                        failure += "the command did nothing with the memory back\n";
                } else {
                    if (!told.isEmpty())
                        failure += "told: " + told.join(QLatin1String(" / ")).toUtf8() + "\n";
                    const bool cleared = command == QLatin1String("Clear");
                    if (cleared ? s.list.count() != 0 : s.list.count() != 600000)
                        failure += "the command did not go through: " + stateOf(s).toUtf8() + "\n";
                    // Undo of Clear gives back each entry with its mark.
                    if (!cleared && fingerprint(s.list) != filled)
                        failure += "not the list that was cleared\n";
                }
            } catch (...) {
                failure += "an exception left the command\n";
            }
            (void)!::write(report[1], failure.constData(), size_t(failure.size()));
            ::close(report[1]);
            _exit(0);
        }
        ::close(report[1]);
        QByteArray failure;
        char buffer[4096];
        for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
            failure.append(buffer, got);
        ::close(report[0]);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QByteArray printed;
        ::lseek(errors, 0, SEEK_SET);
        for (ssize_t got; (got = ::read(errors, buffer, sizeof buffer)) > 0;)
            printed.append(buffer, got);
        ::close(errors);
        const bool sanitizerOwnMapFailed = WIFEXITED(status) && WEXITSTATUS(status) != 0
                                           && printed.contains("Sanitizer failed to allocate")
                                           && printed.contains("ERROR: Failed to mmap");
        if (sanitizerOwnMapFailed && attempt < 3) {
            qInfo("attempt %d: the sanitizer could not map its own memory; again", attempt);
            continue;
        }
        QVERIFY2(WIFEXITED(status), "the child ended on a signal");
        QVERIFY2(WEXITSTATUS(status) == 0, printed.constData());
        QVERIFY2(failure.isEmpty(), failure.constData());
        break;
    }
}

void TestEditsOutOfMemory::openedListSurvivesEditsAndSavesUnderACap_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("toldNoMemory");
    QTest::addColumn<bool>("savedInPlace");

    // Up, Down and Remove find no memory; Clear and its undo need none.
    QTest::newRow("edits") << QStringList{"Up", "Down", "Remove", "Clear", "Undo"} << 3 << false;
    // The user may write the file but not replace it: the save writes it in
    // place, a piece at a time.
    QTest::newRow("edit and in-place save") << QStringList{"Up", "Save"} << 1 << true;
}

void TestEditsOutOfMemory::openedListSurvivesEditsAndSavesUnderACap()
{
    QFETCH(QStringList, commands);
    QFETCH(int, toldNoMemory);
    QFETCH(bool, savedInPlace);
    if (savedInPlace && ::geteuid() != 0)
        QSKIP("needs root to make a shared folder with a file of another user");

    // A shared folder (as /tmp) of root's, in which nobody may write
    // root's file but not replace it; everyone may read the list.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString folder = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
    const QString path = folder + QStringLiteral("/list.m3u");
    // The helper, which may be nobody, writes its list out beside it.
    const QString copy = folder + QStringLiteral("/copy.m3u");

    // 3,000,000 short entries with LF line ends; a save writes CR LF, so a
    // file that was saved shows it. A rebuild of the list copies no text,
    // only the places of the entries in the file's bytes, so it takes
    // many entries to need more memory than a save does.
    constexpr int kEntries = 3000000;
    QByteArray bytes;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block;
        for (int i = 0; i < kEntries; ++i) {
            block += "/music/" + QByteArray::number(i % 977) + '/' + QByteArray::number(i) + ".flac\n";
            if (block.size() > (1 << 20) || i == kEntries - 1) {
                QCOMPARE(file.write(block), block.size());
                bytes += block;
                block.clear();
            }
        }
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    // The helper caps itself once the list is open and marked, leaving
    // 10 MB of room, where Up, Down and Remove need more than 20 MB and a
    // save less than 6 MB.
    auto runHelper = [&](const QStringList &arguments, QJsonObject &out) {
        QStringList command;
        if (savedInPlace)
            command << QStringLiteral("setpriv") << QStringLiteral("--reuid=nobody") << QStringLiteral("--regid=nogroup")
                    << QStringLiteral("--clear-groups") << QStringLiteral("--");
        command << QStringLiteral(MEMORY_CAP_HELPER) << arguments;
        QProcess helper;
        // Under AddressSanitizer, freed memory waits in a quarantine before
        // it is handed out again, which a capped helper cannot afford.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("quarantine_size_mb=0"));
        helper.setProcessEnvironment(environment);
        helper.start(command.takeFirst(), command);
        QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));
        QVERIFY2(helper.waitForFinished(120000), "the helper did not end");
        const QByteArray errors = helper.readAllStandardError();
        QVERIFY2(helper.exitStatus() == QProcess::NormalExit, qPrintable("the helper was killed: " + errors));
        QVERIFY2(helper.exitCode() == 0,
                 qPrintable(QStringLiteral("the helper failed (%1): ").arg(helper.exitCode()) + errors));
        QJsonParseError error;
        out = QJsonDocument::fromJson(helper.readAllStandardOutput(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    };
    QJsonObject out;
    runHelper(QStringList{path, copy, QStringLiteral("--room=10")} + commands, out);
    if (QTest::currentTestFailed())
        return;

    QStringList told;
    for (const QJsonValue &prompt : out.value(QStringLiteral("told")).toArray())
        told << prompt.toString();
    QCOMPARE(told, QStringList(toldNoMemory, QStringLiteral("Not enough memory")));
    QCOMPARE(out.value(QStringLiteral("count")).toInt(), kEntries);
    const QByteArray withCrLf = QByteArray(bytes).replace("\n", "\r\n");
    if (savedInPlace) {
        // The same file, now with every entry in the program's line ends.
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QVERIFY(!out.value(QStringLiteral("modified")).toBool());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == withCrLf);
    } else {
        // The file is as it was, and the list the helper held at the end,
        // written out, is every entry of it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytes);
        QVERIFY(!out.value(QStringLiteral("modified")).toBool());
    }
    QFile written(copy);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll() == withCrLf);
}

QTEST_GUILESS_MAIN(TestEditsOutOfMemory)
#include "test_edits_out_of_memory.moc"
