/*
 * Checks a registry lookup and a tool start that reads the registry, with the registry, the
 * program launcher and the file test replaced by recording fakes. The lookup tests store at most
 * one value, call GetKeyValue and compare its result, the text it leaves behind and the keys
 * opened and closed. The start test fills up to two keys, runs SystemInfoTool::Start once and
 * compares its result with what the fakes recorded. Each run builds its own fakes, so no state
 * passes from one row to the next.
 */
#include "platform/RegistryLookup.h"
#include "platform/SystemInfoTool.h"
#include "support/FakeSystem.h"

#include <QTest>

// The registry lookup's decoding and the order in which the system
// information tool is looked for and started, against an in-memory registry
// that logs every open and close.
class TestSystemInfo : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // per row. QFETCH finds a column by its name, so a renamed column has to be changed in both
    // slots.
    void decodesValue_data();
    void decodesValue();
    void asksForTheKeyWithItsAccessAndClosesItAfterTheQuery();
    void emptyValueFailsTheLookupAndClosesTheKey_data();
    void emptyValueFailsTheLookupAndClosesTheKey();
    void startsTheToolInItsOrder_data();
    void startsTheToolInItsOrder();
};

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Quorvale\\Test");
const QString kCommandKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// Every key that was opened was closed exactly once.
void verifyEveryOpenKeyClosed(const FakeRegistry &registry)
{
    // A failed check returns from this helper only, not from the test that called it, so the
    // callers put it last. The joined log shows which key stayed open.
    QVERIFY2(registry.openKeys.isEmpty(), qPrintable(registry.log.join(QLatin1String("; "))));
    QCOMPARE(registry.closed, registry.opened);
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    // The rows write bytes as ints from 0 to 255, and the cast keeps the bit pattern even where
    // char is signed: 0xFE becomes the byte FE.
    for (int value : values)
        data.append(char(value));
    return data;
}

} // namespace

void TestSystemInfo::decodesValue_data()
{
    QTest::addColumn<bool>("keyExists");
    QTest::addColumn<bool>("valueExists");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("overstatesLength");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("keyVal");

    // Built by count, because a "\0" literal without a length would end at once and give an empty
    // array.
    const QByteArray nul(1, '\0');
    // A row's value must have exactly its column's type, which Qt Test checks at run time. Hence
    // the uint constants here and uint(3) rather than a bare 3 below.
    const uint str = Registry::StringType;
    const uint dword = Registry::DWordType;
    const QByteArray before("before");

    QTest::newRow("string with final NUL") << true << true << str << QByteArray("abc") + nul << false << true
                                           << QByteArray("abc");
    QTest::newRow("string without final NUL, taken whole")
        << true << true << str << QByteArray("abc") << false << true << QByteArray("abc");
    QTest::newRow("one NUL gives the empty text") << true << true << str << nul << false << true << QByteArray();
    // Stored as 61 62 00 00, the value comes back as 61 62 00. A lookup that cut at the first NUL
    // would give just ab and fail here.
    QTest::newRow("only the last of two NULs goes")
        << true << true << str << QByteArray("ab") + nul + nul << false << true << QByteArray("ab") + nul;
    QTest::newRow("blanks and quotes kept as stored")
        << true << true << str << QByteArray("\"C:\\A B\\x.exe\" /s ") + nul << false << true
        << QByteArray("\"C:\\A B\\x.exe\" /s ");
    // E9 on its own is not valid UTF-8, so a lookup that sent the text through a UTF-8 conversion
    // would change it.
    QTest::newRow("code page bytes kept") << true << true << str << QByteArray("caf\xe9") + nul << false << true
                                          << QByteArray("caf\xe9");
    // This row and the next mark the limit, which includes the final NUL: 1023 + 1 = 1024 bytes
    // are found, 1024 + 1 = 1025 are not.
    QTest::newRow("1024 bytes fit") << true << true << str << QByteArray(1023, 'x') + nul << false << true
                                    << QByteArray(1023, 'x');
    QTest::newRow("1025 bytes of string count as missing")
        << true << true << str << QByteArray(1024, 'x') + nul << false << false << QByteArray();
    QTest::newRow("1025 bytes of binary count as missing")
        << true << true << uint(3) << QByteArray(1025, '\1') << false << false << QByteArray();
    QTest::newRow("layer claiming more than the buffer counts as missing")
        << true << true << str << QByteArray(1025, 'x') << true << false << QByteArray();
    // The lowest byte comes first: 78 56 34 12 is read as 0x12345678, which is 305419896 in
    // decimal.
    QTest::newRow("number") << true << true << dword << bytes({0x78, 0x56, 0x34, 0x12}) << false << true
                            << QByteArray("305419896");
    // The bytes give 0xFFFFFFFE, which is -2 as a signed 32-bit number; an unsigned reading would
    // print 4294967294.
    QTest::newRow("number with top bit set is negative")
        << true << true << dword << bytes({0xFE, 0xFF, 0xFF, 0xFF}) << false << true << QByteArray("-2");
    QTest::newRow("smallest number") << true << true << dword << bytes({0, 0, 0, 0x80}) << false << true
                                     << QByteArray("-2147483648");
    QTest::newRow("zero") << true << true << dword << bytes({0, 0, 0, 0}) << false << true << QByteArray("0");
    // Absent high bytes count as zero: 01 02 gives 0x0201, so 2 * 256 + 1 = 513.
    QTest::newRow("number of two bytes") << true << true << dword << bytes({0x01, 0x02}) << false << true
                                         << QByteArray("513");
    // Types 2 and 3 count as found, yet the caller's text is not touched. The result alone does
    // not tell a caller that nothing was decoded.
    QTest::newRow("binary keeps the text it had")
        << true << true << uint(3) << bytes({1, 2, 3}) << false << true << before;
    QTest::newRow("expandable string keeps the text it had")
        << true << true << uint(2) << QByteArray("%SystemRoot%") + nul << false << true << before;
    // Unlike the two rows above, a failed lookup empties the text.
    QTest::newRow("missing value") << true << false << str << QByteArray() << false << false << QByteArray();
    QTest::newRow("missing key") << false << false << str << QByteArray() << false << false << QByteArray();
}

void TestSystemInfo::decodesValue()
{
    QFETCH(bool, keyExists);
    QFETCH(bool, valueExists);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, overstatesLength);
    QFETCH(bool, found);
    QFETCH(QByteArray, keyVal);

    FakeRegistry registry;
    registry.overstatesLength = overstatesLength;
    // Indexing creates the key without values, which gives the "missing value" row a key that
    // opens but holds nothing to query. setValue needs no such step, as the tests that call it
    // alone show.
    if (keyExists)
        registry.keys[kKey];
    if (valueExists)
        registry.setValue(kKey, QStringLiteral("Value"), type, data);

    // The seed tells three outcomes apart: replaced by the decoded text, emptied by a failed
    // lookup, or left alone for a type that is not decoded.
    std::string KeyVal = "before";
    QCOMPARE(GetKeyValue(registry, Registry::LocalMachine, kKey.toStdString(), "Value", KeyVal), found);
    // Compared with its length, so that a NUL inside the text counts; a C string comparison would
    // take ab plus NUL for plain ab.
    QCOMPARE(QByteArray(KeyVal.data(), qsizetype(KeyVal.size())), keyVal);
    // A failed open is not counted, so a missing key expects 0 opens and, through the check below,
    // 0 closes.
    QCOMPARE(registry.opened, keyExists ? 1 : 0);
    verifyEveryOpenKeyClosed(registry);
}

void TestSystemInfo::asksForTheKeyWithItsAccessAndClosesItAfterTheQuery()
{
    FakeRegistry registry;
    registry.setValue(kKey, QStringLiteral("Some Value"), Registry::StringType, QByteArray("x"));

    std::string KeyVal;
    QVERIFY(GetKeyValue(registry, Registry::LocalMachine, kKey.toStdString(), "Some Value", KeyVal));
    // Comparing the whole log fixes the order and rules out extra calls: the query and the close
    // must both use the handle that the open gave out. The value name contains a blank and has to
    // arrive whole.
    QCOMPARE(registry.log, (QStringList{
                               QStringLiteral("open 80000002 [SOFTWARE\\Quorvale\\Test] 2003f -> 100"),
                               QStringLiteral("query 100 [Some Value]"),
                               QStringLiteral("close 100"),
                           }));
}

void TestSystemInfo::emptyValueFailsTheLookupAndClosesTheKey_data()
{
    QTest::addColumn<uint>("type");
    QTest::newRow("string") << uint(Registry::StringType);
    QTest::newRow("number") << uint(Registry::DWordType);
    QTest::newRow("binary") << uint(3);
}

void TestSystemInfo::emptyValueFailsTheLookupAndClosesTheKey()
{
    QFETCH(uint, type);
    FakeRegistry registry;
    registry.setValue(kKey, QStringLiteral("Value"), type, QByteArray());

    std::string KeyVal = "before";
    // A value of zero bytes is not treated like a missing one: the lookup throws for each of the
    // three types. The key is open by then, so it has to be closed on the exception's way out too.
    QVERIFY_THROWS_EXCEPTION(EmptyRegistryValue,
                             GetKeyValue(registry, Registry::LocalMachine, kKey.toStdString(), "Value", KeyVal));
    QCOMPARE(registry.opened, 1);
    verifyEveryOpenKeyClosed(registry);
}

void TestSystemInfo::startsTheToolInItsOrder_data()
{
    QTest::addColumn<bool>("commandKey");
    QTest::addColumn<uint>("commandType");
    QTest::addColumn<QByteArray>("command"); // null: no value
    QTest::addColumn<bool>("folderKey");
    QTest::addColumn<uint>("folderType");
    QTest::addColumn<QByteArray>("folder"); // null: no value
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("launchSucceeds");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<QStringList>("fileTests");
    QTest::addColumn<QStringList>("keysAskedFor");

    const uint str = Registry::StringType;
    const QByteArray nul(1, '\0');
    // A null array leaves the value out, whereas QByteArray("") is a stored value of zero bytes.
    // The two take different paths: a missing command moves on to the folder, an empty one ends
    // the attempt.
    const QByteArray none;
    const QByteArray command = QByteArray("\"C:\\Program Files\\Tools\\msinfo32.exe\" /x") + nul;
    const QByteArray folder = QByteArray("C:\\Program Files\\MSInfo") + nul;
    // The folder's text without its final NUL, a backslash and the tool's file name: the path that
    // Start is expected to build.
    const QString tool = QStringLiteral("C:\\Program Files\\MSInfo\\MSINFO32.EXE");
    const QStringList both{kCommandKey, kFolderKey};
    const QStringList first{kCommandKey};

    QTest::newRow("command line found: started at once, folder not tried")
        << true << str << command << true << str << folder << QStringList{tool} << true << true
        << QStringList{"command \"C:\\Program Files\\Tools\\msinfo32.exe\" /x"} << QStringList() << first;
    // A command line that was found settles the matter even if its start fails. The folder and the
    // file are set up here, yet neither may be asked for.
    QTest::newRow("command line that cannot start: message, folder not tried")
        << true << str << command << true << str << folder << QStringList{tool} << false << false
        << QStringList{"command \"C:\\Program Files\\Tools\\msinfo32.exe\" /x"} << QStringList() << first;
    QTest::newRow("no command key, folder holds the tool: tool started")
        << false << str << none << true << str << folder << QStringList{tool} << true << true
        << QStringList{"program " + tool} << QStringList{tool} << both;
    QTest::newRow("command key without its value: folder tried")
        << true << str << none << true << str << folder << QStringList{tool} << true << true
        << QStringList{"program " + tool} << QStringList{tool} << both;
    // At 1025 bytes the command is one over the lookup's limit, so it counts as missing instead of
    // being started cut short.
    QTest::newRow("command longer than the buffer: folder tried")
        << true << str << QByteArray(1025, 'c') << true << str << folder << QStringList{tool} << true << true
        << QStringList{"program " + tool} << QStringList{tool} << both;
    QTest::newRow("tool's file starts but fails") << false << str << none << true << str << folder
                                                  << QStringList{tool} << false << false
                                                  << QStringList{"program " + tool} << QStringList{tool} << both;
    QTest::newRow("folder without the tool: nothing started")
        << false << str << none << true << str << folder << QStringList() << true << false << QStringList()
        << QStringList{tool} << both;
    // The tool's file is there, but without a folder there is no path to test, so no file test is
    // expected.
    QTest::newRow("neither found: nothing started")
        << false << str << none << false << str << none << QStringList{tool} << true << false << QStringList()
        << QStringList() << both;
    // The lookup throws on the empty value, and Start has to turn that into false; an exception
    // that escaped would fail the test.
    QTest::newRow("empty command value: message at once")
        << true << str << QByteArray("") << true << str << folder << QStringList{tool} << true << false
        << QStringList() << QStringList() << first;
    QTest::newRow("empty folder value: message at once")
        << false << str << none << true << str << QByteArray("") << QStringList{tool} << true << false
        << QStringList() << QStringList() << both;
    // Type 3 is reported as found without any text, so Start goes on with an empty command line.
    // The launcher is asked once, with nothing after the prefix, and Start returns false although
    // launchSucceeds is true.
    QTest::newRow("command of another type: empty command line fails")
        << true << uint(3) << bytes({1, 2}) << true << str << folder << QStringList{tool} << true << false
        << QStringList{"command "} << QStringList() << first;
    // The same rule applied to the folder: empty text joined to the file name gives \MSINFO32.EXE,
    // which is both tested and started.
    QTest::newRow("folder of another type: tool looked for in the root")
        << false << str << none << true << uint(3) << bytes({1, 2}) << QStringList{"\\MSINFO32.EXE"} << true
        << true << QStringList{"program \\MSINFO32.EXE"} << QStringList{"\\MSINFO32.EXE"} << both;
}

void TestSystemInfo::startsTheToolInItsOrder()
{
    QFETCH(bool, commandKey);
    QFETCH(uint, commandType);
    QFETCH(QByteArray, command);
    QFETCH(bool, folderKey);
    QFETCH(uint, folderType);
    QFETCH(QByteArray, folder);
    QFETCH(QStringList, files);
    QFETCH(bool, launchSucceeds);
    QFETCH(bool, started);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, fileTests);
    QFETCH(QStringList, keysAskedFor);

    FakeRegistry registry;
    if (commandKey)
        registry.keys[kCommandKey];
    // Tests isNull and not isEmpty, because the zero-byte value is empty too but has to be stored.
    if (!command.isNull())
        registry.setValue(kCommandKey, QStringLiteral("PATH"), commandType, command);
    if (folderKey)
        registry.keys[kFolderKey];
    if (!folder.isNull())
        registry.setValue(kFolderKey, QStringLiteral("MSINFO"), folderType, folder);
    RecordingLauncher launcher;
    launcher.succeeds = launchSucceeds;
    FakeFileExistsTest fileExists;
    fileExists.files = files;

    SystemInfoTool tool(registry, launcher, fileExists);
    QCOMPARE(tool.Start(), started);
    QCOMPARE(launcher.started, starts);
    QCOMPARE(fileExists.asked, fileTests);
    QCOMPARE(registry.keysAskedFor(), keysAskedFor);
    verifyEveryOpenKeyClosed(registry);
}

// The test class is declared in a .cpp file, so moc's output for it has to be included below,
// after the class.
QTEST_GUILESS_MAIN(TestSystemInfo)
#include "test_system_info.moc"
