/*
 * Tests how the bytes of a line become text and how text becomes bytes again, for systems whose
 * code page is UTF-8. The rows expect a line of valid UTF-8 to be decoded as such and a line with
 * one bad byte to be read wholly as Windows-1252. In the other direction, half a surrogate pair
 * comes out as a question mark. Each data function fills a table whose rows the test of the same
 * name fetches one by one.
 */
#include "formats/AnsiCodePage.h"
#include "formats/Windows1252.h"
#include "support/CodePageText.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// N counts the literal's closing NUL, so one is taken off. The explicit length keeps NULs inside
// the text: bytes("a\0b") gives three bytes, where a plain char pointer would stop after the
// first.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

QByteArray encoded(const QString &text)
{
    AnsiCodePage codePage;
    // The "<" already in the buffer shows that encoding adds to what is there and does not
    // overwrite it.
    QByteArray out = "<";
    appendEncoded(codePage, text, out);
    return out;
}

} // namespace

class TestAnsiCodePage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windows1252DecodesEveryByte();
    void decode_data();
    void decode();
    void decodeAtEveryPlaceOfALine_data();
    void decodeAtEveryPlaceOfALine();
    void encode_data();
    void encode();
    void decodedTextEncodesBackToValidText();
};

void TestAnsiCodePage::initTestCase()
{
#ifdef Q_OS_WIN
    // A skip in initTestCase makes QTest skip all the other test functions of the class too.
    QSKIP("These cases are for systems whose code page is UTF-8; Windows uses its ANSI code page.");
#endif
}

void TestAnsiCodePage::windows1252DecodesEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = windows1252Text(all);
    QCOMPARE(text.size(), 256);
    // Between 0x80 and 0x9F Windows-1252 differs from Latin-1; elsewhere a byte is its own code
    // point. The index is the byte less 0x80: byte 0x99 is entry 25, U+2122. Five entries, such as
    // 0x81, keep the byte's own number.
    const char16_t expected80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int b = 0; b < 256; ++b) {
        const char16_t want = (b >= 0x80 && b <= 0x9F) ? expected80to9F[b - 0x80] : char16_t(b);
        QVERIFY2(text.at(b).unicode() == want, qPrintable(QString::number(b, 16)));
    }
}

void TestAnsiCodePage::decode_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << bytes("/home/user/a b.mp3") << u"/home/user/a b.mp3"_s;
    QTest::newRow("UTF-8") << bytes("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5") << u"Caf\u00E9 \u20AC \U0001F3B5"_s;
    // The length of 3 is needed because fromUtf16 without one stops at the first NUL.
    QTest::newRow("NUL") << bytes("a\0b") << QString::fromUtf16(u"a\0b", 3);
    QTest::newRow("replacement character itself") << bytes("a\xEF\xBF\xBD") << u"a\uFFFD"_s;
    // The literal is split because a hex escape takes all hex digits that follow: "\xBFa" would be
    // one escape.
    QTest::newRow("byte-order mark is kept") << bytes("\xEF\xBB\xBF" "a") << u"\uFEFFa"_s;
    QTest::newRow("Windows-1252 letters") << bytes("Caf\xE9 \x80 \x93x\x94") << u"Caf\u00E9 \u20AC \u201Cx\u201D"_s;
    QTest::newRow("cut-off UTF-8 sequence") << bytes("a\xC3") << u"a\u00C3"_s;
    // C0 AF would spell "/" in two bytes, which UTF-8 forbids, so both bytes are read as
    // Windows-1252.
    QTest::newRow("overlong UTF-8") << bytes("\xC0\xAF") << u"\u00C0\u00AF"_s;
    // These bytes would give U+D800, half a pair. The last one, 0x80, turns into U+20AC, which
    // tells Windows-1252 from Latin-1 here.
    QTest::newRow("encoded surrogate") << bytes("\xED\xA0\x80") << u"\u00ED\u00A0\u20AC"_s;
    // The reading is chosen for the whole line: the bad E9 at the end also turns the valid C3 A9
    // before it into two letters.
    QTest::newRow("valid UTF-8 beside a bad byte")
        << bytes("\xC3\xA9\xE9") << u"\u00C3\u00A9\u00E9"_s;
}

void TestAnsiCodePage::decode()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    AnsiCodePage codePage;
    QCOMPARE(decodedLine(codePage, line), text);
    // The decoder keeps no state from one line to the next.
    QCOMPARE(decodedLine(codePage, bytes("\xE9")), u"\u00E9"_s);
    QCOMPARE(decodedLine(codePage, line), text);
}

void TestAnsiCodePage::decodeAtEveryPlaceOfALine_data()
{
    // One character's bytes, put at every place of ASCII lines of every
    // length around the eight and sixteen bytes the decoder takes at once.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("Latin-1 letter") << bytes("\xC3\xA9") << u"\u00E9"_s;
    // As UTF-8 this is the control character U+0080; a lone byte 0x80 would be U+20AC instead.
    QTest::newRow("first Latin-1 sign") << bytes("\xC2\x80") << u"\u0080"_s;
    QTest::newRow("beyond Latin-1") << bytes("\xE2\x82\xAC") << u"\u20AC"_s;
    QTest::newRow("Windows-1252 byte") << bytes("\xE9") << u"\u00E9"_s;
    QTest::newRow("lead byte with ASCII after it") << bytes("\xC3" "A") << u"\u00C3A"_s;
    QTest::newRow("continuation byte alone") << bytes("\xA9") << u"\u00A9"_s;
}

void TestAnsiCodePage::decodeAtEveryPlaceOfALine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    AnsiCodePage codePage;
    // At 59 characters this is longer than the 40 used below, so left and mid can supply the full
    // length each time.
    const QByteArray ascii = "/home/listener/Music/a long folder name/of many letters.mp3";
    for (int length = 0; length <= 40; ++length) {
        for (int at = 0; at <= length; ++at) {
            // With length 3 and at 1 the line is "/", the row's bytes, then "ho".
            const QByteArray line = ascii.left(at) + bytes + ascii.mid(at, length - at);
            const QString want = QString::fromLatin1(ascii.left(at)) + text + QString::fromLatin1(ascii.mid(at, length - at));
            QVERIFY2(decodedLine(codePage, line) == want, qPrintable(QStringLiteral("length %1 at %2").arg(length).arg(at)));
            // A Latin-1 letter in the same line as another one.
            const QByteArray twice = line + bytes;
            // Adding the bytes a second time leaves the line as valid or invalid as it was, so the
            // expected text is just extended.
            QVERIFY2(decodedLine(codePage, twice) == want + text, qPrintable(QStringLiteral("twice: length %1 at %2").arg(length).arg(at)));
            // Valid UTF-8 is written back as it was read, from Latin-1 and
            // from UTF-16 alike.
            if (!line.isValidUtf8())
                continue;
            // encode writes through a bare pointer, so the buffer must first have the largest size
            // the text can need. The returned pointer is the end of the output, and its distance
            // from the start is the real length.
            QByteArray out(AnsiCodePage::maxEncodedSize(want.size()), Qt::Uninitialized);
            out.truncate(codePage.encode(QStringView(want), out.data()) - out.data());
            QCOMPARE(out, line);
            // toLatin1 loses characters beyond Latin-1. Only texts that survive the way there and
            // back are tried as Latin-1, which leaves out the U+20AC row.
            const QByteArray latin1 = want.toLatin1();
            if (QString::fromLatin1(latin1) == want) {
                QByteArray fromLatin1(AnsiCodePage::maxEncodedSize(want.size()), Qt::Uninitialized);
                fromLatin1.truncate(codePage.encode(QLatin1String(latin1), fromLatin1.data()) - fromLatin1.data());
                QCOMPARE(fromLatin1, line);
            }
        }
    }
}

void TestAnsiCodePage::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray("<");
    QTest::newRow("ASCII") << u"C:\\a=b.mp3"_s << QByteArray("<C:\\a=b.mp3");
    QTest::newRow("UTF-8") << u"\u00E9\u20AC\U0001F3B5"_s << bytes("<\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5");
    QTest::newRow("ASCII runs around other characters")
        << u"abcdefg\u00E9hijklmn\u20ACopq\U0001F3B5rstuvwxyz"_s
        << bytes("<abcdefg\xC3\xA9hijklmn\xE2\x82\xACopq\xF0\x9F\x8E\xB5rstuvwxyz");
    // The high surrogate is character 3 and the low one character 4, so the pair straddles the
    // border between two groups of four.
    QTest::newRow("pair across four-character groups") << u"abc\U0001F3B5d"_s << bytes("<abc\xF0\x9F\x8E\xB5" "d");
    // U+07FF is the last character of two bytes, U+0800 the first of three, U+FFFF the last of
    // three and U+10FFFF the last of four.
    QTest::newRow("highest characters") << u"\u07FF\u0800\uFFFF\U0010FFFF"_s
                                        << bytes("<\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF");
    QTest::newRow("byte-order mark character") << u"\uFEFFa"_s << bytes("<\xEF\xBB\xBF" "a");
    QTest::newRow("lone high surrogate") << QString::fromUtf16(u"a\xD800" u"b", 3) << QByteArray("<a?b");
    QTest::newRow("lone surrogate between ASCII runs")
        << QString::fromUtf16(u"abcdefgh\xD800" u"ijklmnop", 17) << QByteArray("<abcdefgh?ijklmnop");
    QTest::newRow("high surrogate at the very end") << QString::fromUtf16(u"abcd\xD83C", 5) << QByteArray("<abcd?");
    QTest::newRow("lone low surrogate at the end") << QString::fromUtf16(u"a\xDC00", 2) << QByteArray("<a?");
    // A low surrogate before a high one is no pair, so each becomes its own question mark.
    QTest::newRow("swapped pair") << QString::fromUtf16(u"\xDC00\xD800" u"\u00E9", 3) << bytes("<??\xC3\xA9");
}

void TestAnsiCodePage::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encoded(text), bytes);
}

void TestAnsiCodePage::decodedTextEncodesBackToValidText()
{
    // A Windows-1252 playlist read here is saved as text of this system that
    // reads back to the same entries.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    AnsiCodePage codePage;
    // Taken together these bytes are not valid UTF-8, so the line is read as Windows-1252.
    const QString text = decodedLine(codePage, all);
    QByteArray out;
    appendEncoded(codePage, text, out);
    QCOMPARE(decodedLine(codePage, out), text);
    QCOMPARE(out, text.toUtf8());
}

QTEST_GUILESS_MAIN(TestAnsiCodePage)
#include "test_ansi_code_page.moc"
