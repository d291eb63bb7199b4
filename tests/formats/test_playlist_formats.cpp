#include "formats/AnsiCodePage.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistFormat.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlsFormat.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Byte strings with NULs and high bytes, spelled as C string literals.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

QStringList read(const PlaylistFormat &format, const QByteArray &content, bool *ok = nullptr)
{
    QBuffer device;
    device.setData(content);
    device.open(QIODevice::ReadOnly);
    PlaylistEntryStrings entries;
    const bool result = format.read(device, entries);
    if (ok)
        *ok = result;
    return entries.entries;
}

QByteArray write(const PlaylistFormat &format, const QStringList &entries)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    const PlaylistEntryStrings source(entries);
    if (!format.write(device, source))
        return QByteArray("<write failed>");
    return device.data();
}

// Gives its bytes, then fails every read: a file that breaks off part of the
// way through.
class BreakingDevice : public QIODevice {
public:
    explicit BreakingDevice(QByteArray content) : m_content(std::move(content)) { open(ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_pos >= m_content.size()) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 n = std::min<qint64>(maxSize, m_content.size() - m_pos);
        memcpy(data, m_content.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_content;
    qint64 m_pos = 0;
};

// Takes at most a fixed number of bytes, then fails every write: a disk that
// fills up.
class FillingDevice : public QIODevice {
public:
    explicit FillingDevice(qint64 room) : m_room(room) { open(WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (written.size() + size > m_room)
            return -1;
        written.append(data, size);
        return size;
    }

private:
    qint64 m_room;
};

const PlainListFormat plainList;
const PlsFormat pls;

QStringList numbered(int count, const QString &pattern)
{
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << pattern.arg(i);
    return entries;
}

} // namespace

class TestPlaylistFormats : public QObject {
    Q_OBJECT

private slots:
    void plainListReader_data();
    void plainListReader();
    void plsReader_data();
    void plsReader();
    void plainListWriter_data();
    void plainListWriter();
    void plsWriter_data();
    void plsWriter();
    void roundTrip_data();
    void roundTrip();
    void formatChoice_data();
    void formatChoice();
    void readFailureKeepsTheEntriesBefore();
    void writeFailureIsReported();
    void longLinesAndManyEntries();
};

void TestPlaylistFormats::plainListReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("last line without line end") << bytes("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("final CR LF adds nothing") << bytes("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("empty line between") << bytes("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("two final CR LF: one empty entry") << bytes("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("only a line end") << bytes("\r\n") << QStringList{""};
    QTest::newRow("LF alone is text") << bytes("a\nb\n") << QStringList{"a\nb\n"};
    QTest::newRow("CR alone ends lines") << bytes("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("CR then CR LF") << bytes("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR LF") << bytes("\n\r\n") << QStringList{"\n"};
    QTest::newRow("LF after CR LF starts the next line") << bytes("a\r\n\nb") << QStringList{"a", "\nb"};
    QTest::newRow("kept exactly") << bytes("  a b  \r\n#EXTM3U\r\nC:\\X.MP3\r\nc:\\x.mp3\r\nc:\\x.mp3")
                                  << QStringList{"  a b  ", "#EXTM3U", "C:\\X.MP3", "c:\\x.mp3", "c:\\x.mp3"};
    QTest::newRow("pls lines are entries") << bytes("[playlist]\r\nFile1=a\r\nNumberOfEntries= 1 \r\n")
                                           << QStringList{"[playlist]", "File1=a", "NumberOfEntries= 1 "};
    QTest::newRow("NUL bytes") << bytes("a\0b\r\n\0") << QStringList{QString::fromUtf16(u"a\0b", 3), QString(QChar(0))};
    QTest::newRow("UTF-8") << bytes("\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC") << QStringList{u"\u00E9t\u00E9"_s, u"\u20AC"_s};
    QTest::newRow("byte-order mark kept") << bytes("\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF") << QStringList{u"\uFEFFa"_s, u"\uFEFF"_s};
    QTest::newRow("Windows-1252 line beside a UTF-8 line")
        << bytes("caf\xE9\r\n\xC3\xA9\r\n\x80\x99\x9F") << QStringList{u"caf\u00E9"_s, u"\u00E9"_s, u"\u20AC\u2122\u0178"_s};
}

void TestPlaylistFormats::plainListReader()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);

    bool ok = false;
    QCOMPARE(read(plainList, content, &ok), entries);
    QVERIFY(ok);

    // The same lines however the bytes arrive: a CR at the end of one piece
    // and its LF at the start of the next are still one line end.
    for (const qint64 chunk : {1, 2, 3, 5}) {
        QBuffer device;
        device.setData(content);
        device.open(QIODevice::ReadOnly);
        AnsiCodePage codePage;
        QStringList lines;
        QVERIFY(PlaylistLineReader(device, chunk).readLines([&](QByteArrayView line) { lines << codePage.decode(line); }));
        QCOMPARE(lines, entries);
    }
}

void TestPlaylistFormats::plsReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("as written")
        << bytes("[playlist]\r\nFile1=C:\\Music\\a.mp3\r\nFile2=b\r\nNumberOfEntries= 2 \r\nCashedInfo=1\r\nVersion=2\r\n")
        << QStringList{"C:\\Music\\a.mp3", "b"};
    QTest::newRow("file order, numbers ignored") << bytes("File2=b\r\nFile1=a\r\nFile1=c\r\nFile9=d") << QStringList{"b", "a", "c", "d"};
    QTest::newRow("later equals signs are text") << bytes("File1=C:\\x=y.mp3") << QStringList{"C:\\x=y.mp3"};
    QTest::newRow("blanks around the equals sign") << bytes("File1 = x ") << QStringList{" x "};
    QTest::newRow("no equals sign: the whole line") << bytes("File3\r\nFile") << QStringList{"File3", "File"};
    QTest::newRow("empty entry") << bytes("File5=\r\nFile6=") << QStringList{"", ""};
    QTest::newRow("leading blank: ignored") << bytes(" File1=a\r\n\tFile2=b") << QStringList();
    QTest::newRow("keys in any case") << bytes("FILE1=a\r\nfile2=b\r\nfIlE3=c") << QStringList{"a", "b", "c"};
    QTest::newRow("any key beginning with the letters") << bytes("FileName=x\r\nFiles=y\r\nFile_1=z") << QStringList{"x", "y", "z"};
    QTest::newRow("shorter than four characters") << bytes("Fil\r\nF\r\n=") << QStringList();
    QTest::newRow("other keys ignored")
        << bytes("Title1=t\r\nLength1=5\r\nNumberOfEntries= 9 \r\n[playlist]\r\n\r\n=File1") << QStringList();
    QTest::newRow("no [playlist] line, wrong count") << bytes("NumberOfEntries= 9 \r\nFile1=a") << QStringList{"a"};
    QTest::newRow("plain list opened as pls") << bytes("C:\\a.mp3\r\n/home/b.ogg\r\nfilename.mp3")
                                              << QStringList{"filename.mp3"};
    QTest::newRow("LF alone stays in the entry") << bytes("File1=a\nFile2=b\r\n") << QStringList{"a\nFile2=b"};
    QTest::newRow("CR alone ends lines") << bytes("File1=a\rFile2=b\r") << QStringList{"a", "b"};
    QTest::newRow("Windows-1252 entry") << bytes("File1=Caf\xE9.mp3") << QStringList{u"Caf\u00E9.mp3"_s};
    QTest::newRow("letters beyond ASCII in the key") << bytes("File\xC3\xA9=x\r\nFil\xC3\xA9=y") << QStringList{"x"};
    QTest::newRow("a bad byte in the key makes the whole line Windows-1252")
        << bytes("File\xE9=\xC3\xA9") << QStringList{u"\u00C3\u00A9"_s};
    QTest::newRow("byte-order mark before the key") << bytes("\xEF\xBB\xBF" "File1=a\r\nFile2=b") << QStringList{"b"};
}

void TestPlaylistFormats::plsReader()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);

    bool ok = false;
    QCOMPARE(read(pls, content, &ok), entries);
    QVERIFY(ok);
}

void TestPlaylistFormats::plainListWriter_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("no entries: 0 bytes") << QStringList() << QByteArray("");
    QTest::newRow("every line ends in CR LF") << QStringList{"C:\\Music\\a.mp3", "b"} << bytes("C:\\Music\\a.mp3\r\nb\r\n");
    QTest::newRow("empty entries") << QStringList{"", ""} << bytes("\r\n\r\n");
    QTest::newRow("kept exactly") << QStringList{" a ", "x=y", "a\nb", "#x", "#x"} << bytes(" a \r\nx=y\r\na\nb\r\n#x\r\n#x\r\n");
    QTest::newRow("NUL character") << QStringList{QString::fromUtf16(u"a\0b", 3)} << bytes("a\0b\r\n");
}

void TestPlaylistFormats::plainListWriter()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, content);
    QCOMPARE(write(plainList, entries), content);
}

void TestPlaylistFormats::plsWriter_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("no entries") << QStringList()
                                << bytes("[playlist]\r\nNumberOfEntries= 0 \r\nCashedInfo=1\r\nVersion=2\r\n");
    QTest::newRow("one entry") << QStringList{"C:\\Music\\a.mp3"}
                               << bytes("[playlist]\r\nFile1=C:\\Music\\a.mp3\r\nNumberOfEntries= 1 \r\nCashedInfo=1\r\nVersion=2\r\n");
    QTest::newRow("empty entry and equals signs")
        << QStringList{"", "x=y", " b "}
        << bytes("[playlist]\r\nFile1=\r\nFile2=x=y\r\nFile3= b \r\nNumberOfEntries= 3 \r\nCashedInfo=1\r\nVersion=2\r\n");

    QByteArray twelve = "[playlist]\r\n";
    for (int i = 1; i <= 12; ++i)
        twelve += "File" + QByteArray::number(i) + "=e" + QByteArray::number(i) + "\r\n";
    twelve += "NumberOfEntries= 12 \r\nCashedInfo=1\r\nVersion=2\r\n";
    QStringList twelveEntries;
    for (int i = 1; i <= 12; ++i)
        twelveEntries << QStringLiteral("e%1").arg(i);
    QTest::newRow("twelve entries numbered 1 to 12") << twelveEntries << twelve;
}

void TestPlaylistFormats::plsWriter()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, content);
    QCOMPARE(write(pls, entries), content);
}

void TestPlaylistFormats::roundTrip_data()
{
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("none") << QStringList();
    QTest::newRow("one empty") << QStringList{""};
    QTest::newRow("awkward entries")
        << QStringList{"", " lead", "trail ", "x=y=z", "a\nb", "\n", "[playlist]", "File1=x", "NumberOfEntries= 1 ",
                       "dup", "dup", "", u"Caf\u00E9 \u20AC \u65E5\u672C \U0001F3B5"_s, QString(QChar(0)), u"\uFEFFbom"_s};
    QTest::newRow("more than 32767 entries") << numbered(40000, "/home/user/Music/%1.mp3");
}

void TestPlaylistFormats::roundTrip()
{
    QFETCH(QStringList, entries);
    for (const PlaylistFormat *format : {static_cast<const PlaylistFormat *>(&plainList), static_cast<const PlaylistFormat *>(&pls)}) {
        bool ok = false;
        QCOMPARE(read(*format, write(*format, entries), &ok), entries);
        QVERIFY(ok);
    }
}

void TestPlaylistFormats::formatChoice_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isPls");

    QTest::newRow("pls extension") << "/home/user/list.pls" << true;
    QTest::newRow("no dot before pls") << "/home/user/listpls" << true;
    QTest::newRow("just pls") << "pls" << true;
    QTest::newRow("PLS capitals") << "C:\\LIST.PLS" << false;
    QTest::newRow("Pls mixed case") << "list.Pls" << false;
    QTest::newRow("m3u") << "list.m3u" << false;
    QTest::newRow("pls earlier in the name") << "list.pls.m3u" << false;
    QTest::newRow("trailing blank") << "list.pls " << false;
    QTest::newRow("no extension") << "list" << false;
    QTest::newRow("two characters") << "ls" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPlaylistFormats::formatChoice()
{
    QFETCH(QString, path);
    QFETCH(bool, isPls);
    QCOMPARE(PlaylistFormat::isPlsPath(path), isPls);
    const PlaylistFormat &format = PlaylistFormat::forPath(path);
    QCOMPARE(dynamic_cast<const PlsFormat *>(&format) != nullptr, isPls);
    QCOMPARE(dynamic_cast<const PlainListFormat *>(&format) != nullptr, !isPls);
}

void TestPlaylistFormats::readFailureKeepsTheEntriesBefore()
{
    {
        BreakingDevice device("a\r\nb\r\nunfinish");
        PlaylistEntryStrings entries;
        QVERIFY(!plainList.read(device, entries));
        QCOMPARE(entries.entries, (QStringList{"a", "b"}));
    }
    {
        BreakingDevice device("[playlist]\r\nFile1=a\r\nFile2=b\r\nFile3=unfinish");
        PlaylistEntryStrings entries;
        QVERIFY(!pls.read(device, entries));
        QCOMPARE(entries.entries, (QStringList{"a", "b"}));
    }
}

void TestPlaylistFormats::writeFailureIsReported()
{
    // Enough bytes that the writer hands them over in more than one piece.
    const PlaylistEntryStrings source(numbered(60000, "/home/user/Music/%1.mp3"));
    for (const PlaylistFormat *format : {static_cast<const PlaylistFormat *>(&plainList), static_cast<const PlaylistFormat *>(&pls)}) {
        QByteArray whole;
        {
            QBuffer buffer(&whole);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(format->write(buffer, source));
        }
        // The device is full at once, and only at the very end, after it
        // took a first piece.
        for (const qint64 room : {qint64(0), whole.size() - 1}) {
            FillingDevice device(room);
            QVERIFY2(!format->write(device, source), qPrintable(QString::number(room)));
            QVERIFY(whole.startsWith(device.written));
            QCOMPARE(device.written.isEmpty(), room == 0);
        }
    }
}

void TestPlaylistFormats::longLinesAndManyEntries()
{
    // A line far longer than 32767 characters whose first "=" lies beyond
    // that position is read whole, like any other.
    QByteArray longLine = "File1" + QByteArray(40000, 'x') + "=" + QByteArray(1024 * 1024, 'y');
    QStringList entries = read(pls, longLine);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first(), QString(1024 * 1024, QLatin1Char('y')));

    entries = read(plainList, longLine + "\r\n" + longLine);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).size(), longLine.size());

    // Several megabytes without a line end: one entry, nothing lost.
    const QByteArray noLineEnd(8 * 1024 * 1024, 'z');
    entries = read(plainList, noLineEnd);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().size(), noLineEnd.size());

    // The count line follows the real number of entries.
    const QByteArray written = write(pls, numbered(40000, "%1"));
    QVERIFY(written.contains("\r\nFile40000=39999\r\nNumberOfEntries= 40000 \r\n"));
}

QTEST_GUILESS_MAIN(TestPlaylistFormats)
#include "test_playlist_formats.moc"
