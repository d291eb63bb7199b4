/*
 * Runs the plain list and pls formats on byte strings in memory and compares what they read and
 * write. Content goes through a QIODevice into format.read, which fills a PlaylistEntryStrings;
 * the same kind of object is the source for format.write, so a list can be read in one format and
 * written in the other. Small devices and a sink defined here cut the input into pieces, break
 * off, fill up or run out of memory. Tables of rows give the content and the expected result, and
 * most reading tests repeat the rows with the input cut small.
 */
#include "formats/AnsiCodePage.h"
#include "formats/PlainListFormat.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistFormat.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlsFormat.h"
#include "formats/AnsiCodePage.h"
#include "formats/Windows1252.h"
#include "support/CodePageText.h"

#include <QBuffer>
#include <QTest>

#include <new>

using namespace Qt::StringLiterals;

namespace {

// Byte strings with NULs and high bytes, spelled as C string literals.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // The array size includes the literal's closing NUL, which is not content. NULs written inside
    // stay, and the UTF-16 rows depend on that.
    return QByteArray(text, qsizetype(N - 1));
}

// The entries come back even if the reading did not finish, so a caller that must know the
// difference passes ok. It may be null.
QStringList read(const PlaylistFormat &format, const QByteArray &content, bool *ok = nullptr)
{
    QBuffer device;
    device.setData(content);
    device.open(QIODevice::ReadOnly);
    PlaylistEntryStrings entries;
    const PlaylistReadResult result = format.read(device, entries);
    if (ok)
        *ok = result.finished();
    return entries.entries;
}

// A failed write comes back as a text in angle brackets, so the comparison in the test fails and
// shows why.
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
    // The device opens itself, so a test can hand it to a format as soon as it is made.
    explicit BreakingDevice(QByteArray content) : m_content(std::move(content)) { open(ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once the content is used up this gives -1, an error, and not the 0 of a quiet end. The
        // error string set here is what the test expects as the reason of the failed reading.
        if (m_pos >= m_content.size()) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // QIODevice may ask for more than is left. The type is named because both arguments of
        // std::min must have the same one.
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

// Gives its bytes a few at a time, as a pipe or a slow disk may: every line
// end, character and byte-order mark can be cut between two reads.
class TricklingDevice : public QIODevice {
public:
    // piece must be above zero: it limits each read here and is a divisor in readInPieces.
    TricklingDevice(QByteArray content, qint64 piece) : m_content(std::move(content)), m_piece(piece)
    {
        // Unbuffered keeps QIODevice from gathering bytes in a buffer of its own, so the reader
        // gets the small pieces as they are cut.
        open(ReadOnly | Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Counts the calls of readData, so that readInPieces can tell whether the content really came
    // in small pieces.
    int reads = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++reads;
        // The smallest of three limits: what is asked for, the piece, and what is left. At the end
        // this is 0, so nothing is copied and 0 is returned.
        const qint64 n = std::min({maxSize, m_piece, qint64(m_content.size()) - m_pos});
        memcpy(data, m_content.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_content;
    qint64 m_piece;
    qint64 m_pos = 0;
};

// Reads content through a device that gives at most piece bytes a time.
QStringList readInPieces(const PlaylistFormat &format, const QByteArray &content, qint64 piece)
{
    // Seven bytes in pieces of two need at least 7 / 2 = 3 reads, so a lower count means that
    // pieces were joined and the cuts were not tested. Both failures return a list with a telling
    // text that does not match the expected entries.
    TricklingDevice device(content, piece);
    PlaylistEntryStrings entries;
    if (!format.read(device, entries))
        return {"<read failed>"};
    // Each piece was read on its own.
    if (device.reads < content.size() / piece)
        return {"<read in larger pieces>"};
    return entries.entries;
}

// Keeps the first entries it is given, then runs out of memory, as the
// entry list does when a playlist is too large to hold.
class FillingSink : public PlaylistEntrySink {
public:
    explicit FillingSink(int room) : m_room(room) {}
    // The check comes before the append, so exactly m_room entries are kept: with room for two,
    // the third call throws. The exception passes through the format's read, which has to turn it
    // into a result.
    void appendEntry(EntryText text) override
    {
        if (entries.size() == m_room)
            throw std::bad_alloc();
        entries.append(text.toString());
    }
    QStringList entries;

private:
    int m_room;
};

// Takes at most a fixed number of bytes, then fails every write: a disk that
// fills up.
class FillingDevice : public QIODevice {
public:
    explicit FillingDevice(qint64 room) : m_room(room) { open(WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // A piece that does not fit is refused whole. What written holds is therefore made of complete
    // pieces, in the order they came.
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

// One const object of each format serves all tests. The tables name a format by a bool, which
// formatOf turns into one of these two.
const PlainListFormat plainList;
const PlsFormat pls;

const PlaylistFormat &formatOf(bool isPls)
{
    // The two classes are siblings, so one side is cast to the common base to give the conditional
    // expression a type. The result is a reference to the object itself, not a copy.
    return isPls ? static_cast<const PlaylistFormat &>(pls) : plainList;
}

// All a read gave: the entries, each with what was said of it, then the
// list's head and tail; one line each, so a failed comparison shows where.
QStringList readAllOf(const PlaylistFormat &format, const QByteArray &content)
{
    // Unlike read, this drops the entries of a reading that did not finish and returns a single
    // failure line.
    QBuffer device;
    device.setData(content);
    device.open(QIODevice::ReadOnly);
    PlaylistEntryStrings entries;
    if (!format.read(device, entries).finished())
        return {"<read failed>"};
    QStringList found;
    for (const QString &line : std::as_const(entries.head))
        found << "head " + line;
    // Parts an entry lacks are left out of its line: an entry with nothing but its text is just
    // "entry b", and an unknown length shows no "ms".
    for (int i = 0; i < entries.entryCount(); ++i) {
        const PlaylistEntryStrings::Details details = entries.detailsOf(i);
        QString described = "entry " + entries.entries.at(i);
        if (!details.title.isEmpty())
            described += " | title " + details.title;
        if (details.lengthMs != kUnknownLength)
            described += " | ms " + QString::number(details.lengthMs);
        // The info number is the place of the #EXTINF line among the kept lines, counted from 0;
        // "info 2" is the third of them.
        if (!details.lines.isEmpty())
            described += " | lines " + details.lines.join(" / ") + " | info " + QString::number(details.infoLine);
        found << described;
    }
    for (const QString &line : std::as_const(entries.tail))
        found << "tail " + line;
    return found;
}

// One PlaylistEntryStrings is filled by the first format and given to the second, so head, tail,
// titles, lengths and kept lines travel along. The write helper above starts from bare strings
// instead.
QByteArray convert(const PlaylistFormat &from, const QByteArray &content, const PlaylistFormat &to)
{
    QBuffer in;
    in.setData(content);
    in.open(QIODevice::ReadOnly);
    PlaylistEntryStrings entries;
    if (!from.read(in, entries).finished())
        return "<read failed>";
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!to.write(out, entries))
        return "<write failed>";
    return out.data();
}

// Puts the numbers from 0 to count - 1 in place of %1, so the last entry carries count - 1.
QStringList numbered(int count, const QString &pattern)
{
    QStringList entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries << pattern.arg(i);
    return entries;
}

} // namespace

// QTest runs each private slot as a test, apart from those ending in _data, which supply the rows
// for the slot with the same name before it.
class TestPlaylistFormats : public QObject {
    Q_OBJECT

private slots:
    void plainListReader_data();
    void plainListReader();
    void plsReader_data();
    void plsReader();
    void lineEnds_data();
    void lineEnds();
    void byteOrderMarks_data();
    void byteOrderMarks();
    void utf16FileIsSavedInTheCodePage();
    void everyCharacterAtEveryCutOfTheInput();
    void extendedReader_data();
    void extendedReader();
    void extendedWriter_data();
    void extendedWriter();
    void plainListWriter_data();
    void plainListWriter();
    void plsWriter_data();
    void plsWriter();
    void roundTrip_data();
    void roundTrip();
    void entryHoldingALineFeedIsWrittenAsItIs();
    void formatChoice_data();
    void formatChoice();
    void readFailureKeepsTheEntriesBefore();
    void runningOutOfMemoryEndsTheReadingWithAReason();
    void progressIsToldAndCanStopTheReading();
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
    // A line end closes a line and does not separate two. There are two line ends here and nothing
    // after them, hence two entries and no third.
    QTest::newRow("two final CR LF: one empty entry") << bytes("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("only a line end") << bytes("\r\n") << QStringList{""};
    QTest::newRow("LF alone ends lines") << bytes("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR alone ends lines") << bytes("a\rb\r") << QStringList{"a", "b"};
    // The first CR ends "a". The second belongs with the LF after it, and together they end one
    // empty line.
    QTest::newRow("CR then CR LF") << bytes("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("LF CR LF") << bytes("\n\r\n") << QStringList{"", ""};
    QTest::newRow("LF after CR LF ends an empty line") << bytes("a\r\n\nb") << QStringList{"a", "", "b"};
    // #EXTM3U is special on the first line only; on the second, as here, it is an entry like the
    // others. Blanks, letter case and repeated lines are kept too.
    QTest::newRow("kept exactly") << bytes("  a b  \r\n#EXTM3U\r\nC:\\X.MP3\r\nc:\\x.mp3\r\nc:\\x.mp3")
                                  << QStringList{"  a b  ", "#EXTM3U", "C:\\X.MP3", "c:\\x.mp3", "c:\\x.mp3"};
    QTest::newRow("pls lines are entries") << bytes("[playlist]\r\nFile1=a\r\nNumberOfEntries= 1 \r\n")
                                           << QStringList{"[playlist]", "File1=a", "NumberOfEntries= 1 "};
    // The last line is one NUL without a line end. It counts as an entry, so a reader must go by
    // lengths and not look for a closing NUL.
    QTest::newRow("NUL bytes") << bytes("a\0b\r\n\0") << QStringList{QString::fromUtf16(u"a\0b", 3), QString(QChar(0))};
    QTest::newRow("UTF-8") << bytes("\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC") << QStringList{u"\u00E9t\u00E9"_s, u"\u20AC"_s};
    // Only a mark at the start of the file is dropped; the one opening the second line stays as
    // the character U+FEFF.
    QTest::newRow("byte-order mark at the start dropped, later ones kept")
        << bytes("\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF") << QStringList{u"a"_s, u"\uFEFF"_s};
    // The encoding is chosen line by line: E9 makes the first line Windows-1252, the second is
    // valid UTF-8, and the third is Windows-1252 again.
    QTest::newRow("Windows-1252 line beside a UTF-8 line")
        << bytes("caf\xE9\r\n\xC3\xA9\r\n\x80\x99\x9F") << QStringList{u"caf\u00E9"_s, u"\u00E9"_s, u"\u20AC\u2122\u0178"_s};
}

void TestPlaylistFormats::plainListReader()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);

    // ok tells a finished reading from one that gave the same entries and then failed.
    bool ok = false;
    QCOMPARE(read(plainList, content, &ok), entries);
    QVERIFY(ok);

    // The same lines however the bytes arrive: a CR at the end of one piece
    // and its LF at the start of the next are still one line end.
    for (const qint64 piece : {1, 2, 3, 5})
        QCOMPARE(readInPieces(plainList, content, piece), entries);
}

void TestPlaylistFormats::plsReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("as written")
        << bytes("[playlist]\r\nFile1=C:\\Music\\a.mp3\r\nFile2=b\r\nNumberOfEntries= 2 \r\nCashedInfo=1\r\nVersion=2\r\n")
        << QStringList{"C:\\Music\\a.mp3", "b"};
    // Entries come in the order of their lines. The numbers neither sort them nor merge the two
    // lines named File1.
    QTest::newRow("file order, numbers ignored") << bytes("File2=b\r\nFile1=a\r\nFile1=c\r\nFile9=d") << QStringList{"b", "a", "c", "d"};
    // The value starts after the first equals sign, so a later one stays in the entry.
    QTest::newRow("later equals signs are text") << bytes("File1=C:\\x=y.mp3") << QStringList{"C:\\x=y.mp3"};
    // The key here is "File1 ", which still begins with the four letters; the blanks on both sides
    // of "x" belong to the value.
    QTest::newRow("blanks around the equals sign") << bytes("File1 = x ") << QStringList{" x "};
    // Without an equals sign the line has no value to cut out, and all of it becomes the entry.
    QTest::newRow("no equals sign: the whole line") << bytes("File3\r\nFile") << QStringList{"File3", "File"};
    QTest::newRow("empty entry") << bytes("File5=\r\nFile6=") << QStringList{"", ""};
    // The four letters must stand at the very start of the line; a blank or tab before them makes
    // it a line of another kind.
    QTest::newRow("leading blank: ignored") << bytes(" File1=a\r\n\tFile2=b") << QStringList();
    QTest::newRow("keys in any case") << bytes("FILE1=a\r\nfile2=b\r\nfIlE3=c") << QStringList{"a", "b", "c"};
    QTest::newRow("any key beginning with the letters") << bytes("FileName=x\r\nFiles=y\r\nFile_1=z") << QStringList{"x", "y", "z"};
    QTest::newRow("shorter than four characters") << bytes("Fil\r\nF\r\n=") << QStringList();
    // In the last line "File1" comes after the equals sign, so it is a value under an empty key
    // and makes no entry.
    QTest::newRow("other keys ignored")
        << bytes("Title1=t\r\nLength1=5\r\nNumberOfEntries= 9 \r\n[playlist]\r\n\r\n=File1") << QStringList();
    QTest::newRow("no [playlist] line, wrong count") << bytes("NumberOfEntries= 9 \r\nFile1=a") << QStringList{"a"};
    // Of these paths just "filename.mp3" begins with the four letters. It has no equals sign, so
    // it is taken whole.
    QTest::newRow("plain list opened as pls") << bytes("C:\\a.mp3\r\n/home/b.ogg\r\nfilename.mp3")
                                              << QStringList{"filename.mp3"};
    QTest::newRow("LF alone ends lines") << bytes("File1=a\nFile2=b\n") << QStringList{"a", "b"};
    QTest::newRow("CR alone ends lines") << bytes("File1=a\rFile2=b\r") << QStringList{"a", "b"};
    QTest::newRow("Windows-1252 entry") << bytes("File1=Caf\xE9.mp3") << QStringList{u"Caf\u00E9.mp3"_s};
    // Only the first four letters matter: an accented letter as the fifth does no harm, but as the
    // fourth it breaks the match.
    QTest::newRow("letters beyond ASCII in the key") << bytes("File\xC3\xA9=x\r\nFil\xC3\xA9=y") << QStringList{"x"};
    // E9 followed by "=" is not valid UTF-8. The whole line is then Windows-1252, and C3 A9 in the
    // value is read as two letters.
    QTest::newRow("a bad byte in the key makes the whole line Windows-1252")
        << bytes("File\xE9=\xC3\xA9") << QStringList{u"\u00C3\u00A9"_s};
    QTest::newRow("byte-order mark before the first key") << bytes("\xEF\xBB\xBF" "File1=a\r\nFile2=b")
                                                           << QStringList{"a", "b"};
    // A mark that does not open the file is text. This line therefore begins with U+FEFF and not
    // with "File", and is ignored.
    QTest::newRow("byte-order mark before a later key") << bytes("File1=a\r\n\xEF\xBB\xBF" "File2=b")
                                                         << QStringList{"a"};
}

void TestPlaylistFormats::plsReader()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);

    bool ok = false;
    QCOMPARE(read(pls, content, &ok), entries);
    QVERIFY(ok);
}

void TestPlaylistFormats::lineEnds_data()
{
    QTest::addColumn<bool>("isPls");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");

    const QStringList ab{"a", "b"};
    QTest::newRow("plain, CR LF") << false << bytes("a\r\nb\r\n") << ab;
    QTest::newRow("plain, CR") << false << bytes("a\rb\r") << ab;
    QTest::newRow("plain, LF") << false << bytes("a\nb\n") << ab;
    QTest::newRow("plain, mixed") << false << bytes("a\r\nb\nc\rd\r\n") << QStringList{"a", "b", "c", "d"};
    // CR LF is one line end, but LF CR is two, with an empty line between them.
    QTest::newRow("plain, LF before CR: two line ends") << false << bytes("a\n\rb") << QStringList{"a", "", "b"};
    // The five bytes or fewer split as CR LF, LF and CR: three line ends, each closing an empty
    // line.
    QTest::newRow("plain, empty lines of each kind") << false << bytes("\r\n\n\r") << QStringList{"", "", ""};
    QTest::newRow("plain, CR CR LF") << false << bytes("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("plain, last line without line end") << false << bytes("a\nb") << ab;

    QTest::newRow("pls, CR LF") << true << bytes("[playlist]\r\nFile1=a\r\nFile2=b\r\n") << ab;
    QTest::newRow("pls, CR") << true << bytes("[playlist]\rFile1=a\rFile2=b\r") << ab;
    QTest::newRow("pls, LF") << true << bytes("[playlist]\nFile1=a\nFile2=b\nNumberOfEntries= 2 \n") << ab;
    QTest::newRow("pls, mixed") << true << bytes("File1=a\r\nFile2=b\nFile3=c\rFile4=d") << QStringList{"a", "b", "c", "d"};
    // The empty line between LF and CR is there as well, but it holds no File key, so the pls
    // reader gives no entry for it.
    QTest::newRow("pls, LF before CR") << true << bytes("File1=a\n\rFile2=b") << ab;
    QTest::newRow("pls, empty entries") << true << bytes("File1=\nFile2=\r\n") << QStringList{"", ""};
}

void TestPlaylistFormats::lineEnds()
{
    QFETCH(bool, isPls);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    const PlaylistFormat &format = isPls ? static_cast<const PlaylistFormat &>(pls) : plainList;

    bool ok = false;
    QCOMPARE(read(format, content, &ok), entries);
    QVERIFY(ok);
    // A line end cut between two reads is still one line end.
    for (const qint64 piece : {1, 2, 3})
        QCOMPARE(readInPieces(format, content, piece), entries);
}

void TestPlaylistFormats::byteOrderMarks_data()
{
    QTest::addColumn<bool>("isPls");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("UTF-8, plain") << false << bytes("\xEF\xBB\xBF" "a\r\n\xC3\xA9") << QStringList{"a", u"\u00E9"_s};
    // After the mark is dropped nothing is left, and the file reads like an empty one, not like
    // one with an empty line.
    QTest::newRow("UTF-8, nothing else") << false << bytes("\xEF\xBB\xBF") << QStringList();
    QTest::newRow("UTF-8, only the first mark dropped")
        << false << bytes("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << QStringList{u"\uFEFFa"_s};
    // The mark does not settle the encoding of the lines after it; a line with a bad byte is still
    // read as Windows-1252.
    QTest::newRow("UTF-8, a line that is not UTF-8 still reads")
        << false << bytes("\xEF\xBB\xBF" "caf\xE9\r\n\x80") << QStringList{u"caf\u00E9"_s, u"\u20AC"_s};
    // EF BB may be the start of a mark, but the file ends before the third byte. The two bytes
    // must then come out as text and not be lost.
    QTest::newRow("UTF-8, two bytes of a mark are text") << false << bytes("\xEF\xBB") << QStringList{u"\u00EF\u00BB"_s};
    QTest::newRow("UTF-8, pls") << true << bytes("\xEF\xBB\xBF" "File1=a\r\nFile2=b") << QStringList{"a", "b"};

    // The low byte comes first: 3C D8 B5 DF are the units D83C and DFB5, the pair for U+1F3B5. The
    // last unit, 00 00, is a NUL character on a line without a line end.
    QTest::newRow("UTF-16 LE, plain")
        << false << bytes("\xFF\xFE" "a\0\r\0\n\0\xE9\0\x3C\xD8\xB5\xDF\n\0\xAC\x20\r\0\0\0")
        << QStringList{"a", u"\u00E9\U0001F3B5"_s, u"\u20AC"_s, QString(QChar(0))};
    // The same rules with the high byte first. LF followed by CR again makes two line ends, which
    // gives the empty entry before "c".
    QTest::newRow("UTF-16 BE, plain") << false << bytes("\xFE\xFF" "\0a\0\r\0\n\0b\0\n\0\r\0c")
                                      << QStringList{"a", "b", "", "c"};
    QTest::newRow("UTF-16, nothing else") << false << bytes("\xFF\xFE") << QStringList();
    QTest::newRow("UTF-16, only the first mark dropped")
        << false << bytes("\xFF\xFE\xFF\xFE" "a\0") << QStringList{u"\uFEFFa"_s};
    // The first high surrogate is followed by "a", the next low one stands alone between CR and
    // LF, and the last two are in the wrong order. Each half gives one U+FFFD.
    QTest::newRow("UTF-16, halves of characters become replacement characters")
        << false << bytes("\xFF\xFE" "\x3C\xD8" "a\0\r\0\xB5\xDF\n\0\xB5\xDF\x3C\xD8")
        << QStringList{u"\uFFFDa"_s, u"\uFFFD"_s, u"\uFFFD\uFFFD"_s};
    // The final "b" is half of a two-byte unit. It is not dropped but becomes a line holding one
    // replacement character.
    QTest::newRow("UTF-16, a byte left over") << false << bytes("\xFF\xFE" "a\0\n\0b") << QStringList{"a", u"\uFFFD"_s};
    // After a CR the reader still has to learn whether a LF follows. Here only half a unit comes,
    // which must not be lost either.
    QTest::newRow("UTF-16, a byte left over after a line end")
        << false << bytes("\xFF\xFE" "a\0\r\0z") << QStringList{"a", u"\uFFFD"_s};
    QTest::newRow("UTF-16 LE, pls")
        << true << bytes("\xFF\xFE" "[\0p\0]\0\r\0\n\0F\0i\0L\0e\0\x31\0=\0x\0=\0\xE9\0\n\0f\0i\0l\0e\0")
        << QStringList{u"x=\u00E9"_s, "file"};
    // The second line starts with a blank, so it is ignored just as in a file of single bytes.
    QTest::newRow("UTF-16 BE, pls")
        << true << bytes("\xFE\xFF" "\0F\0i\0l\0e\0=\0a\0\r\0 \0F\0i\0l\0e\0=\0b") << QStringList{"a"};
    // These two bytes mean UTF-16 at the start of a file only. On a later line they are not valid
    // UTF-8 and become two Windows-1252 letters.
    QTest::newRow("UTF-16 mark later in the file is text")
        << false << bytes("a\r\n\xFF\xFE" "b") << QStringList{"a", u"\u00FF\u00FE" "b"_s};
}

void TestPlaylistFormats::byteOrderMarks()
{
    QFETCH(bool, isPls);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    const PlaylistFormat &format = isPls ? static_cast<const PlaylistFormat &>(pls) : plainList;

    bool ok = false;
    QCOMPARE(read(format, content, &ok), entries);
    QVERIFY(ok);
    // A mark, a character or a line end cut between two reads is read the
    // same.
    for (const qint64 piece : {1, 2, 3})
        QCOMPARE(readInPieces(format, content, piece), entries);
}

void TestPlaylistFormats::utf16FileIsSavedInTheCodePage()
{
    // A UTF-16 file opens readable, and saving it writes the system's code
    // page with no byte-order mark, as every save does.
    const QByteArray utf16 = bytes("\xFF\xFE" "C\0:\0\\\0\xE9\0\r\0\n\0\xAC\x20");
    // The last line of the file has no line end, yet the written lists below close every entry
    // with CR LF.
    const QStringList entries = read(plainList, utf16);
    QCOMPARE(entries, (QStringList{u"C:\\\u00E9"_s, u"\u20AC"_s}));
#ifndef Q_OS_WIN
    // The expected bytes are UTF-8, which is why these checks are left out on Windows.
    QCOMPARE(write(plainList, entries), bytes("C:\\\xC3\xA9\r\n\xE2\x82\xAC\r\n"));
    QCOMPARE(write(pls, entries),
             bytes("[playlist]\r\nFile1=C:\\\xC3\xA9\r\nFile2=\xE2\x82\xAC\r\nNumberOfEntries= 2 \r\n"
                   "CashedInfo=1\r\nVersion=2\r\n"));
#endif
}

void TestPlaylistFormats::everyCharacterAtEveryCutOfTheInput()
{
    // Lines of every length up to a few dozen bytes, each holding one more
    // character (every Latin-1 character, characters beyond it, a pair of
    // surrogates), in UTF-8, in Windows-1252 and in UTF-16; read whole and
    // in pieces of every small size, so that each character and line end
    // falls on every cut, including the cut at the end of the reader's own
    // pieces.
    QStringList texts;
    QString text;
    // CR and LF are skipped since they would end the line. The text grows by one character a
    // round, and its last c % 37 characters form a line: 65 % 37 = 28, so c = 65 gives the 28
    // characters that end in "A". A remainder of 0 gives an empty line.
    for (char16_t c = 0; c < 0x100; ++c) {
        if (c == '\r' || c == '\n')
            continue;
        text += QChar(c);
        texts << text.right(int(c % 37));
    }
    // Each wide text is tried alone, after an "x" and before an "x", which moves its bytes by one
    // place against any cut.
    for (const QString &wide : {u"\u0100"_s, u"\u20AC"_s, u"\uFFFF"_s, u"\U0001F3B5"_s, u"\u00FF\u0100"_s})
        texts << wide << u"x"_s + wide << wide + u"x"_s;

    // The UTF-8 file ends its lines with LF, the Windows-1252 one with CR LF and the UTF-16 one
    // with CR, so all three kinds of line end meet the cuts.
    QByteArray utf8;
    for (const QString &t : texts)
        utf8 += t.toUtf8() + "\n";
    QByteArray windows1252;
    QStringList windows1252Texts;
    // The counter starts at 1 because NUL is already part of the end of each line. Up to four
    // leading letters, b % 5, shift the byte's place.
    for (int b = 1; b < 0x100; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        // Never valid UTF-8: a lone \xE9 ends each line.
        const QByteArray line = QByteArray(b % 5, 'x') + char(b) + QByteArray("\0\xE9", 2);
        windows1252 += line + "\r\n";
        windows1252Texts << windows1252Text(line);
    }
    // The units are copied as they lie in memory, low byte first on a little-endian machine, which
    // is the order the mark FF FE announces. Each unit takes two bytes, hence size() * 2.
    QByteArray utf16 = "\xFF\xFE";
    for (const QString &t : texts)
        utf16 += QByteArray(reinterpret_cast<const char *>(t.utf16()), t.size() * 2) + QByteArray("\r\0", 2);

    const QList<std::pair<QByteArray, QStringList>> files{
        {utf8, texts}, {"\xEF\xBB\xBF" + utf8, texts}, {windows1252, windows1252Texts}, {utf16, texts}};
    // The pieces tried run from one byte, where each pair of bytes is cut apart, up to nine.
    for (const auto &[content, expected] : files) {
        QCOMPARE(read(plainList, content), expected);
        for (qint64 piece = 1; piece <= 9; ++piece)
            QCOMPARE(readInPieces(plainList, content, piece), expected);
        // Long enough that the reader's own pieces end inside the lines.
        const qsizetype mark = content.startsWith("\xFF\xFE") ? 2 : content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        QByteArray many = content;
        QStringList manyExpected = expected;
        // The content is repeated without its mark, because a mark in the middle would be read as
        // text. Each file ends with a line end, so no two lines run together where the copies
        // meet. With three chunks or more, chunk borders fall well inside the content.
        while (many.size() < 3 * PlaylistLineReader::kDefaultChunkSize) {
            many += content.mid(mark);
            manyExpected += expected;
        }
        QCOMPARE(read(plainList, many), manyExpected);
    }
    // The Windows-1252 lines hold every byte, NUL included.
    QCOMPARE(windows1252Texts.at(0x80 - 1 - 2), u"xxx\u20AC"_s + QChar(0) + u"\u00E9"_s);
}

void TestPlaylistFormats::extendedReader_data()
{
    QTest::addColumn<bool>("isPls");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("found");

    // 201 seconds are kept as 201000 ms, while -1 stands for an unknown length and shows no "ms".
    // The original #EXTINF line is kept beside the values taken from it.
    QTest::newRow("extended list as other players write it")
        << false << bytes("#EXTM3U\r\n#EXTINF:201,Artist - Title\r\n/m/a.mp3\r\n#EXTINF:-1,Radio\r\nhttp://r/s\r\n")
        << QStringList{"head #EXTM3U", "entry /m/a.mp3 | title Artist - Title | ms 201000 | lines #EXTINF:201,Artist - Title | info 0",
                       "entry http://r/s | title Radio | lines #EXTINF:-1,Radio | info 0"};
    // The title begins after the first comma outside quotes: the one in "a,b" is passed over, and
    // the one in "News, late" is already part of the title. 12.5 seconds give 12500 ms.
    QTest::newRow("attributes, fraction, commas in quotes and in the title")
        << false << bytes("#EXTM3U x-tvg-url=\"u\"\n#EXTINF:12.5 tvg-id=\"a,b\" logo=\"c\",News, late\nhttp://t/1\n")
        << QStringList{"head #EXTM3U x-tvg-url=\"u\"",
                       "entry http://t/1 | title News, late | ms 12500 | lines #EXTINF:12.5 tvg-id=\"a,b\" logo=\"c\",News, late | info 0"};
    // A missing or unreadable number leaves the length unknown but still allows a title; a missing
    // comma leaves the title empty but still allows a length.
    QTest::newRow("no number, no comma")
        << false << bytes("#EXTM3U\n#EXTINF:,T\na\n#EXTINF:7\nb\n#EXTINF:abc,U\nc")
        << QStringList{"head #EXTM3U", "entry a | title T | lines #EXTINF:,T | info 0",
                       "entry b | ms 7000 | lines #EXTINF:7 | info 0", "entry c | title U | lines #EXTINF:abc,U | info 0"};
    // The four lines before "a" are kept in order, with the later #EXTINF at place 2, and that one
    // gives title and length. The empty line is an entry of its own. "# end" has no entry after
    // it, so it goes to the tail.
    QTest::newRow("head, kept lines in order, the later #EXTINF counts, tail")
        << false << bytes("#EXTM3U\n#PLAYLIST:Mix\n#EXTINF:1,old\n#EXTGRP:g\n#EXTINF:2,new\n#EXTVLCOPT:x\na\n\nb\n# end\n")
        << QStringList{"head #EXTM3U", "head #PLAYLIST:Mix",
                       "entry a | title new | ms 2000 | lines #EXTINF:1,old / #EXTGRP:g / #EXTINF:2,new / #EXTVLCOPT:x | info 2",
                       "entry ", "entry b", "tail # end"};
    QTest::newRow("extended after a UTF-8 byte-order mark")
        << false << bytes("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:3,Caf\xC3\xA9\r\na")
        << QStringList{"head #EXTM3U", u"entry a | title Caf\u00E9 | ms 3000 | lines #EXTINF:3,Caf\u00E9 | info 0"_s};
    // Without #EXTM3U on the first line the list is not an extended one, and #EXTINF lines are
    // plain entries.
    QTest::newRow("first line not #EXTM3U: every line an entry")
        << false << bytes("a\r\n#EXTM3U\r\n#EXTINF:1,t\r\nb")
        << QStringList{"entry a", "entry #EXTM3U", "entry #EXTINF:1,t", "entry b"};
    // A blank may follow the word, as in the row with attributes above, but another letter makes
    // it a different word.
    QTest::newRow("#EXTM3U with more letters is no head") << false << bytes("#EXTM3UX\n#EXTINF:1,t\nb")
                                                          << QStringList{"entry #EXTM3UX", "entry #EXTINF:1,t", "entry b"};
    // Titles and lengths are matched to entries by number, not by place: Title2 comes before File2
    // and is still found. The length of -1 is unknown, so "b" shows none.
    QTest::newRow("pls titles and lengths by number, in any order")
        << true << bytes("[playlist]\r\nTitle2=Second\r\nFile2=b\r\nFile1=a\r\nTitle1=First\r\nLength1=61\r\nlength2=-1\r\n")
        << QStringList{"entry b | title Second", "entry a | title First | ms 61000"};
    // Both File1 lines are entries, but Title1 and Length1 go to the first. The first Title1 wins
    // over the second. Number 3 and number 4 have no File line, so what is said of them is
    // dropped; FileX has no number and keeps just its text.
    QTest::newRow("pls: repeated number, first entry; unknown numbers dropped")
        << true << bytes("File1=a\nFile1=b\nTitle1=A\nTitle1=B\nTitle3=C\nLength4=9\nFileX=c\nTitle=D\nLength1=1.25")
        << QStringList{"entry a | title A | ms 1250", "entry b", "entry c"};
    // 01, 1 and 001 are the same number. A length may have a blank before it, a title keeps its
    // blanks, and "Title1x" is not a title because a letter follows the number.
    QTest::newRow("pls: keys in any case, values as they stand, leading zeros")
        << true << bytes("FILE01=a\nTITLE1= x=y \nLENGTH001= 5\nTitle1x=z")
        << QStringList{"entry a | title  x=y  | ms 5000"};
}

void TestPlaylistFormats::extendedReader()
{
    QFETCH(bool, isPls);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, found);
    QCOMPARE(readAllOf(formatOf(isPls), content), found);
}

void TestPlaylistFormats::extendedWriter_data()
{
    QTest::addColumn<bool>("fromPls");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("toPls");
    QTest::addColumn<QByteArray>("written");

    // This list has one of each thing to keep: head lines, a line between #EXTINF and the entry,
    // an empty entry, an entry without #EXTINF, an unknown length and a tail.
    const QByteArray extended = bytes("#EXTM3U tvg-url=\"u\"\r\n#PLAYLIST:Mix\r\n#EXTINF:201 tvg-id=\"1\",A - T\r\n"
                                      "#EXTGRP:g\r\n/m/a.mp3\r\n\r\n#EXTVLCOPT:x\r\nb\r\n#EXTINF:-1,\r\nc\r\n# end\r\n");
    QTest::newRow("extended plain list: every line back, in order") << false << extended << false << extended;
    QTest::newRow("LF ends become CR LF") << false << bytes("#EXTM3U\n#EXTINF:1,t\na\n") << false
                                          << bytes("#EXTM3U\r\n#EXTINF:1,t\r\na\r\n");
    QTest::newRow("extended list without titles stays extended") << false << bytes("#EXTM3U\r\na\r\n") << false
                                                                 << bytes("#EXTM3U\r\na\r\n");
    // Empty lines are entries, so "b" is number 3. The fourth entry has an empty title and an
    // unknown length, which gives neither a Title nor a Length line.
    QTest::newRow("to pls: titles and lengths, kept lines left out")
        << false << extended << true
        << bytes("[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=A - T\r\nLength1=201\r\nFile2=\r\nFile3=b\r\nFile4=c\r\n"
                 "NumberOfEntries= 4 \r\nCashedInfo=1\r\nVersion=2\r\n");
    // #EXTM3U alone says nothing about an entry, so the pls file is the same as for a plain list.
    QTest::newRow("extended list without titles to pls: as always")
        << false << bytes("#EXTM3U\r\na\r\n") << true
        << bytes("[playlist]\r\nFile1=a\r\nNumberOfEntries= 1 \r\nCashedInfo=1\r\nVersion=2\r\n");
    // The four entries are a full set of cases: title and length, neither, title alone and length
    // alone. A length of 0 is a known length and is written, unlike a missing one.
    const QByteArray titledPls = bytes("[playlist]\r\nFile1=a\r\nTitle1=First\r\nLength1=61.5\r\nFile2=b\r\n"
                                       "File3=c\r\nTitle3=Third\r\nLength3=-1\r\nFile4=d\r\nLength4=0\r\n"
                                       "NumberOfEntries= 4 \r\nCashedInfo=1\r\nVersion=2\r\n");
    QTest::newRow("pls: titles and lengths back, -1 for a title alone") << true << titledPls << true << titledPls;
    // A title without a length gets Length1=-1 when written. The count line is written anew in the
    // format's own form, with a blank on each side of the number.
    QTest::newRow("pls as another player writes it") << true << bytes("[playlist]\nFile1=a\nTitle1=T\nNumberOfEntries=1\nVersion=2\n")
                                                     << true
                                                     << bytes("[playlist]\r\nFile1=a\r\nTitle1=T\r\nLength1=-1\r\n"
                                                              "NumberOfEntries= 1 \r\nCashedInfo=1\r\nVersion=2\r\n");
    // As soon as one entry has a title or a length the plain list starts with #EXTM3U. "b" has
    // neither and gets no #EXTINF line; "d" has a length alone, so its comma is followed by
    // nothing.
    QTest::newRow("pls to plain: #EXTINF lines made")
        << true << titledPls << false
        << bytes("#EXTM3U\r\n#EXTINF:61.5,First\r\na\r\nb\r\n#EXTINF:-1,Third\r\nc\r\n#EXTINF:0,\r\nd\r\n");
    QTest::newRow("pls without titles to plain: as always")
        << true << bytes("[playlist]\r\nFile1=a\r\nFile2=b\r\n") << false << bytes("a\r\nb\r\n");
    // The #EXTINF line was read as an entry, so it is written back as one and no #EXTM3U is put
    // before it.
    QTest::newRow("plain list without #EXTM3U: byte for byte")
        << false << bytes("a\r\n#EXTINF:1,t\r\nb\r\n") << false << bytes("a\r\n#EXTINF:1,t\r\nb\r\n");
}

void TestPlaylistFormats::extendedWriter()
{
    QFETCH(bool, fromPls);
    QFETCH(QByteArray, content);
    QFETCH(bool, toPls);
    QFETCH(QByteArray, written);

    // The two readings are compared below only within one format. Between formats the kept lines
    // are dropped or made anew, so the descriptions would rightly differ.
    const QByteArray once = convert(formatOf(fromPls), content, formatOf(toPls));
    QCOMPARE(once, written);
    // Read back, the written file says the same of every entry.
    if (fromPls == toPls)
        QCOMPARE(readAllOf(formatOf(toPls), once), readAllOf(formatOf(fromPls), content));
}

void TestPlaylistFormats::plainListWriter_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("content");

    // An empty list gives an empty file, with no line end that would read back as an empty entry.
    QTest::newRow("no entries: 0 bytes") << QStringList() << QByteArray("");
    QTest::newRow("every line ends in CR LF") << QStringList{"C:\\Music\\a.mp3", "b"} << bytes("C:\\Music\\a.mp3\r\nb\r\n");
    QTest::newRow("empty entries") << QStringList{"", ""} << bytes("\r\n\r\n");
    // The LF inside "a\nb" is written as it is, while the line ends the writer adds itself are CR
    // LF.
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

    // Unlike a plain list, a pls file keeps its frame when there are no entries, with a count of
    // 0.
    QTest::newRow("no entries") << QStringList()
                                << bytes("[playlist]\r\nNumberOfEntries= 0 \r\nCashedInfo=1\r\nVersion=2\r\n");
    QTest::newRow("one entry") << QStringList{"C:\\Music\\a.mp3"}
                               << bytes("[playlist]\r\nFile1=C:\\Music\\a.mp3\r\nNumberOfEntries= 1 \r\nCashedInfo=1\r\nVersion=2\r\n");
    // The value "x=y" needs no marking: the reader cuts at the first equals sign, which belongs to
    // "File2=".
    QTest::newRow("empty entry and equals signs")
        << QStringList{"", "x=y", " b "}
        << bytes("[playlist]\r\nFile1=\r\nFile2=x=y\r\nFile3= b \r\nNumberOfEntries= 3 \r\nCashedInfo=1\r\nVersion=2\r\n");

    // Twelve entries take the numbers past 9, which shows that they are written without leading
    // zeros and stay in list order.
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
    // Tab, form feed and vertical tab must not count as line ends, and entries that look like pls
    // lines must not be taken for them. The entry beginning with U+FEFF stands last: at the start
    // of a plain list that character would be dropped as a mark.
    QTest::newRow("awkward entries")
        << QStringList{"", " lead", "trail ", "x=y=z", "a\tb", "\f\v", "[playlist]", "File1=x", "NumberOfEntries= 1 ",
                       "dup", "dup", "", u"Caf\u00E9 \u20AC \u65E5\u672C \U0001F3B5"_s, QString(QChar(0)), u"\uFEFFbom"_s};
    // 40000 goes beyond the largest 16-bit signed number, so a count or index of that size would
    // fail here.
    QTest::newRow("more than 32767 entries") << numbered(40000, "/home/user/Music/%1.mp3");
}

void TestPlaylistFormats::roundTrip()
{
    QFETCH(QStringList, entries);
    // Both pointers are cast to the base class because a braced list in a range loop needs a
    // single element type.
    for (const PlaylistFormat *format : {static_cast<const PlaylistFormat *>(&plainList), static_cast<const PlaylistFormat *>(&pls)}) {
        bool ok = false;
        QCOMPARE(read(*format, write(*format, entries), &ok), entries);
        QVERIFY(ok);
    }
}

void TestPlaylistFormats::entryHoldingALineFeedIsWrittenAsItIs()
{
    // The writer writes every entry's characters unchanged; an entry that
    // holds a LF (no reader makes one) is read back as two.
    const QStringList entries{"a\nb", "c"};
    QCOMPARE(write(plainList, entries), bytes("a\nb\r\nc\r\n"));
    QCOMPARE(read(plainList, write(plainList, entries)), (QStringList{"a", "b", "c"}));
    // In the pls file the entry is split into the lines "File1=a" and "b". The second has no File
    // key and is ignored, so "b" is lost instead of becoming an entry.
    QCOMPARE(read(pls, write(pls, entries)), (QStringList{"a", "c"}));
}

void TestPlaylistFormats::formatChoice_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isPls");

    // The choice looks at the last three characters of the path, in small letters and without
    // asking for a dot.
    QTest::newRow("pls extension") << "/home/user/list.pls" << true;
    QTest::newRow("no dot before pls") << "/home/user/listpls" << true;
    QTest::newRow("just pls") << "pls" << true;
    QTest::newRow("PLS capitals") << "C:\\LIST.PLS" << false;
    QTest::newRow("Pls mixed case") << "list.Pls" << false;
    QTest::newRow("m3u") << "list.m3u" << false;
    QTest::newRow("pls earlier in the name") << "list.pls.m3u" << false;
    QTest::newRow("trailing blank") << "list.pls " << false;
    QTest::newRow("no extension") << "list" << false;
    // A path shorter than three characters must be answered as well, without looking before its
    // start.
    QTest::newRow("two characters") << "ls" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPlaylistFormats::formatChoice()
{
    QFETCH(QString, path);
    QFETCH(bool, isPls);
    QCOMPARE(PlaylistFormat::isPlsPath(path), isPls);
    // dynamic_cast on a pointer gives null for the wrong class. Checking both classes shows that
    // the path leads to the expected format and agrees with isPlsPath.
    const PlaylistFormat &format = PlaylistFormat::forPath(path);
    QCOMPARE(dynamic_cast<const PlsFormat *>(&format) != nullptr, isPls);
    QCOMPARE(dynamic_cast<const PlainListFormat *>(&format) != nullptr, !isPls);
}

void TestPlaylistFormats::readFailureKeepsTheEntriesBefore()
{
    {
        // "unfinish" has no line end when the error comes. It may be half a name, so it is not
        // given out as an entry, though at a normal end of file it would be.
        BreakingDevice device("a\r\nb\r\nunfinish");
        PlaylistEntryStrings entries;
        const PlaylistReadResult result = plainList.read(device, entries);
        QCOMPARE(result.outcome, PlaylistReadResult::Failed);
        // The reason is the error string of the device, passed on unchanged.
        QCOMPARE(result.reason, QString("Input/output error"));
        QCOMPARE(entries.entries, (QStringList{"a", "b"}));
    }
    {
        BreakingDevice device("[playlist]\r\nFile1=a\r\nFile2=b\r\nFile3=unfinish");
        PlaylistEntryStrings entries;
        // A result used as a bool is false for a failed reading, here for the pls format.
        QVERIFY(!pls.read(device, entries));
        QCOMPARE(entries.entries, (QStringList{"a", "b"}));
    }
}

void TestPlaylistFormats::runningOutOfMemoryEndsTheReadingWithAReason()
{
    for (const PlaylistFormat *format : {static_cast<const PlaylistFormat *>(&plainList), static_cast<const PlaylistFormat *>(&pls)}) {
        QBuffer device;
        // The lines suit both formats: the plain list takes "File1=a" whole and the pls one takes
        // "a". Each gives four entries, and only their number is compared.
        device.setData("File1=a\r\nFile2=b\r\nFile3=c\r\nFile4=d\r\n");
        device.open(QIODevice::ReadOnly);
        FillingSink entries(2);
        const PlaylistReadResult result = format->read(device, entries);
        // The exception from the sink must not leave read. It ends the reading as a failure, and
        // the entries handed over before it stay.
        QCOMPARE(result.outcome, PlaylistReadResult::Failed);
        QCOMPARE(result.reason, QString("Not enough memory"));
        QCOMPARE(entries.entries.size(), 2);
    }
}

void TestPlaylistFormats::progressIsToldAndCanStopTheReading()
{
    const QByteArray content = write(plainList, numbered(20000, "/home/user/Music/%1.mp3"));
    struct Told {
        qint64 read;
        qint64 total;
        // How many entries the sink held at the moment of the call.
        qsizetype entries;
    };

    // Told now and then, never more often than every few thousand lines,
    // with the bytes read so far out of the whole.
    {
        QBuffer device;
        device.setData(content);
        device.open(QIODevice::ReadOnly);
        PlaylistEntryStrings entries;
        QList<Told> told;
        // The callback looks into the sink while the reading is going on, so it sees the entries
        // given up to then. Returning true lets the reading go on.
        const PlaylistReadResult result = plainList.read(device, entries, [&](qint64 read, qint64 total) {
            told.append({read, total, entries.entries.size()});
            return true;
        });
        QVERIFY(result.finished());
        QCOMPARE(entries.entries.size(), 20000);
        QVERIFY(told.size() >= 2);
        // At one call for every kProgressLines lines at the most, 20000 lines allow no more calls
        // than this quotient.
        QVERIFY(told.size() <= 20000 / PlaylistLineReader::kProgressLines);
        qsizetype entriesBefore = 0;
        qint64 readBefore = 0;
        for (const Told &t : told) {
            QCOMPARE(t.total, content.size());
            // The position must grow from call to call; as readBefore starts at 0, a first call
            // with 0 bytes read would fail too.
            QVERIFY(t.read > readBefore && t.read <= content.size());
            // In a plain list without #EXTM3U each line is an entry, so the entries added between
            // two calls count the lines between them.
            QVERIFY(t.entries - entriesBefore >= PlaylistLineReader::kProgressLines);
            entriesBefore = t.entries;
            readBefore = t.read;
        }
    }
    // Returning false stops the reading there: no entry follows, and the
    // reading says it stopped, not that it failed.
    {
        QBuffer device;
        device.setData(content);
        device.open(QIODevice::ReadOnly);
        PlaylistEntryStrings entries;
        // Starts at -1, so the check for more than 0 also shows that the callback was called at
        // all.
        qsizetype entriesWhenStopped = -1;
        const PlaylistReadResult result = plainList.read(device, entries, [&](qint64, qint64) {
            entriesWhenStopped = entries.entries.size();
            return false;
        });
        QCOMPARE(result.outcome, PlaylistReadResult::Stopped);
        QVERIFY(result.reason.isEmpty());
        QVERIFY(entriesWhenStopped > 0);
        QCOMPARE(entries.entries.size(), entriesWhenStopped);
        // The entries are numbered from 0, so the last of n entries carries n - 1.
        QCOMPARE(entries.entries.constLast(), QString("/home/user/Music/%1.mp3").arg(entriesWhenStopped - 1));
    }
    // Few very long lines are told by their bytes, and a device that does
    // not know its size says so.
    {
        // Two lines are far too few for progress by lines, so these calls come from the bytes
        // read. Neither line has a File key, which shows that progress does not depend on entries.
        const QByteArray longLines = QByteArray(5 * 1024 * 1024, 'x') + "\r\n" + QByteArray(5 * 1024 * 1024, 'y');
        // This device is sequential and has no size to tell, so the total is expected to be -1.
        TricklingDevice device(longLines, 1024 * 1024);
        PlaylistEntryStrings entries;
        QList<Told> told;
        QVERIFY(pls.read(device, entries, [&](qint64 read, qint64 total) {
            told.append({read, total, 0});
            return true;
        }));
        // The number of calls rests on the 10 MiB of content and on the reader's step in bytes;
        // whoever changes kProgressBytes has to look at it again.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.at(0).total, -1);
        QVERIFY(told.at(0).read >= PlaylistLineReader::kProgressBytes);
    }
}

void TestPlaylistFormats::writeFailureIsReported()
{
    // Enough bytes that the writer hands them over in more than one piece.
    const PlaylistEntryStrings source(numbered(60000, "/home/user/Music/%1.mp3"));
    for (const PlaylistFormat *format : {static_cast<const PlaylistFormat *>(&plainList), static_cast<const PlaylistFormat *>(&pls)}) {
        QByteArray whole;
        {
            // The complete output is made first, as the measure for the room on the device and for
            // the bytes it took. The inner block ends the buffer's life before whole is used.
            QBuffer buffer(&whole);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(format->write(buffer, source));
        }
        // The device is full at once, and only at the very end, after it
        // took a first piece.
        for (const qint64 room : {qint64(0), whole.size() - 1}) {
            // With one byte less than the whole, the pieces before the last fit and the last is
            // refused.
            FillingDevice device(room);
            QVERIFY2(!format->write(device, source), qPrintable(QString::number(room)));
            // What the device took must be the beginning of the right output, with nothing left
            // out or out of order.
            QVERIFY(whole.startsWith(device.written));
            // With room for all but one byte, at least one piece must have been taken. If the
            // writer gave everything in one piece the device would refuse it and hold nothing,
            // which is why the list is so long.
            QCOMPARE(device.written.isEmpty(), room == 0);
        }
    }
}

void TestPlaylistFormats::longLinesAndManyEntries()
{
    // A line far longer than 32767 characters whose first "=" lies beyond
    // that position is read whole, like any other.
    QByteArray longLine = "File1" + QByteArray(40000, 'x') + "=" + QByteArray(1024 * 1024, 'y');
    // The key is 40005 characters long and still counts, because it begins with "File"; the entry
    // is the 1 MiB after the equals sign.
    QStringList entries = read(pls, longLine);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first(), QString(1024 * 1024, QLatin1Char('y')));

    // The plain list does not cut at the equals sign, so each entry has the full 1088582
    // characters. The second one shows that reading goes on properly after such a line.
    entries = read(plainList, longLine + "\r\n" + longLine);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).size(), longLine.size());

    // Several megabytes without a line end: one entry, nothing lost.
    const QByteArray noLineEnd(8 * 1024 * 1024, 'z');
    // No line end ever comes, so the reader has to gather all 8 MiB before it can give the one
    // entry at the end of the input.
    entries = read(plainList, noLineEnd);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().size(), noLineEnd.size());

    // The count line follows the real number of entries.
    const QByteArray written = write(pls, numbered(40000, "%1"));
    // File numbers start at 1 and the texts at 0, so the last line pairs 40000 with 39999. The
    // count has to follow directly after it.
    QVERIFY(written.contains("\r\nFile40000=39999\r\nNumberOfEntries= 40000 \r\n"));
}

// Makes a main function with a QCoreApplication and no GUI. The moc file is included below because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPlaylistFormats)
#include "test_playlist_formats.moc"
