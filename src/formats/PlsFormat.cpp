#include "formats/PlsFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/EntryLength.h"
#include "formats/EntryText.h"
#include "formats/GrowingBuffer.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistLineWriter.h"

#include <QHash>

#include <algorithm>
#include <cstring>

#include <vector>

namespace {

enum class Key { None, File, Title, Length };

// A line's key, its number, and where its value starts. A "file" line has
// no number (-1) unless the key is digits after "file"; a "title" or
// "length" line with no "=" or no number is no line of its kind.
struct KeyOfLine {
    Key key = Key::None;
    qint64 number = -1;
    qsizetype valueStart = 0;
};

// The number the units from..to make, when they are all ASCII digits and
// not too many; else -1.
template <typename Unit>
qint64 numberOf(const Unit *s, qsizetype from, qsizetype to)
{
    if (from == to || to - from > 18)
        return -1;
    qint64 number = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (s[i] < Unit('0') || s[i] > Unit('9'))
            return -1;
        number = number * 10 + qint64(s[i] - Unit('0'));
    }
    return number;
}

// lower(unit) gives the unit lower-cased, as a char16_t.
template <typename Unit, typename Lower>
KeyOfLine keyOf(const Unit *s, qsizetype n, Lower lower)
{
    qsizetype equals = 0;
    while (equals < n && s[equals] != Unit('='))
        ++equals;
    auto startsWithName = [&](const char *name, qsizetype size) {
        if (n < size)
            return false;
        for (qsizetype i = 0; i < size; ++i) {
            if (lower(s[i]) != char16_t(name[i]))
                return false;
        }
        return true;
    };
    KeyOfLine found;
    if (startsWithName("file", 4)) {
        found.key = Key::File;
        found.number = numberOf(s, 4, equals);
        found.valueStart = equals < n ? equals + 1 : 0;
        return found;
    }
    if (equals == n)
        return found;
    for (const auto &[key, name, size] : {std::tuple(Key::Title, "title", 5), std::tuple(Key::Length, "length", 6)}) {
        if (equals >= size && startsWithName(name, size)) {
            found.number = numberOf(s, size, equals);
            if (found.number >= 0) {
                found.key = key;
                found.valueStart = equals + 1;
            }
            return found;
        }
    }
    return found;
}

KeyOfLine keyOfText(EntryText line)
{
    // As the key's characters, whatever they are: only ASCII letters and
    // a few others lower-case to ASCII letters.
    auto lower = [](auto unit) { return char16_t(QChar(char16_t(unit)).toLower().unicode()); };
    if (line.isLatin1())
        return keyOf(reinterpret_cast<const uchar *>(line.latin1().data()), line.size(), lower);
    return keyOf(line.utf16().utf16(), line.size(), lower);
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

class PlsReading : public PlaylistFormat::Reading {
public:
    using Reading::Reading;

    // Where everything before the first "=" of a line of bytes is ASCII (as
    // in every line a pls writer makes) those bytes are the characters
    // themselves, and the bytes after it decode alone exactly as they do
    // within the line, so only the value is decoded. Other lines are
    // decoded whole and looked at as text.
    // The entries of a batch go to the sink together.
    void readLines(const PlaylistLine *lines, qsizetype count) override
    {
        for (qsizetype i = 0; i < count; ++i)
            PlsReading::readLine(lines[i]);
        handOverEntries();
    }

    void readLine(const PlaylistLine &line) override
    {
        if (line.form == PlaylistLine::Form::Utf16) {
            take(keyOfText(line.text), line.text);
            return;
        }
        const QByteArrayView bytes = line.bytes;
        // Only "f", "t", "l" and their capitals lower-case to these
        // letters, and in every code page these characters start with their
        // ASCII byte: any other line is nothing, whatever its encoding, and
        // needs no decoding.
        if (bytes.isEmpty())
            return;
        const char first = char(bytes.front() | 0x20);
        if (first != 'f' && first != 't' && first != 'l')
            return;
        const void *const equalsAt = std::memchr(bytes.data(), '=', size_t(bytes.size()));
        const qsizetype equals = equalsAt ? static_cast<const char *>(equalsAt) - bytes.data() : -1;
        const QByteArrayView key = equals < 0 ? bytes : bytes.first(equals);
        if (!(line.bytesKnown && line.kind == LineBytes::Ascii) && !isAscii(key)) {
            const EntryText text = textOf(line, bytes);
            take(keyOfText(text), text);
            return;
        }
        const KeyOfLine found = keyOf(key.data(), bytes.size(), [](char c) {
            return char16_t((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : uchar(c));
        });
        if (found.key == Key::None)
            return;
        const QByteArrayView value = bytes.sliced(found.valueStart);
        take(found, found.key == Key::File ? entryTextOf(line, value) : textOf(line, value), 0);
    }

    // Titles and lengths go to their entries once every entry is known.
    // Numbers up to twice the count of entries (those of every pls writer)
    // are looked up in an array, the rest in a hash.
    void finish() override
    {
        handOverEntries();
        if (m_titleNumbers.isEmpty() && m_lengths.isEmpty())
            return;
        // Entries that memory ran out for before the sink took them have a
        // number but no place.
        const qsizetype entries = std::min(m_entryCount, handedOver());
        const qint64 bound = 2 * qint64(entries) + 64;
        std::vector<int> entryOfSmall(size_t(bound), -1);
        QHash<qint64, int> entryOfLarge;
        for (qsizetype i = 0; i < entries; ++i) {
            const qint64 number = numberOf(i);
            if (number < 0)
                continue;
            if (number < bound) {
                if (entryOfSmall[size_t(number)] < 0)
                    entryOfSmall[size_t(number)] = int(i);
            } else if (!entryOfLarge.contains(number)) {
                entryOfLarge.insert(number, int(i));
            }
        }
        auto entryOf = [&](qint64 number) {
            return number < bound ? entryOfSmall[size_t(number)] : entryOfLarge.value(number, -1);
        };
        std::vector<int> titleOf(size_t(entries), -1);
        std::vector<qint32> lengthOf(size_t(entries), kUnknownLength);
        std::vector<bool> lengthGiven(size_t(entries), false);
        for (qsizetype t = 0; t < m_titleNumbers.size(); ++t) {
            const int entry = entryOf(m_titleNumbers[t]);
            if (entry >= 0 && titleOf[size_t(entry)] < 0)
                titleOf[size_t(entry)] = int(t);
        }
        for (qsizetype l = 0; l < m_lengths.size(); ++l) {
            const int entry = entryOf(m_lengths[l].number);
            if (entry >= 0 && !lengthGiven[size_t(entry)]) {
                lengthGiven[size_t(entry)] = true;
                lengthOf[size_t(entry)] = m_lengths[l].ms;
            }
        }
        for (qsizetype entry = 0; entry < entries; ++entry) {
            const int t = titleOf[size_t(entry)];
            QStringView title;
            if (t >= 0) {
                const qsizetype begin = t == 0 ? 0 : m_titleEnds[t - 1];
                title = QStringView(m_titles).sliced(begin, m_titleEnds[t] - begin);
            }
            if (!title.isEmpty() || lengthOf[size_t(entry)] != kUnknownLength)
                m_entries.setEntryInfo(int(entry), title, lengthOf[size_t(entry)]);
        }
    }

private:
    // The line's value starts at found.valueStart of text, or at offset.
    // (By reference: a view just made, copied whole, is read back in one
    // piece where it was written in several, which stalls the processor.)
    void take(const KeyOfLine &found, const EntryText &text) { take(found, text, found.valueStart); }
    void take(const KeyOfLine &found, const EntryText &text, qsizetype valueStart)
    {
        switch (found.key) {
        case Key::None:
            return;
        case Key::File:
            takeNumber(found.number);
            gatherEntry([&] { return text.sliced(valueStart); });
            return;
        case Key::Title: {
            const EntryText title = text.sliced(valueStart);
            m_titleNumbers.reserveExtra(1);
            m_titleEnds.reserveExtra(1);
            if (title.isLatin1())
                m_titles.append(title.latin1());
            else if (title.isUtf16())
                m_titles.append(title.utf16());
            else
                m_titles.append(title.toString());
            m_titleNumbers.append(found.number);
            m_titleEnds.append(m_titles.size());
            return;
        }
        case Key::Length: {
            const EntryText value = text.sliced(valueStart);
            qsizetype pos = 0;
            while (pos < value.size() && (value.at(pos) == QLatin1Char(' ') || value.at(pos) == QLatin1Char('\t')))
                ++pos;
            m_lengths.append(Length{found.number, parseEntryLength(value, pos)});
            return;
        }
        }
    }

    // For each entry, the number of its "file" line, or -1.
    // Kept only once a number is not the entry's place counted from 1, as
    // every pls writer numbers them: until then each entry's number is
    // known without it.
    GrowingBuffer<qint64> m_fileNumbers;
    qsizetype m_entryCount = 0;
    bool m_numberedInOrder = true;

    qint64 numberOf(qsizetype entry) const { return m_numberedInOrder ? entry + 1 : m_fileNumbers[entry]; }
    void takeNumber(qint64 number)
    {
        if (m_numberedInOrder && number == m_entryCount + 1) {
            ++m_entryCount;
            return;
        }
        if (m_numberedInOrder) {
            // Room for the numbers so far and this one, made before any
            // changes, as memory may run out.
            qint64 *numbers = m_fileNumbers.room(m_entryCount + 1);
            for (qsizetype i = 0; i < m_entryCount; ++i)
                numbers[i] = i + 1;
            m_fileNumbers.addSize(m_entryCount);
            m_numberedInOrder = false;
        }
        m_fileNumbers.append(number);
        ++m_entryCount;
    }
    // The titles one after the other, where each ends, and its number.
    QString m_titles;
    GrowingBuffer<qsizetype> m_titleEnds;
    GrowingBuffer<qint64> m_titleNumbers;
    struct Length {
        qint64 number;
        qint32 ms;
    };
    GrowingBuffer<Length> m_lengths;
};

} // namespace

std::unique_ptr<PlaylistFormat::Reading> PlsFormat::startReading(AnsiCodePage &codePage,
                                                                 PlaylistEntrySink &entries) const
{
    return std::make_unique<PlsReading>(codePage, entries);
}

namespace {

// The number of decimal digits of a number of 1 or more.
qsizetype numberLength(qint64 number)
{
    qsizetype digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace

bool PlsFormat::write(QIODevice &device, const PlaylistEntrySource &entries) const
{
    PlaylistLineWriter out(device, entries.fileBytes());
    out.appendAscii("[playlist]");
    out.endLine();
    const int count = entries.entryCount();
    const bool extended = entries.isExtended();
    for (int i = 0; i < count; ++i) {
        // A list saved as it was read is most often "File" lines that lie
        // in the read file's bytes as they are written: copied at once.
        if (!extended) {
            const int kept = entries.keptLineCount(i, out.writesUtf8(), "File");
            if (kept > 0) {
                const EntryText first = entries.entryText(i);
                const EntryText last = entries.entryText(i + kept - 1);
                const qsizetype keyed = 4 + numberLength(i + 1) + 1;
                out.appendKeptLines(static_cast<const char *>(first.data()) - keyed,
                                    static_cast<const char *>(last.data()) + last.byteSize() + 2);
                i += kept - 1;
                continue;
            }
        }
        out.appendAscii("File");
        out.appendNumber(i + 1);
        out.appendAscii("=");
        out.appendLine(entries.entryText(i));
        if (!extended)
            continue;
        const EntryInfo info = entries.entryInfo(i);
        if (!info.title.isEmpty()) {
            out.appendAscii("Title");
            out.appendNumber(i + 1);
            out.appendAscii("=");
            out.appendLine(info.title);
        }
        if (info.hasTitleOrLength()) {
            out.appendAscii("Length");
            out.appendNumber(i + 1);
            out.appendAscii("=");
            writeEntryLength(out, info.lengthMs);
            out.endLine();
        }
    }
    out.appendAscii("NumberOfEntries= ");
    out.appendNumber(entries.entryCount());
    out.appendAscii(" ");
    out.endLine();
    out.appendAscii("CashedInfo=1");
    out.endLine();
    out.appendAscii("Version=2");
    out.endLine();
    return out.finish();
}
