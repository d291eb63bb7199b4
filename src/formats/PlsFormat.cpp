#include "formats/PlsFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/EntryText.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistLineWriter.h"

#include <optional>

namespace {

constexpr char16_t kKey[] = u"file";

// The entry a line gives, if any, from its text.
std::optional<EntryText> entryOfText(EntryText line)
{
    if (line.size() < 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        if (line.at(i).toLower() != QChar(kKey[i]))
            return std::nullopt;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return line;
    return line.sliced(equals + 1);
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// The entry a line gives, if any. Where everything before the first "=" of
// a line of bytes is ASCII (as in every line a pls writer makes) those bytes
// are the characters themselves, and the bytes after it decode alone exactly
// as they do within the line, so only the entry is decoded. Other lines are
// decoded whole and looked at as text.
void PlsFormat::readLine(const PlaylistLine &line, AnsiCodePage &codePage, PlaylistEntrySink &entries) const
{
    std::optional<EntryText> entry;
    if (line.form == PlaylistLine::Form::Utf16) {
        entry = entryOfText(line.text);
    } else {
        const QByteArrayView bytes = line.bytes;
        // Only "f" and "F" lower-case to "f", and in every code page these
        // characters start with their ASCII byte: any other line is no
        // entry, whatever its encoding, and needs no decoding.
        if (bytes.isEmpty() || (bytes.front() != 'f' && bytes.front() != 'F'))
            return;
        const qsizetype equals = bytes.indexOf('=');
        const QByteArrayView key = equals < 0 ? bytes : bytes.first(equals);
        if (!isAscii(key)) {
            entry = entryOfText(textOf(line, bytes, codePage));
        } else {
            if (key.size() < 4)
                return;
            for (int i = 0; i < 4; ++i) {
                const char c = key.at(i);
                const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
                if (lower != char(kKey[i]))
                    return;
            }
            entry = textOf(line, equals < 0 ? bytes : bytes.sliced(equals + 1), codePage);
        }
    }
    if (entry)
        entries.appendEntry(*entry);
}

bool PlsFormat::write(QIODevice &device, const PlaylistEntrySource &entries) const
{
    PlaylistLineWriter out(device);
    out.appendAscii("[playlist]");
    out.endLine();
    const int count = entries.entryCount();
    for (int i = 0; i < count; ++i) {
        out.appendAscii("File");
        out.appendNumber(i + 1);
        out.appendAscii("=");
        out.appendText(entries.entryText(i));
        out.endLine();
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
