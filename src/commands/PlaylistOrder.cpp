#include "commands/PlaylistOrder.h"

#include "formats/ReserveWhole.h"

#include "commands/NaturalOrder.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// How many units every key starts with alike, short of a run of digits the
// common start ends in (a number is compared whole). Paths share long starts
// ("/home/listener/Music/"), which each compare would otherwise walk again.
qsizetype commonStart(const std::vector<EntryText> &keys)
{
    if (keys.empty())
        return 0;
    qsizetype common = keys.front().size();
    for (const EntryText &key : keys) {
        common = std::min(common, key.size());
        qsizetype i = 0;
        while (i < common && key.at(i) == keys.front().at(i))
            ++i;
        common = i;
        if (common == 0)
            return 0;
    }
    while (common > 0 && keys.front().at(common - 1).unicode() >= u'0' && keys.front().at(common - 1).unicode() <= u'9')
        --common;
    return common;
}

// Sorting compares each entry about log2(N) times; the keys are looked up
// once, as views, rather than through the list's accessor at each compare.
QVector<int> naturalOrderOf(std::vector<EntryText> &keys)
{
    const qsizetype common = commonStart(keys);
    if (common > 0) {
        for (EntryText &key : keys)
            key = key.sliced(common);
    }
    QVector<int> order;
    reserveWhole(order, qsizetype(keys.size()));
    order.resize(qsizetype(keys.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return naturalCompare(keys[size_t(a)], keys[size_t(b)]) < 0; });
    return order;
}

EntryText fileNameOf(EntryText entry)
{
    for (qsizetype i = entry.size() - 1; i >= 0; --i) {
        const QChar c = entry.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return i + 1 < entry.size() ? entry.sliced(i + 1) : entry;
    }
    return entry;
}

// A text kept in UTF-8 is looked at character by character only decoded:
// the key is then a view of its decoding, which decoded holds. (A QString
// keeps its characters where they are when the vector moves it.)
EntryText decodedKey(EntryText text, std::vector<QString> &decoded)
{
    if (!text.isUtf8())
        return text;
    decoded.push_back(text.toString());
    return decoded.back();
}

} // namespace

QVector<int> orderByPath(const EntryTexts &entries)
{
    std::vector<EntryText> keys(size_t(entries.count()));
    std::vector<QString> decoded;
    for (int row = 0; row < entries.count(); ++row)
        keys[size_t(row)] = decodedKey(entries.at(row), decoded);
    return naturalOrderOf(keys);
}

QVector<int> orderByTitle(const EntryTexts &entries, const EntryTexts &titles)
{
    std::vector<EntryText> keys(size_t(entries.count()));
    std::vector<QString> decoded;
    for (int row = 0; row < entries.count(); ++row) {
        const EntryText title = row < titles.count() ? titles.at(row) : EntryText();
        keys[size_t(row)] = title.isEmpty() ? fileNameOf(decodedKey(entries.at(row), decoded))
                                            : decodedKey(title, decoded);
    }
    return naturalOrderOf(keys);
}

QVector<int> reversedOrder(int count)
{
    QVector<int> order;
    reserveWhole(order, count);
    order.resize(count);
    for (int p = 0; p < count; ++p)
        order[p] = count - 1 - p;
    return order;
}
