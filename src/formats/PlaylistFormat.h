#pragma once

#include "formats/AnsiCodePage.h"
#include "formats/EntryText.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistReading.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <new>
#include <utility>

class PlaylistEntrySink;
class PlaylistEntrySource;
class QIODevice;

// One of the two playlist file formats: its reader and its writer, over any
// device, with no knowledge of the window.
class PlaylistFormat {
public:
    virtual ~PlaylistFormat() = default;

    // Appends the entries of the file on device to entries, in file order.
    // Ends early when the device fails, when memory runs out (with the
    // reason "Not enough memory") or when progress, if given, returns false;
    // the entries found before that have been appended, and the sink has
    // been left whole.
    PlaylistReadResult read(QIODevice &device, PlaylistEntrySink &entries,
                            const PlaylistReadProgress &progress = {}) const;
    // Writes every entry to device. Returns false when a write failed.
    virtual bool write(QIODevice &device, const PlaylistEntrySource &entries) const = 0;

    // The format for a path: the pls format when its last three characters
    // are exactly "pls" (letter case included), else the plain list format.
    // Neither the content nor anything else of the file plays a part, so
    // saving under another name can change the format.
    static const PlaylistFormat &forPath(const QString &path);
    static bool isPlsPath(const QString &path);

    // The reading of one file: what the format remembers from line to line.
    class Reading {
    public:
        Reading(AnsiCodePage &codePage, PlaylistEntrySink &entries) : m_codePage(codePage), m_entries(entries) {}
        virtual ~Reading() = default;
        // Hands the sink what one line of the file gives, if anything.
        virtual void readLine(const PlaylistLine &line) = 0;
        // The same for count lines, in order.
        virtual void readLines(const PlaylistLine *lines, qsizetype count)
        {
            for (qsizetype i = 0; i < count; ++i)
                readLine(lines[i]);
        }
        // After the last line, or after reading stopped part of the way.
        virtual void finish() {}

    protected:
        // Entries gathered to go to the sink together, which the reading
        // of a batch of lines ends by handing over. A text that lies in its
        // line's bytes as they were read (known ASCII, UTF-8 kept as
        // written) stays valid until then; any other may lie in a buffer
        // the next line is decoded into, and goes over at once, with those
        // before it.
        //
        // The text is made in its place among them, by textOf(): copying a
        // view just made would read back in one piece what was written in
        // several, which the processor cannot hand on from its store queue.
        template <typename TextOf>
        void gatherEntry(TextOf &&textOf)
        {
            const EntryText *text = new (&m_gathered[m_gatheredCount]) EntryText(textOf());
            ++m_gatheredCount;
            if (m_gatheredCount == kMaxGathered || !(text->isKnownAscii() || text->isUtf8()))
                handOverEntries();
        }
        void handOverEntries()
        {
            const qsizetype count = std::exchange(m_gatheredCount, 0);
            if (count == 0)
                return;
            m_entries.appendEntries(m_gathered, count);
            m_handedOver += count;
        }
        // How many entries went to the sink, as far as it took them.
        qsizetype handedOver() const { return m_handedOver; }

        EntryText decodedTextOf(const PlaylistLine &line, QByteArrayView bytes);

        // The text of a line, or of a part of its bytes, decoded by the rule
        // the start of the file chose. Bytes known to be ASCII are their
        // own text. A line's bytes that may be written over are, with a
        // decoded Latin-1 text, which is never longer: the text then lies
        // where the bytes did.
        EntryText textOf(const PlaylistLine &line, QByteArrayView bytes)
        {
            if (line.bytesKnown && line.kind == LineBytes::Ascii)
                return EntryText::ascii(QLatin1String(bytes.data(), bytes.size()));
            return decodedTextOf(line, bytes);
        }
        EntryText textOf(const PlaylistLine &line)
        {
            if (line.form == PlaylistLine::Form::Utf16)
                return line.text;
            return textOf(line, line.bytes);
        }
        // The text of an entry, or of the part of a line that is one: as
        // textOf(), except that bytes known to be valid UTF-8, read by the
        // UTF-8 rule, stay the bytes they are (see EntryText::utf8()), to be
        // kept and written back as they lie.
        EntryText entryTextOf(const PlaylistLine &line, QByteArrayView bytes)
        {
            if (line.bytesKnown && line.kind == LineBytes::Utf8
                && (line.form == PlaylistLine::Form::Utf8 || m_codePage.isUtf8()))
                return EntryText::utf8(bytes);
            return textOf(line, bytes);
        }
        EntryText entryTextOf(const PlaylistLine &line)
        {
            if (line.form == PlaylistLine::Form::Utf16)
                return line.text;
            return entryTextOf(line, line.bytes);
        }

        AnsiCodePage &m_codePage;
        PlaylistEntrySink &m_entries;

    private:
        static constexpr qsizetype kMaxGathered = PlaylistLineReader::kBatchLines;
        EntryText m_gathered[kMaxGathered];
        qsizetype m_gatheredCount = 0;
        qsizetype m_handedOver = 0;
    };

protected:
    virtual std::unique_ptr<Reading> startReading(AnsiCodePage &codePage, PlaylistEntrySink &entries) const = 0;
};
