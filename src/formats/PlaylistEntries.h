#pragma once

#include "formats/EntryText.h"
#include "formats/GrowingBuffer.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// Lengths of entries are whole milliseconds; this one means "not known".
constexpr qint32 kUnknownLength = -1;

// What an extended playlist says of an entry beside its text, as a writer
// asks for it. The views are valid as long as the entry's text is.
struct EntryInfo {
    // The "#" lines kept with the entry, written in order before it.
    int lineCount = 0;
    // Which of those lines is the "#EXTINF" line the title and length were
    // read from, written as it stands; -1 when none is, and the line is
    // made from the title and length when there are any.
    int infoLine = -1;
    // Empty when the entry has none.
    EntryText title;
    qint32 lengthMs = kUnknownLength;

    bool hasTitleOrLength() const { return !title.isEmpty() || lengthMs != kUnknownLength; }
};

// The bytes of a playlist file, read whole into one block of memory.
using PlaylistFileBytes = GrowingBuffer<char>;

// Where a playlist reader puts the entries it finds, one by one, in file
// order. The text is a view into the reader's buffers, valid only during the
// call: the sink copies what it keeps, unless the text lies in the file's
// bytes it was given to keep (see keepFileBytes()).
//
// An extended plain list also hands over its "#" lines as they come: those
// of the list's head, then before each entry the lines kept with it (one of
// them possibly its "#EXTINF" line, which names its title and length); the
// lines kept after the last entry are the list's tail, which the sink learns
// at endOfEntries(). A pls reader names titles and lengths once every entry
// is in, by the entry's place. Sinks that keep only the texts ignore all of
// that.
class PlaylistEntrySink {
public:
    virtual ~PlaylistEntrySink() = default;
    virtual void appendEntry(EntryText text) = 0;
    // count entries at once, in order, as appendEntry() each would; a
    // reader hands most entries over so, to spare a call for each. When
    // memory runs out the entries before have been appended.
    virtual void appendEntries(const EntryText *texts, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i)
            appendEntry(texts[i]);
    }
    // Told once, before the first entry, how many bytes the file holds, so
    // that room can be made at once rather than grown a piece at a time.
    // The entries' texts take no more bytes than that unless they are
    // stored wider than they are written.
    virtual void expectBytes(qint64 fileSize) { Q_UNUSED(fileSize); }
    // Told before the first line when the file is read whole into one
    // block of memory: that block, filled as the reading goes. A sink that
    // keeps it may keep every text that lies in it as a place in it
    // instead of a copy: bytes once handed over never change. (The reading
    // of a line may write its decoded text over the line's own bytes,
    // before it hands it over.) The block may move while it is filled, so
    // places are kept as offsets.
    virtual void keepFileBytes(const std::shared_ptr<const PlaylistFileBytes> &bytes) { Q_UNUSED(bytes); }

    // A line of the list's head: the "#EXTM3U" line and the lines after it
    // that come before any entry or "#EXTINF" line.
    virtual void appendListLine(EntryText line) { Q_UNUSED(line); }
    // A line kept with the entry that follows.
    virtual void appendEntryLine(EntryText line) { Q_UNUSED(line); }
    // The "#EXTINF" line of the entry that follows, kept as a line of it
    // too; its title is the line from titleStart to its end.
    virtual void appendInfoLine(EntryText line, qsizetype titleStart, qint32 lengthMs)
    {
        Q_UNUSED(line);
        Q_UNUSED(titleStart);
        Q_UNUSED(lengthMs);
    }
    // The title and length of the entry appended at place index.
    virtual void setEntryInfo(int index, EntryText title, qint32 lengthMs)
    {
        Q_UNUSED(index);
        Q_UNUSED(title);
        Q_UNUSED(lengthMs);
    }
    // The reading is over, finished or not: lines that wait for an entry
    // are the list's tail.
    virtual void endOfEntries() {}
};

// The entries a playlist writer writes, in list order. A text is read before
// the next one is asked for, so it may be a view into the source that holds
// only until then; but texts that lie in fileBytes() stay there until the
// writing is over: the writer may copy runs of them at once, later.
class PlaylistEntrySource {
public:
    enum class ListPart { Head, Tail };

    virtual ~PlaylistEntrySource() = default;
    virtual int entryCount() const = 0;
    virtual EntryText entryText(int index) const = 0;
    // The bytes of the file the entries were read from, when the source
    // keeps them and texts, lines and titles lie in them; else empty.
    virtual QByteArrayView fileBytes() const { return {}; }
    // How many entries, from first on, lie in fileBytes() one whole line
    // after the other, as a writer writes them: each text its own bytes
    // (known ASCII, or kept UTF-8 where utf8 says the code page is UTF-8),
    // not empty, followed there by CR LF and then by the next line. With a
    // numberedKey, each line starts with it, the entry's number (counted
    // from 1) and "=", as the "File" lines of a pls file do. A writer copies
    // such lines as they lie. 0 where the source does not tell.
    virtual int keptLineCount(int first, bool utf8, QByteArrayView numberedKey = {}) const
    {
        Q_UNUSED(first);
        Q_UNUSED(utf8);
        Q_UNUSED(numberedKey);
        return 0;
    }

    // Whether the list is written as an extended list: it was read as one,
    // or one of its entries has a title, a length or a kept line. A source
    // that says no is written exactly as the formats always wrote a list.
    virtual bool isExtended() const { return false; }
    virtual int listLineCount(ListPart part) const
    {
        Q_UNUSED(part);
        return 0;
    }
    virtual EntryText listLine(ListPart part, int k) const
    {
        Q_UNUSED(part);
        Q_UNUSED(k);
        return {};
    }
    virtual EntryInfo entryInfo(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    // Line k of those kept with entry index.
    virtual EntryText entryLine(int index, int k) const
    {
        Q_UNUSED(index);
        Q_UNUSED(k);
        return {};
    }
};

// Entries held in plain strings: for code that reads or writes a playlist
// without an entry list of the window. Keeps all an extended list says.
class PlaylistEntryStrings : public PlaylistEntrySink, public PlaylistEntrySource {
public:
    // What is kept with one entry.
    struct Details {
        QStringList lines;
        int infoLine = -1;
        QString title;
        qint32 lengthMs = kUnknownLength;

        bool isEmpty() const { return lines.isEmpty() && title.isEmpty() && lengthMs == kUnknownLength; }
        friend bool operator==(const Details &a, const Details &b)
        {
            return a.lines == b.lines && a.infoLine == b.infoLine && a.title == b.title && a.lengthMs == b.lengthMs;
        }
    };

    PlaylistEntryStrings() = default;
    explicit PlaylistEntryStrings(QStringList entries) : entries(std::move(entries)) {}

    void appendEntry(EntryText text) override
    {
        entries.append(text.toString());
        if (!m_pending.isEmpty() || !details.isEmpty()) {
            details.resize(entries.size() - 1);
            details.append(std::exchange(m_pending, {}));
        }
    }
    void appendListLine(EntryText line) override { head.append(line.toString()); }
    void appendEntryLine(EntryText line) override { m_pending.lines.append(line.toString()); }
    void appendInfoLine(EntryText line, qsizetype titleStart, qint32 lengthMs) override
    {
        m_pending.infoLine = int(m_pending.lines.size());
        m_pending.lines.append(line.toString());
        m_pending.title = line.sliced(titleStart).toString();
        m_pending.lengthMs = lengthMs;
    }
    void setEntryInfo(int index, EntryText title, qint32 lengthMs) override
    {
        if (details.size() <= index)
            details.resize(index + 1);
        details[index].title = title.toString();
        details[index].lengthMs = lengthMs;
    }
    void endOfEntries() override { tail = std::exchange(m_pending, {}).lines; }

    int entryCount() const override { return int(entries.size()); }
    EntryText entryText(int index) const override { return entries.at(index); }
    bool isExtended() const override
    {
        if (!head.isEmpty() || !tail.isEmpty())
            return true;
        for (const Details &entry : details) {
            if (!entry.isEmpty())
                return true;
        }
        return false;
    }
    int listLineCount(ListPart part) const override { return int(lines(part).size()); }
    EntryText listLine(ListPart part, int k) const override { return lines(part).at(k); }
    EntryInfo entryInfo(int index) const override
    {
        EntryInfo info;
        if (index >= details.size())
            return info;
        const Details &entry = details.at(index);
        info.lineCount = int(entry.lines.size());
        info.infoLine = entry.infoLine;
        info.title = entry.title;
        info.lengthMs = entry.lengthMs;
        return info;
    }
    EntryText entryLine(int index, int k) const override { return details.at(index).lines.at(k); }

    // What an entry has beside its text, if anything.
    Details detailsOf(int index) const { return index < details.size() ? details.at(index) : Details(); }

    QStringList entries;
    // Beside entries, by place; may be shorter, when the entries behind
    // have nothing.
    QList<Details> details;
    QStringList head;
    QStringList tail;

private:
    const QStringList &lines(ListPart part) const { return part == ListPart::Head ? head : tail; }

    Details m_pending;
};
