#include "formats/AnsiCodePage.h"
#include "formats/EntryText.h"

#include <QStringDecoder>
#include <QTest>

// Text kept as UTF-8 must read exactly as the decoder the readers used
// before gives it, and behave as the same text in the other forms does.

namespace {

// How the readers decode a line of valid UTF-8: each line on its own, a
// byte-order mark at its start kept as the character it is.
QString decodedByQt(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

class TestEntryText : public QObject {
    Q_OBJECT

private slots:
    void utf8ActsAsItsText_data();
    void utf8ActsAsItsText();
    void everyCharacterDecodesAsQtDecodesIt();
    void utf8IsWrittenAsItIs();
};

void TestEntryText::utf8ActsAsItsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("two-byte characters") << QByteArray("/m/Bj\xC3\xB6rk/caf\xC3\xA9.mp3");
    QTest::newRow("three-byte characters") << QByteArray("/m/a \xE2\x80\x93 b/\xE6\x97\xA5\xE6\x9C\xAC.ogg");
    QTest::newRow("beyond U+FFFF") << QByteArray("\xF0\x9F\x8E\xB5/x/\xF0\x9F\x8E\xB6\xC3\xA9.mp3");
    QTest::newRow("byte-order mark at the start") << QByteArray("\xEF\xBB\xBF/m/\xC3\xA9");
    QTest::newRow("noncharacters") << QByteArray("\xEF\xBF\xBE/\xEF\xBF\xBF/\xF4\x8F\xBF\xBF");
    QTest::newRow("NUL and controls") << QByteArray("a\0\x01\xC2\x80\xC2\x9F z", 10);
    QTest::newRow("one character") << QByteArray("\xC3\xBF");
}

void TestEntryText::utf8ActsAsItsText()
{
    QFETCH(QByteArray, bytes);
    const QString expected = decodedByQt(bytes);
    const EntryText text = EntryText::utf8(bytes);
    QVERIFY(text.isUtf8());
    QCOMPARE(text.size(), expected.size());
    QCOMPARE(text.byteSize(), bytes.size());
    QCOMPARE(text.toString(), expected);
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(text.at(i), expected.at(i));

    // Cut at every place that is not inside a character.
    for (qsizetype pos = 0; pos <= expected.size(); ++pos) {
        if (pos < expected.size() && expected.at(pos).isLowSurrogate())
            continue;
        QCOMPARE(text.sliced(pos).toString(), expected.sliced(pos));
        QCOMPARE(text.sliced(pos).size(), expected.size() - pos);
        QCOMPARE(text.first(pos).toString(), expected.first(pos));
        QCOMPARE(text.first(pos).size(), pos);
    }
    for (const QChar c : expected)
        QCOMPARE(text.indexOf(c), expected.indexOf(c));
    QCOMPARE(text.indexOf(QLatin1Char('#')), -1);
    QCOMPARE(text.indexOf(QChar(0x263A)), -1);

    // Equal to the same text in every form, and to nothing else.
    QVERIFY(text == EntryText(expected));
    QVERIFY(EntryText(expected) == text);
    QVERIFY(text == EntryText::utf8(bytes));
    const QByteArray latin1 = expected.toLatin1();
    if (QString::fromLatin1(latin1) == expected)
        QVERIFY(text == EntryText(QLatin1String(latin1)));
    QString other = expected;
    other[other.size() - 1] = QChar(other.back().unicode() ^ 1);
    QVERIFY(text != EntryText(other));
    QVERIFY(EntryText(other) != text);
    QVERIFY(text != EntryText::utf8(other.toUtf8()));
    QVERIFY(text != EntryText(expected.first(expected.size() - 1)));
}

void TestEntryText::everyCharacterDecodesAsQtDecodesIt()
{
    // Every character beyond ASCII, each between two ASCII ones, in one
    // text; then a text of only the characters of each length.
    QString all;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        all += QChar(u'a' + c % 26);
        all += QString::fromUcs4(&c, 1);
    }
    const QByteArray bytes = all.toUtf8();
    QVERIFY(QByteArrayView(bytes).isValidUtf8());
    const QString expected = decodedByQt(bytes);
    QCOMPARE(expected, all);
    QCOMPARE(EntryText::utf16Size(bytes), expected.size());
    QString decoded(expected.size(), Qt::Uninitialized);
    char16_t *const end = EntryText::decodeUtf8(bytes, reinterpret_cast<char16_t *>(decoded.data()));
    QCOMPARE(end - reinterpret_cast<const char16_t *>(decoded.utf16()), expected.size());
    QCOMPARE(decoded, expected);
}

void TestEntryText::utf8IsWrittenAsItIs()
{
    // Where the code page is UTF-8 the bytes are copied; elsewhere the text
    // is written as its decoding is.
    const QByteArray bytes("/m/Bj\xC3\xB6rk \xE2\x80\x93 \xF0\x9F\x8E\xB5.mp3");
    const EntryText text = EntryText::utf8(bytes);
    AnsiCodePage codePage;
    QByteArray out(AnsiCodePage::maxEncodedSize(text.size()), '\0');
    const char *end = codePage.encode(text, out.data());
    out.truncate(end - out.data());
    QByteArray viaDecoding(AnsiCodePage::maxEncodedSize(text.size()), '\0');
    const QString decoded = text.toString();
    viaDecoding.truncate(codePage.encode(QStringView(decoded), viaDecoding.data()) - viaDecoding.data());
    QCOMPARE(out, viaDecoding);
    if (codePage.isUtf8())
        QCOMPARE(out, bytes);
}

QTEST_APPLESS_MAIN(TestEntryText)
#include "test_entry_text.moc"
