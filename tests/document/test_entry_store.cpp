// What the compact store under the entry list adds to its contract: texts
// of every length and character kept exactly wherever they fall in the
// store's memory, the compact form for Latin-1 texts, views that need no
// copy, and a randomized cross-check against a plain string list.

#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "formats/PlainListFormat.h"
#include "formats/PlsFormat.h"
#include "support/AllocationsMayFail.h"
#include "support/EntryListMarks.h"
#include "support/PipedBytes.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Characters at the edges of the forms the store keeps: ASCII, Latin-1,
// the first character beyond it, the Windows-1252 characters that lie
// beyond it, the byte-order mark, the last UTF-16 unit, halves of
// characters and a whole pair.
const QList<QString> kEdgeCharacters{
    QString(QChar(0)), u"A"_s, u"\u007F"_s, u"\u0080"_s, u"\u00E9"_s, u"\u00FF"_s, u"\u0100"_s,
    u"\u20AC"_s, u"\u2122"_s, u"\u0178"_s, u"\uFEFF"_s, u"\uFFFD"_s, u"\uFFFF"_s,
    QString(QChar(0xD800)), QString(QChar(0xDFFF)), u"\U0001F3B5"_s,
};

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// Fails with the first entry that differs from the expected list.
void verifySame(const EntryList &list, const QStringList &texts, const QList<bool> &marks)
{
    QCOMPARE(list.count(), int(texts.size()));
    QCOMPARE(list.rowCount(), int(texts.size()));
    int marked = 0;
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY2(list.text(i) == texts.at(i), qPrintable(QStringLiteral("entry %1").arg(i)));
        QVERIFY2(list.textView(i) == EntryText(texts.at(i)), qPrintable(QStringLiteral("view of entry %1").arg(i)));
        QCOMPARE(list.isMarked(i), marks.at(i));
        marked += marks.at(i);
    }
    QCOMPARE(list.markedCount(), marked);
}

const PlainListFormat plainList;
const PlsFormat pls;

// Reads the bytes into a fresh list, as opening a file does.
void readInto(EntryList &list, const PlaylistFormat &format, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(readPlaylistInto(list, buffer, format).finished());
}

// The texts of a reading that keeps no bytes of the file.
PlaylistEntryStrings readPiped(const PlaylistFormat &format, const QByteArray &bytes)
{
    PipedBytes device(bytes);
    PlaylistEntryStrings entries;
    format.read(device, entries);
    return entries;
}

bool liesIn(QByteArrayView bytes, EntryText text)
{
    const auto at = quintptr(text.data());
    return at >= quintptr(bytes.data()) && at + quintptr(text.byteSize()) <= quintptr(bytes.data() + bytes.size());
}

// A list as a writer sees it, but with the file's bytes hidden, so that
// the writer copies every text as it always did.
class CopiedSource : public EntryStoreSource {
public:
    using EntryStoreSource::EntryStoreSource;
    QByteArrayView fileBytes() const override { return {}; }
    int keptLineCount(int, bool, QByteArrayView) const override { return 0; }
};

QByteArray written(const PlaylistFormat &format, const PlaylistEntrySource &source)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!format.write(buffer, source))
        return "failed";
    return buffer.data();
}

} // namespace

class TestEntryStore : public QObject {
    Q_OBJECT

private slots:
    void textsOfEveryLengthAndEdgeCharacter();
    void latin1TextsAreKeptCompactWhateverTheirForm();
    void removingAnyEntryKeepsTheOthersWhole();
    void appendingAViewOfItsOwnEntry();
    void rebuildingThroughViewsKeepsTextsAndMarks();
    void randomizedAgainstAStringList();
    void reorderKeepsEveryText();
    void roomForAFileIsOnlyAHint_data();
    void roomForAFileIsOnlyAHint();
    void readEntriesLieInTheFileBytes_data();
    void readEntriesLieInTheFileBytes();
    void rebuildsMovePlacesAndShareTheBytes();
    void textsBeyondTheCompactPlace();
    void savingWritesWhatCopyingWrites_data();
    void savingWritesWhatCopyingWrites();
};

void TestEntryStore::textsOfEveryLengthAndEdgeCharacter()
{
    // Every length from 0 to 70, alone and with the character at the
    // start, inside and at the end, one after another in one list: the texts start at
    // every offset, odd and even, of the store's memory, and the memory
    // grows under them several times.
    EntryList list;
    QStringList texts;
    for (const QString &c : kEdgeCharacters) {
        for (int length = 0; length <= 70; ++length) {
            const QString fill(length, QLatin1Char('a'));
            const QString marked = c + fill.left(length / 2) + c + fill.mid(length / 2) + c;
            texts << fill << marked;
            list.append(fill);
            list.append(marked);
        }
    }
    verifySame(list, texts, QList<bool>(texts.size(), false));
    // The views give the same texts as the copies.
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(list.textView(i).toString(), texts.at(i));
    // Out of range, a view is empty.
    QVERIFY(list.textView(-1).isEmpty());
    QVERIFY(list.textView(list.count()).isEmpty());
}

void TestEntryStore::latin1TextsAreKeptCompactWhateverTheirForm()
{
    // A text whose characters all lie in Latin-1 is kept in one byte per
    // character, whichever form it came in; any other in UTF-16.
    EntryList list;
    const QString accented = u"/Music/Bj\u00F6rk/Caf\u00E9 \u00FF.mp3"_s;
    const QByteArray latin1 = accented.toLatin1();
    list.append(accented);
    list.append(EntryText(QLatin1String(latin1)));
    list.append(EntryText(QStringView(accented)));
    list.append(u"\u20AC"_s);
    list.append(QString());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list.text(i), accented);
        QVERIFY(list.textView(i).isLatin1());
    }
    QVERIFY(!list.textView(3).isLatin1());
    QCOMPARE(list.text(3), u"\u20AC"_s);
    QCOMPARE(list.text(4), QString(""));
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(list.textView(i).isLatin1(), fitsLatin1(list.text(i)));
}

void TestEntryStore::removingAnyEntryKeepsTheOthersWhole()
{
    // Narrow texts of odd and even byte lengths between UTF-16 ones:
    // removing any of them shifts what follows by an odd or even number of
    // bytes, and each UTF-16 text must stay whole and readable in place.
    const QStringList texts{"a", u"\u20AC"_s, "bc", u"\u0100x"_s, "", u"\uFFFF"_s, "def", u"\U0001F3B5"_s,
                            "g", u"\u00E9"_s, u"\u2122\u2122\u2122"_s, "hijk", u"\u0178"_s};
    for (int removed = 0; removed < texts.size(); ++removed) {
        EntryList list;
        QList<bool> marks;
        for (int i = 0; i < texts.size(); ++i) {
            list.append(texts.at(i));
            list.setMarked(i, i % 3 == 0);
            marks << (i % 3 == 0);
        }
        list.removeAt(removed);
        QStringList left = texts;
        left.removeAt(removed);
        marks.removeAt(removed);
        verifySame(list, left, marks);
        // Appending after a removal lands behind the others.
        list.append(u"\u0100end"_s);
        left << u"\u0100end"_s;
        marks << false;
        verifySame(list, left, marks);
    }
}

void TestEntryStore::appendingAViewOfItsOwnEntry()
{
    // A view into the list's own memory stays good while the list grows
    // to take its copy.
    EntryList list;
    list.append(u"x\u20ACy"_s);
    list.append(QStringLiteral("narrow"));
    for (int i = 0; i < 200; ++i)
        list.append(list.textView(i % 2));
    QCOMPARE(list.count(), 202);
    QCOMPARE(list.text(200), u"x\u20ACy"_s);
    QCOMPARE(list.text(201), QString("narrow"));
}

void TestEntryStore::rebuildingThroughViewsKeepsTextsAndMarks()
{
    // The way Remove, Up and Down rebuild the list: copy it with its marks
    // into a scratch list through views, empty it, and append back through
    // views of the scratch list.
    EntryList list;
    EntryList scratch;
    QStringList texts;
    for (int i = 0; i < 500; ++i) {
        const QString text = i % 7 == 0 ? u"/m\u00FAsica/\u65E5\u672C %1"_s.arg(i) : u"/music/%1.mp3"_s.arg(i);
        texts << text;
        list.append(text);
        list.setMarked(i, i % 2 == 1);
    }
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    {
        EntryListBatch scratchBatch(scratch);
        EntryListBatch listBatch(list);
        scratch.clear();
        for (int i = 0; i < list.count(); ++i) {
            scratch.append(list.textView(i));
            scratch.setMarked(i, list.isMarked(i));
        }
        list.clear();
        // Back in reverse order, marks kept.
        for (int k = scratch.count() - 1; k >= 0; --k) {
            list.append(scratch.textView(k));
            list.setMarked(list.lastAppendedIndex(), scratch.isMarked(k));
        }
    }
    QCOMPARE(reset.count(), 1);
    std::reverse(texts.begin(), texts.end());
    QList<bool> marks;
    for (int i = 0; i < 500; ++i)
        marks << ((499 - i) % 2 == 1);
    verifySame(list, texts, marks);
    QCOMPARE(marksOf(scratch).left(4), QString(".x.x"));
}

void TestEntryStore::randomizedAgainstAStringList()
{
    // Thousands of random appends, moves, removes, mark changes and clears,
    // each checked against a plain string list and a list of flags.
    QRandomGenerator random(20261216);
    auto randomText = [&]() {
        const int length = int(random.bounded(40));
        QString text;
        const quint32 kind = random.bounded(4);
        for (int i = 0; i < length; ++i) {
            if (kind == 0 || random.bounded(8) != 0)
                text += QChar(char16_t(0x20 + random.bounded(0x5F)));
            else if (kind == 1)
                text += QChar(char16_t(random.bounded(0x100)));
            else if (kind == 2)
                text += kEdgeCharacters.at(int(random.bounded(kEdgeCharacters.size())));
            else
                text += QChar(char16_t(random.bounded(0x10000)));
        }
        return text;
    };

    EntryList list;
    EntryList scratch;
    QStringList texts;
    QList<bool> marks;
    for (int step = 0; step < 20000; ++step) {
        const quint32 op = random.bounded(100);
        if (op < 45 || texts.isEmpty()) {
            const QString text = randomText();
            if (random.bounded(2))
                list.append(text);
            else if (fitsLatin1(text))
                list.append(EntryText(QLatin1String(text.toLatin1())));
            else
                list.append(EntryText(QStringView(text)));
            texts << text;
            marks << false;
        } else if (op < 55) {
            const int i = int(random.bounded(texts.size()));
            list.removeAt(i);
            texts.removeAt(i);
            marks.removeAt(i);
        } else if (op < 65) {
            list.removeAt(list.count() - 1);
            texts.removeLast();
            marks.removeLast();
        } else if (op < 85) {
            const int i = int(random.bounded(texts.size()));
            const bool marked = random.bounded(2);
            list.setMarked(i, marked);
            marks[i] = marked;
        } else if (op < 99) {
            // Moves one entry elsewhere by rebuilding through a scratch list.
            const int from = int(random.bounded(texts.size()));
            const int to = int(random.bounded(texts.size()));
            EntryListBatch batch(list);
            scratch.clear();
            for (int i = 0; i < list.count(); ++i) {
                scratch.append(list.textView(i));
                scratch.setMarked(i, list.isMarked(i));
            }
            list.clear();
            QList<int> order;
            for (int i = 0; i < scratch.count(); ++i)
                order << i;
            order.move(from, to);
            for (const int k : order) {
                list.append(scratch.textView(k));
                list.setMarked(list.lastAppendedIndex(), scratch.isMarked(k));
            }
            texts.move(from, to);
            marks.move(from, to);
        } else {
            list.clear();
            texts.clear();
            marks.clear();
        }
        if (step % 50 == 0 || texts.size() < 10) {
            verifySame(list, texts, marks);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after step %1").arg(step)));
        }
    }
    verifySame(list, texts, marks);
}

void TestEntryStore::readEntriesLieInTheFileBytes_data()
{
    QTest::addColumn<bool>("isPls");
    QTest::addColumn<QByteArray>("bytes");
    // Whether some texts must be copied, being decoded into UTF-16.
    QTest::addColumn<bool>("someCopied");

    QTest::newRow("ASCII, CR LF") << false << QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n\r\n/m/c.mp3") << false;
    QTest::newRow("ASCII, LF and CR") << false << QByteArray("/m/a.mp3\n/m/b.mp3\r/m/c.mp3\n") << false;
    QTest::newRow("UTF-8 accents, kept as written")
        << false << QByteArray("/m/Bj\xC3\xB6rk.mp3\r\n/m/caf\xC3\xA9\r\n/m/plain.mp3\r\n") << false;
    QTest::newRow("UTF-8 beyond Latin-1")
        << false << QByteArray("/m/a \xE2\x80\x93 b.mp3\r\n/m/\xF0\x9F\x8E\xB5\r\n/m/c.mp3\r\n") << false;
    QTest::newRow("byte-order mark") << false << QByteArray("\xEF\xBB\xBF/m/\xC3\xA9.mp3\r\n/m/x\r\n") << false;
    QTest::newRow("Windows-1252") << false << QByteArray("/m/caf\xE9.mp3\r\n/m/\x80 \x99\r\n/m/x\r\n") << true;
    QTest::newRow("extended, titled")
        << false << QByteArray("#EXTM3U\r\n#EXTINF:12,Bj\xC3\xB6rk - Song\r\n/m/a.mp3\r\n#X\r\n/m/b.mp3\r\n#tail\r\n")
        << false;
    QTest::newRow("pls") << true
                         << QByteArray("[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=A \xC3\xA9\r\nLength1=3\r\nFile2=/m/"
                                       "\xC3\xB6.ogg\r\nNumberOfEntries= 2 \r\n")
                         << false;
    {
        // Numbered as a save numbers them, past 9 and 99; one line of
        // Windows-1252 and one empty entry between them.
        QByteArray numbered("[playlist]\r\n");
        for (int n = 1; n <= 120; ++n) {
            const QByteArray text = n == 40 ? QByteArray("/m/caf\xE9") : n == 77 ? QByteArray()
                                    : n % 3 == 0 ? "/m/Bj\xC3\xB6rk " + QByteArray::number(n)
                                                 : "/m/" + QByteArray::number(n);
            numbered += "File" + QByteArray::number(n) + "=" + text + "\r\n";
        }
        numbered += "NumberOfEntries= 120 \r\nCashedInfo=1\r\nVersion=2\r\n";
        QTest::newRow("pls, numbered as saved") << true << numbered << false;
    }
    // What lies between the entries is not what a save writes there.
    QTest::newRow("pls, numbered otherwise")
        << true << QByteArray("[playlist]\r\nfile2=/m/a.mp3\r\nFile1=/m/b.mp3\r\nFile3=/m/c.mp3\r\nFile4=/m/d\r\n") << false;
}

void TestEntryStore::readEntriesLieInTheFileBytes()
{
    // Read into the list, the texts are those a reading that copies every
    // line gives; those the file's bytes hold as they are (ASCII, Latin-1,
    // UTF-8 as written) lie in them.
    QFETCH(bool, isPls);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, someCopied);
    const PlaylistFormat &format = isPls ? static_cast<const PlaylistFormat &>(pls) : plainList;
    const PlaylistEntryStrings expected = readPiped(format, bytes);
    EntryList list;
    readInto(list, format, bytes);
    verifySame(list, expected.entries, QList<bool>(expected.entries.size(), false));
    const EntryStore &store = list.entries();
    QCOMPARE(store.fileBytes().size(), bytes.size());
    int copied = 0;
    for (int i = 0; i < store.count(); ++i) {
        const EntryText text = store.view(i);
        if (text.isEmpty())
            continue;
        QCOMPARE(liesIn(store.fileBytes(), text), !text.isUtf16());
        copied += text.isUtf16() ? 1 : 0;
        // UTF-8 is kept where the line is, as it is written there.
        if (text.isUtf8())
            QVERIFY(bytes.contains(text.utf8()));
        QCOMPARE(list.title(i), expected.detailsOf(i).title);
        // A plain list's title is a part of its "#EXTINF" line; a pls
        // reader gathers titles apart.
        if (!isPls && !store.title(i).isEmpty() && !store.title(i).isUtf16())
            QVERIFY(liesIn(store.fileBytes(), store.title(i)));
    }
    QCOMPARE(copied > 0, someCopied);

    // A UTF-16 file is decoded, so none of its bytes is kept.
    EntryList wide;
    QByteArray utf16("\xFF\xFE");
    const QString text = QString::fromUtf8(bytes);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    readInto(wide, format, utf16);
    QVERIFY(wide.entries().fileBytes().isEmpty());
    QCOMPARE(wide.count(), list.count());
}

void TestEntryStore::rebuildsMovePlacesAndShareTheBytes()
{
    // Reorder, Remove and its undo move places only: every text still lies
    // in the very bytes the list was read into, also texts added since.
    QByteArray bytes;
    QStringList texts;
    for (int i = 0; i < 300; ++i) {
        const QByteArray line = i % 5 == 0 ? "/m/caf\xC3\xA9 " + QByteArray::number(i) : "/m/" + QByteArray::number(i) + ".mp3";
        bytes += line + "\r\n";
        texts << QString::fromUtf8(line);
    }
    EntryList list;
    readInto(list, plainList, bytes);
    const QByteArrayView kept = list.entries().fileBytes();
    QCOMPARE(kept.size(), bytes.size());
    list.append(u"/added/\u20AC"_s);
    list.append(u"/added/plain"_s);
    texts << u"/added/\u20AC"_s << u"/added/plain"_s;
    // A text of another list kept as UTF-8 is copied as it is written.
    {
        EntryList other;
        readInto(other, plainList, "/added/\xC3\xA9t\xC3\xA9 \xE2\x80\x93\r\n");
        list.append(other.textView(0));
        texts << u"/added/\u00E9t\u00E9 \u2013"_s;
    }
    QVERIFY(list.textView(list.count() - 1).isUtf8());
    auto checkKept = [&](const QStringList &expected) {
        verifySame(list, expected, QList<bool>(expected.size(), false));
        QCOMPARE(static_cast<const void *>(list.entries().fileBytes().data()), static_cast<const void *>(kept.data()));
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(liesIn(kept, list.textView(i)), !list.text(i).startsWith(u"/added/"_s));
    };

    QVector<int> order(list.count());
    QStringList reversed;
    for (int p = 0; p < list.count(); ++p) {
        order[p] = list.count() - 1 - p;
        reversed << texts.at(order[p]);
    }
    list.reorder(order);
    checkKept(reversed);

    QBitArray places(list.count());
    QStringList left;
    for (int i = 0; i < list.count(); ++i) {
        list.setMarked(i, i % 3 == 1);
        places.setBit(i, i % 3 == 1);
        if (i % 3 != 1)
            left << reversed.at(i);
    }
    EntryStore removed;
    list.removeMarked(removed);
    checkKept(left);
    list.restoreRemoved(removed, places);
    checkKept(reversed);
}

void TestEntryStore::textsBeyondTheCompactPlace()
{
    // A place holds a length up to 65535 units; longer texts, read or
    // added, in either block and either form, are whole all the same,
    // through removals and reorders.
    const QByteArray longLine(70000, 'x');
    // 65535 units, but more bytes: kept as UTF-8, the place counts bytes.
    const QByteArray longUtf8 = QString(65535, QChar(0xE9)).toUtf8();
    const QByteArray bytes =
        "/m/a\r\n" + longLine + "\r\n/m/b\r\n" + QByteArray(65535, 'y') + "\r\n" + longUtf8 + "\r\n";
    EntryList list;
    readInto(list, plainList, bytes);
    QVERIFY(list.textView(4).isUtf8());
    QStringList texts{u"/m/a"_s, QString::fromLatin1(longLine), u"/m/b"_s, QString(65535, QLatin1Char('y')),
                      QString::fromUtf8(longUtf8)};
    const QString longWide = QString(70001, QChar(0x20AC));
    const QString longNarrow = QString(80000, QChar(0xE9));
    list.append(longWide);
    list.append(u"/m/c"_s);
    list.append(longNarrow);
    texts << longWide << u"/m/c"_s << longNarrow;
    verifySame(list, texts, QList<bool>(texts.size(), false));

    list.removeAt(1);
    texts.removeAt(1);
    verifySame(list, texts, QList<bool>(texts.size(), false));
    list.removeAt(list.count() - 1);
    texts.removeLast();
    list.append(longNarrow);
    texts << longNarrow;
    QVector<int> order(list.count());
    for (int p = 0; p < list.count(); ++p)
        order[p] = (p * 2) % list.count() == p ? p : list.count() - 1 - p;
    QStringList reordered;
    for (int p = 0; p < list.count(); ++p)
        reordered << texts.at(order[p]);
    list.reorder(order);
    verifySame(list, reordered, QList<bool>(reordered.size(), false));
}

void TestEntryStore::savingWritesWhatCopyingWrites_data()
{
    readEntriesLieInTheFileBytes_data();
}

void TestEntryStore::savingWritesWhatCopyingWrites()
{
    // Saving writes runs of the kept bytes where the lines lie one after
    // another: the bytes are those of copying every text, as read, in
    // another order, with some removed and some added.
    QFETCH(bool, isPls);
    QFETCH(QByteArray, bytes);
    const PlaylistFormat &format = isPls ? static_cast<const PlaylistFormat &>(pls) : plainList;
    EntryList list;
    readInto(list, format, bytes);
    auto compare = [&](const char *step) {
        const QByteArray saved = written(format, EntryStoreSource(list.entries()));
        QVERIFY2(saved == written(format, CopiedSource(list.entries())), step);
    };
    compare("as read");
    // What was saved, read and saved again, is the same bytes.
    {
        EntryList again;
        readInto(again, format, written(format, EntryStoreSource(list.entries())));
        QCOMPARE(written(format, EntryStoreSource(again.entries())),
                 written(format, EntryStoreSource(list.entries())));
    }
    if (list.count() < 2)
        return;
    QVector<int> order(list.count());
    for (int p = 0; p < list.count(); ++p)
        order[p] = (p + 1) % list.count();
    list.reorder(order);
    compare("moved");
    list.setMarked(0, true);
    list.removeMarked();
    compare("removed");
    list.append(u"/added/\u00E9"_s);
    list.append(u"/added/x"_s);
    compare("added");
}

QTEST_GUILESS_MAIN(TestEntryStore)
#include "test_entry_store.moc"

void TestEntryStore::roomForAFileIsOnlyAHint_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<QStringList>("texts");
    const QStringList mixed{u"/music/a.mp3"_s, u"Bj\u00F6rk"_s, u"\u20AC \U0001F3B5"_s, QString()};
    QTest::newRow("nothing") << qint64(0) << mixed;
    QTest::newRow("less than the entries take") << qint64(3) << mixed;
    QTest::newRow("a common file") << qint64(64 * 1024) << mixed;
    // Far more than any machine has: the room is not there, and reading
    // goes on as if nothing had been asked.
    QTest::newRow("more than memory") << (qint64(1) << 60) << mixed;
}

void TestEntryStore::roomForAFileIsOnlyAHint()
{
    QFETCH(qint64, fileSize);
    QFETCH(QStringList, texts);
    EntryStore store;
    EntryStoreSink sink(store);
    sink.expectBytes(fileSize);
    for (const QString &text : texts)
        sink.appendEntry(EntryText(text));
    EntryList list;
    list.replaceAll(std::move(store));
    verifySame(list, texts, QList<bool>(texts.size(), false));
    QCOMPARE(store.count(), 0);
}

void TestEntryStore::reorderKeepsEveryText()
{
    // Wide and narrow texts side by side, moved to every kind of place.
    QStringList texts;
    for (const QString &c : kEdgeCharacters)
        texts << u"/m/"_s + c + u".mp3"_s << c << QString();
    EntryList list;
    list.appendAll(texts);
    list.setMarked(1, true);
    list.setCurrent(2);
    QVector<int> order(texts.size());
    QStringList expected;
    for (int p = 0; p < int(texts.size()); ++p) {
        order[p] = (p * 7 + 3) % int(texts.size()); // texts.size() is 48, prime to 7
        expected << texts.at(order[p]);
    }
    QCOMPARE(QSet<int>(order.begin(), order.end()).size(), int(texts.size()));
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    list.reorder(order);
    verifySame(list, expected, QList<bool>(texts.size(), false));
    QCOMPARE(list.current(), -1);
    QCOMPARE(resets.count(), 1);
}
