#include "formats/PlaylistLineScanner.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using Method = PlaylistLineScanner::Method;

namespace {

template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

// Every method this processor runs, the scalar one first.
std::vector<Method> supportedMethods()
{
    std::vector<Method> methods;
    for (const Method method : {Method::Scalar, Method::Sse2, Method::Avx2}) {
        if (PlaylistLineScanner::isSupported(method))
            methods.push_back(method);
    }
    return methods;
}

const char *nameOf(Method method)
{
    switch (method) {
    case Method::Scalar:
        return "scalar";
    case Method::Sse2:
        return "SSE2";
    case Method::Avx2:
        return "AVX2";
    }
    return "?";
}

char letterOf(LineBytes kind)
{
    switch (kind) {
    case LineBytes::Ascii:
        return 'A';
    case LineBytes::Utf8:
        return 'U';
    case LineBytes::Other:
        return 'X';
    }
    return '?';
}

struct FoundLine {
    qsizetype start;
    qsizetype size;
    LineBytes kind;

    bool operator==(const FoundLine &other) const
    {
        return start == other.start && size == other.size && kind == other.kind;
    }
    QByteArray toByteArray() const
    {
        return QByteArray::number(start) + '+' + QByteArray::number(size) + ':' + letterOf(kind);
    }
};

std::vector<FoundLine> scanned(Method method, QByteArrayView buffer)
{
    std::vector<FoundLine> found;
    PlaylistLineScanner(method).scan(buffer, [&](qsizetype start, qsizetype size, LineBytes kind) {
        found.push_back({start, size, kind});
    });
    return found;
}

// Each method finds what the scalar one does in buffer. A difference is
// shown as the first line found differently, as "start+size:kind", with
// the bytes there.
void compareMethods(QByteArrayView buffer, const char *where)
{
    const std::vector<FoundLine> expected = scanned(Method::Scalar, buffer);
    for (const Method method : supportedMethods()) {
        const std::vector<FoundLine> found = scanned(method, buffer);
        if (found == expected)
            continue;
        size_t line = 0;
        while (line < found.size() && line < expected.size() && found[line] == expected[line])
            ++line;
        auto at = [line](const std::vector<FoundLine> &lines) {
            return line < lines.size() ? lines[line].toByteArray() : QByteArray("no line");
        };
        const qsizetype start = line < expected.size() ? expected[line].start : found[line].start;
        const QByteArrayView near = buffer.sliced(start).first(std::min<qsizetype>(16, buffer.size() - start));
        qWarning("%s: %s differs from scalar at line %zu of %lld bytes, near %s", where, nameOf(method), line,
                 qlonglong(buffer.size()), near.toByteArray().toHex(' ').constData());
        QCOMPARE(at(found), at(expected));
    }
}

} // namespace

class TestPlaylistLineScanner : public QObject {
    Q_OBJECT

private slots:
    void fastestMethodIsSupported();
    void linesAndKinds_data();
    void linesAndKinds();
    void lineEndAtEveryOffset_data();
    void lineEndAtEveryOffset();
    void everyBufferLengthAroundWords();
    void everyShortSequence();
    void utf8RuleIsTheReaders();
    void randomBuffers();
};

void TestPlaylistLineScanner::fastestMethodIsSupported()
{
    QVERIFY(PlaylistLineScanner::isSupported(PlaylistLineScanner::fastestMethod()));
    QCOMPARE(PlaylistLineScanner().method(), PlaylistLineScanner::fastestMethod());
#if defined(__x86_64__)
    QVERIFY(PlaylistLineScanner::isSupported(Method::Sse2));
    QVERIFY(PlaylistLineScanner::fastestMethod() != Method::Scalar);
#endif
}

// The lines of each buffer, each as its bytes and the letter of its kind
// (A ASCII, U UTF-8, X neither), by every method.
void TestPlaylistLineScanner::linesAndKinds_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("kinds");

    QTest::newRow("empty") << QByteArray() << QByteArrayList() << QByteArray();
    QTest::newRow("one line without end") << bytes("a") << QByteArrayList{"a"} << QByteArray("A");
    QTest::newRow("LF alone") << bytes("\n") << QByteArrayList{""} << QByteArray("A");
    QTest::newRow("CR alone") << bytes("\r") << QByteArrayList{""} << QByteArray("A");
    QTest::newRow("CR LF is one end") << bytes("\r\n") << QByteArrayList{""} << QByteArray("A");
    QTest::newRow("LF CR is two") << bytes("\n\r") << QByteArrayList{"", ""} << QByteArray("AA");
    QTest::newRow("CR CR LF") << bytes("\r\r\n") << QByteArrayList{"", ""} << QByteArray("AA");
    QTest::newRow("CR LF LF") << bytes("a\r\n\nb") << QByteArrayList{"a", "", "b"} << QByteArray("AAA");
    QTest::newRow("end at the end adds no line") << bytes("a\r\nb\r\n") << QByteArrayList{"a", "b"} << QByteArray("AA");
    QTest::newRow("mixed ends") << bytes("a\rb\nc\r\nd") << QByteArrayList{"a", "b", "c", "d"} << QByteArray("AAAA");
    QTest::newRow("NUL bytes") << bytes("a\0b\n\0") << QByteArrayList{bytes("a\0b"), bytes("\0")} << QByteArray("AA");
    QTest::newRow("two-byte") << bytes("caf\xC3\xA9") << QByteArrayList{"caf\xC3\xA9"} << QByteArray("U");
    QTest::newRow("three- and four-byte") << bytes("\xE2\x82\xAC\n\xF0\x9F\x8E\xB5")
                                          << QByteArrayList{"\xE2\x82\xAC", "\xF0\x9F\x8E\xB5"} << QByteArray("UU");
    QTest::newRow("kind is per line") << bytes("a\n\xC3\xA9\n\xE9\nb")
                                      << QByteArrayList{"a", "\xC3\xA9", "\xE9", "b"} << QByteArray("AUXA");
    QTest::newRow("Windows-1252") << bytes("Caf\xE9") << QByteArrayList{"Caf\xE9"} << QByteArray("X");
    QTest::newRow("lone continuation byte") << bytes("\x80") << QByteArrayList{"\x80"} << QByteArray("X");
    QTest::newRow("overlong two-byte") << bytes("\xC0\xAF") << QByteArrayList{"\xC0\xAF"} << QByteArray("X");
    QTest::newRow("overlong C1") << bytes("\xC1\xBF") << QByteArrayList{"\xC1\xBF"} << QByteArray("X");
    QTest::newRow("overlong three-byte") << bytes("\xE0\x80\xAF") << QByteArrayList{"\xE0\x80\xAF"} << QByteArray("X");
    QTest::newRow("shortest three-byte") << bytes("\xE0\xA0\x80") << QByteArrayList{"\xE0\xA0\x80"} << QByteArray("U");
    QTest::newRow("overlong four-byte") << bytes("\xF0\x8F\xBF\xBF") << QByteArrayList{"\xF0\x8F\xBF\xBF"}
                                        << QByteArray("X");
    QTest::newRow("encoded surrogate") << bytes("\xED\xA0\x80") << QByteArrayList{"\xED\xA0\x80"} << QByteArray("X");
    QTest::newRow("last before surrogates") << bytes("\xED\x9F\xBF") << QByteArrayList{"\xED\x9F\xBF"}
                                            << QByteArray("U");
    QTest::newRow("U+10FFFF") << bytes("\xF4\x8F\xBF\xBF") << QByteArrayList{"\xF4\x8F\xBF\xBF"} << QByteArray("U");
    QTest::newRow("beyond U+10FFFF") << bytes("\xF4\x90\x80\x80") << QByteArrayList{"\xF4\x90\x80\x80"}
                                     << QByteArray("X");
    QTest::newRow("F5 lead") << bytes("\xF5\x80\x80\x80") << QByteArrayList{"\xF5\x80\x80\x80"} << QByteArray("X");
    QTest::newRow("noncharacter") << bytes("\xEF\xBF\xBE") << QByteArrayList{"\xEF\xBF\xBE"} << QByteArray("U");
    QTest::newRow("byte-order mark is text") << bytes("\xEF\xBB\xBF" "a") << QByteArrayList{"\xEF\xBB\xBF" "a"}
                                             << QByteArray("U");
    QTest::newRow("cut short by the buffer end") << bytes("a\xE2\x82") << QByteArrayList{"a\xE2\x82"}
                                                 << QByteArray("X");
    QTest::newRow("four-byte cut short") << bytes("\xF0\x9F\x8E") << QByteArrayList{"\xF0\x9F\x8E"} << QByteArray("X");
    QTest::newRow("cut short by a line end") << bytes("\xC3\n\xA9") << QByteArrayList{"\xC3", "\xA9"}
                                             << QByteArray("XX");
    QTest::newRow("CR inside a sequence") << bytes("\xE2\x82\r\xAC") << QByteArrayList{"\xE2\x82", "\xAC"}
                                          << QByteArray("XX");
}

void TestPlaylistLineScanner::linesAndKinds()
{
    QFETCH(QByteArray, buffer);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, kinds);

    // The last line of a buffer is decided apart from the others, so each
    // case is also tried with a line after it.
    const bool ended = buffer.endsWith('\r') || buffer.endsWith('\n') || buffer.isEmpty();
    const QByteArray followed = buffer + (ended ? "end" : "\nend");
    for (const Method method : supportedMethods()) {
        for (const bool withLineAfter : {false, true}) {
            const QByteArray scanned = withLineAfter ? followed : buffer;
            QByteArrayList foundLines;
            QByteArray foundKinds;
            PlaylistLineScanner(method).scan(scanned, [&](qsizetype start, qsizetype size, LineBytes kind) {
                foundLines << scanned.sliced(start, size);
                foundKinds += letterOf(kind);
            });
            QVERIFY2(foundLines == (withLineAfter ? lines + QByteArrayList{"end"} : lines), nameOf(method));
            QCOMPARE(foundKinds, withLineAfter ? kinds + 'A' : kinds);
        }
    }
}

// A line end of each kind at every offset of a buffer that spans several
// stretches, so at every place within and across the vectors' 16, 32 and
// 64 bytes and the stretches' ends, in ASCII and in text with characters
// of two to four bytes (valid or cut short) close by; and characters with
// a line end after them at every offset in ASCII.
void TestPlaylistLineScanner::lineEndAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<QByteArray>("filler");

    const QByteArray fillers[] = {
        "abcdefghij",
        "ab\xC3\xA9" "cd\xE2\x82\xAC" "ef\xF0\x9F\x8E\xB5",
        "abc\xE9" "defg",
        "ab\xE2\x82" "cdefgh\xF0\x9F",
    };
    const char *const fillerNames[] = {"ASCII", "UTF-8", "Windows-1252", "cut-short UTF-8"};
    const QByteArray lineEnds[] = {"\n", "\r", "\r\n", "\n\r", "\r\r", "\n\n"};
    const char *const lineEndNames[] = {"LF", "CR", "CR LF", "LF CR", "CR CR", "LF LF"};
    for (int e = 0; e < 6; ++e) {
        for (int f = 0; f < 4; ++f)
            QTest::addRow("%s in %s", lineEndNames[e], fillerNames[f]) << lineEnds[e] << fillers[f];
    }
    // A character, or the start of one, just before the line end, among
    // ASCII only: the one place a broken sequence shows is the line end.
    QTest::newRow("two-byte lead, LF") << bytes("\xC3\n") << fillers[0];
    QTest::newRow("three-byte cut short, CR LF") << bytes("\xE2\x82\r\n") << fillers[0];
    QTest::newRow("four-byte cut short, CR") << bytes("\xF0\x9F\x8E\r") << fillers[0];
    QTest::newRow("two-byte, LF") << bytes("\xC3\xA9\n") << fillers[0];
    QTest::newRow("four-byte, LF") << bytes("\xF0\x9F\x8E\xB5\n") << fillers[0];
    QTest::newRow("continuation after the line end") << bytes("\xE2\n\x82\xAC") << fillers[0];
}

void TestPlaylistLineScanner::lineEndAtEveryOffset()
{
    QFETCH(QByteArray, inserted);
    QFETCH(QByteArray, filler);

    constexpr qsizetype stretch = PlaylistLineScanner::kStretchBytes;
    const qsizetype size = 2 * stretch + 200;
    QByteArray text;
    while (text.size() < size)
        text += filler;
    text.truncate(size);

    std::vector<qsizetype> offsets;
    for (qsizetype offset = 0; offset < 200; ++offset)
        offsets.push_back(offset);
    for (const qsizetype around : {stretch, 2 * stretch, size}) {
        for (qsizetype offset = around - 70; offset < std::min(around + 70, size); ++offset)
            offsets.push_back(offset);
    }
    for (const qsizetype offset : offsets) {
        // The bytes once, and every 64 bytes from there on.
        QByteArray single = text;
        single.replace(offset, inserted.size(), inserted);
        single.truncate(size);
        compareMethods(single, "inserted once");
        QByteArray repeated = text;
        for (qsizetype at = offset; at < size; at += 64)
            repeated.replace(at, inserted.size(), inserted);
        repeated.truncate(size);
        compareMethods(repeated, "inserted every 64 bytes");
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("at offset %1").arg(offset)));
    }
}

// Buffers of every length up to three words ending in each way: the last
// word is padded, and what ends the buffer decides the last line.
void TestPlaylistLineScanner::everyBufferLengthAroundWords()
{
    const QByteArray endings[] = {"", "\r", "\n", "\r\n", "\xC3", "\xC3\xA9", "\xE9", "\r\xC3\xA9"};
    for (qsizetype length = 0; length <= 3 * 64 + 2; ++length) {
        for (const QByteArray &ending : endings) {
            if (ending.size() > length)
                continue;
            const QByteArray buffer = QByteArray(length - ending.size(), 'x') + ending;
            compareMethods(buffer, "buffer length");
            // The same bytes seen from every offset into a larger buffer, so
            // that no load depends on where the buffer lies.
            const QByteArray shifted = QByteArray(7, '\n') + buffer;
            for (qsizetype skip = 1; skip < 8; ++skip)
                compareMethods(QByteArrayView(shifted).sliced(skip), "shifted buffer");
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("length %1").arg(length)));
        }
    }
}

// Every sequence of two bytes, and every one of three or four that starts
// with a lead byte, with continuation and other bytes after it: each
// method decides them alike. The sequences stand in lines of their own,
// each after an ASCII line so that no line's end reaches into the next,
// and also run on into each other.
void TestPlaylistLineScanner::everyShortSequence()
{
    QByteArray lines;
    QByteArray runOn;
    for (int pair = 0; pair < 0x10000; ++pair) {
        const char two[] = {char(pair >> 8), char(pair)};
        lines += QByteArray("ab") + QByteArray(two, 2) + "\nxyz\n";
        runOn += QByteArray(two, 2);
    }
    const unsigned char thirds[] = {0x00, 0x0A, 0x0D, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int lead = 0xE0; lead <= 0xFF; ++lead) {
        for (int second = 0; second < 0x100; ++second) {
            for (const unsigned char third : thirds) {
                const char three[] = {char(lead), char(second), char(third)};
                lines += QByteArray(three, 3) + "\nxyz\n";
                if (lead >= 0xF0) {
                    for (const unsigned char fourth : {0x0A, 0x41, 0x80, 0xBF, 0xC0})
                        lines += QByteArray(three, 3) + char(fourth) + "\r\nxyz\r\n";
                }
            }
        }
    }
    compareMethods(lines, "short sequences");
    compareMethods(runOn, "short sequences run on");
}

// The vector methods' own UTF-8 check is the one the readers decide by.
void TestPlaylistLineScanner::utf8RuleIsTheReaders()
{
    auto same = [](const unsigned char *sequence, qsizetype size) {
        const bool ours = PlaylistLineScanner::isValidUtf8(sequence, size);
        const bool readers = QByteArrayView(sequence, size).isValidUtf8();
        if (ours != readers)
            qWarning("%s", QByteArray(reinterpret_cast<const char *>(sequence), size).toHex(' ').constData());
        return ours == readers;
    };
    unsigned char sequence[4];
    for (int first = 0; first < 0x100; ++first) {
        sequence[0] = first;
        QVERIFY(same(sequence, 1));
        for (int second = 0; second < 0x100; ++second) {
            sequence[1] = second;
            QVERIFY(same(sequence, 2));
            if (first < 0xC0)
                continue;
            for (int third = 0; third < 0x100; ++third) {
                sequence[2] = third;
                QVERIFY(same(sequence, 3));
                if (first < 0xF0 || (third & 0xC0) != 0x80)
                    continue;
                for (const unsigned char fourth : {0x00, 0x0A, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0xBF, 0xC0, 0xFF}) {
                    sequence[3] = fourth;
                    QVERIFY(same(sequence, 4));
                }
            }
        }
    }
}

// Buffers made mostly of the bytes playlists hold, with line ends, text
// beyond ASCII and broken sequences thrown in at random, of random lengths
// and at random places in memory.
void TestPlaylistLineScanner::randomBuffers()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const QByteArray pieces[] = {
        "/home/listener/Music/", "a", "Z", " ", "\r", "\n", "\r\n", "\n\r", bytes("\0"),
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5", "\xE9", "\xC3", "\xE2\x82", "\xF0\x9F\x8E", "\xED\xA0\x80",
        "\xC0\xAF", "\xF4\x90\x80\x80", "\xEF\xBB\xBF", "\x80", "\xFF",
    };
    constexpr int kPieces = int(std::size(pieces));
    for (int round = 0; round < 3000; ++round) {
        // Some buffers are ASCII but for a rare byte, as real lists are.
        const bool mostlyAscii = random.bounded(2) == 0;
        const int count = random.bounded(round % 10 == 0 ? 3000 : 200);
        QByteArray buffer(random.bounded(8), 'q');
        const qsizetype skip = buffer.size();
        for (int i = 0; i < count; ++i) {
            const int piece = mostlyAscii && random.bounded(20) != 0 ? random.bounded(9) : random.bounded(kPieces);
            buffer += pieces[piece];
            if (random.bounded(4) == 0)
                buffer += char(random.bounded(256));
        }
        compareMethods(QByteArrayView(buffer).sliced(skip), "random buffer");
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("seed %1, round %2").arg(seed).arg(round)));
    }
}

QTEST_GUILESS_MAIN(TestPlaylistLineScanner)
#include "test_playlist_line_scanner.moc"
