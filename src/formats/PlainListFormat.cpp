#include "formats/PlainListFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/EntryLength.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistLineWriter.h"

namespace {

constexpr char kHeadLine[] = "#EXTM3U";
constexpr char kInfoKey[] = "#EXTINF:";

// Whether the text (s, its n units) starts with the ASCII key.
template <typename Char>
bool startsWith(const Char *s, qsizetype n, const char *key, qsizetype keySize)
{
    if (n < keySize)
        return false;
    for (qsizetype i = 0; i < keySize; ++i) {
        if (s[i] != Char(key[i]))
            return false;
    }
    return true;
}

template <typename Char>
bool isHeadLine(const Char *s, qsizetype n)
{
    constexpr qsizetype size = sizeof(kHeadLine) - 1;
    return startsWith(s, n, kHeadLine, size) && (n == size || s[size] == Char(' ') || s[size] == Char('\t'));
}

template <typename Char>
bool isInfoLine(const Char *s, qsizetype n)
{
    return startsWith(s, n, kInfoKey, sizeof(kInfoKey) - 1);
}

// The length of an "#EXTINF" line, and where its title starts: after the
// first comma behind the length that no pair of double quotes holds (an
// attribute's value may hold commas), or, where a quote is left open, after
// the first comma behind the length. No comma: no title.
template <typename Char>
qint32 parseInfoLine(const Char *s, qsizetype n, qsizetype &titleStart)
{
    qsizetype pos = sizeof(kInfoKey) - 1;
    while (pos < n && (s[pos] == Char(' ') || s[pos] == Char('\t')))
        ++pos;
    const qint32 length = parseEntryLength(s, n, pos);
    bool quoted = false;
    qsizetype comma = -1;
    qsizetype firstComma = -1;
    for (qsizetype i = pos; i < n; ++i) {
        if (s[i] == Char('"')) {
            quoted = !quoted;
        } else if (s[i] == Char(',')) {
            if (firstComma < 0)
                firstComma = i;
            if (!quoted) {
                comma = i;
                break;
            }
        }
    }
    if (comma < 0)
        comma = firstComma;
    titleStart = comma < 0 ? n : comma + 1;
    return length;
}

class PlainListReading : public PlaylistFormat::Reading {
public:
    using Reading::Reading;

    // Once a list is known to be plain, every line is an entry, and the
    // entries of a batch go to the sink together.
    void readLines(const PlaylistLine *lines, qsizetype count) override
    {
        for (qsizetype i = 0; i < count; ++i) {
            if (m_kind == Kind::Plain)
                gatherEntry([&] { return entryTextOf(lines[i]); });
            else
                PlainListReading::readLine(lines[i]);
        }
        handOverEntries();
    }

    void readLine(const PlaylistLine &line) override
    {
        if (m_kind == Kind::Plain) {
            m_entries.appendEntry(entryTextOf(line));
            return;
        }
        if (m_kind == Kind::NotYetKnown) {
            const bool extended = line.form == PlaylistLine::Form::Utf16
                ? isHeadLine(line.text.utf16(), line.text.size())
                : isHeadLine(line.bytes.data(), line.bytes.size());
            if (!extended) {
                m_kind = Kind::Plain;
                m_entries.appendEntry(entryTextOf(line));
                return;
            }
            m_kind = Kind::Head;
            m_entries.appendListLine(textOf(line));
            return;
        }
        // "#" starts a line in every code page with its ASCII byte.
        const bool kept = line.form == PlaylistLine::Form::Utf16 ? line.text.startsWith(QLatin1Char('#'))
                                                                  : line.bytes.startsWith('#');
        if (!kept) {
            m_kind = Kind::Entries;
            m_entries.appendEntry(entryTextOf(line));
            return;
        }
        const EntryText text = textOf(line);
        qsizetype titleStart = 0;
        qint32 length = kUnknownLength;
        bool info = false;
        if (text.isLatin1()) {
            info = isInfoLine(text.latin1().data(), text.size());
            if (info)
                length = parseInfoLine(text.latin1().data(), text.size(), titleStart);
        } else {
            info = isInfoLine(text.utf16().utf16(), text.size());
            if (info)
                length = parseInfoLine(text.utf16().utf16(), text.size(), titleStart);
        }
        if (info) {
            m_kind = Kind::Entries;
            m_entries.appendInfoLine(text, titleStart, length);
        } else if (m_kind == Kind::Head) {
            m_entries.appendListLine(text);
        } else {
            m_entries.appendEntryLine(text);
        }
    }

private:
    enum class Kind {
        NotYetKnown, // before the first line
        Plain,       // every line an entry
        Head,        // extended, within the list's head
        Entries,     // extended, past it
    };
    Kind m_kind = Kind::NotYetKnown;
};

} // namespace

std::unique_ptr<PlaylistFormat::Reading> PlainListFormat::startReading(AnsiCodePage &codePage,
                                                                       PlaylistEntrySink &entries) const
{
    return std::make_unique<PlainListReading>(codePage, entries);
}

bool PlainListFormat::write(QIODevice &device, const PlaylistEntrySource &entries) const
{
    PlaylistLineWriter out(device, entries.fileBytes());
    const int count = entries.entryCount();
    if (!entries.isExtended()) {
        for (int i = 0; i < count;) {
            // A list saved as it was read is most often lines that lie in
            // the read file's bytes as they are written: copied at once.
            const int kept = entries.keptLineCount(i, out.writesUtf8());
            if (kept > 0) {
                const EntryText last = entries.entryText(i + kept - 1);
                out.appendKeptLines(static_cast<const char *>(entries.entryText(i).data()),
                                    static_cast<const char *>(last.data()) + last.byteSize() + 2);
                i += kept;
                continue;
            }
            out.appendLine(entries.entryText(i));
            ++i;
        }
        return out.finish();
    }

    using ListPart = PlaylistEntrySource::ListPart;
    auto writeListLines = [&](ListPart part) {
        const int lines = entries.listLineCount(part);
        for (int k = 0; k < lines; ++k)
            out.appendLine(entries.listLine(part, k));
        return lines;
    };
    if (writeListLines(ListPart::Head) == 0) {
        out.appendAscii(kHeadLine);
        out.endLine();
    }
    for (int i = 0; i < count; ++i) {
        const EntryInfo info = entries.entryInfo(i);
        for (int k = 0; k < info.lineCount; ++k)
            out.appendLine(entries.entryLine(i, k));
        if (info.infoLine < 0 && info.hasTitleOrLength()) {
            out.appendAscii(kInfoKey);
            writeEntryLength(out, info.lengthMs);
            out.appendAscii(",");
            out.appendLine(info.title);
        }
        out.appendLine(entries.entryText(i));
    }
    writeListLines(ListPart::Tail);
    return out.finish();
}
