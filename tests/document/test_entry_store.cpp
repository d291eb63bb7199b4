// What the compact store under the entry list adds to its contract: texts
// of every length and character kept exactly wherever they fall in the
// store's memory, the compact form for Latin-1 texts, views that need no
// copy, and a randomized cross-check against a plain string list.

#include "document/EntryList.h"
#include "support/AllocationsMayFail.h"
#include "support/EntryListMarks.h"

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
