#include "formats/PlsFormat.h"

#include "formats/AnsiCodePage.h"
#include "formats/PlaylistEntries.h"
#include "formats/PlaylistLineReader.h"
#include "formats/PlaylistLineWriter.h"

#include <optional>

namespace {

constexpr char16_t kKey[] = u"file";

bool startsWithFileKey(const QString &line)
{
    if (line.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (line.at(i).toLower() != QChar(kKey[i]))
            return false;
    }
    return true;
}

// The entry a line gives, if any, from its text.
std::optional<QString> entryOfText(const QString &line)
{
    if (!startsWithFileKey(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return line;
    return line.mid(equals + 1);
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The entry a line gives, if any, from its bytes. Where everything before
// the first "=" is ASCII (as in every line a pls writer makes) those bytes
// are the characters themselves, and the bytes after it decode alone exactly
// as they do within the line, so only the entry is decoded. Other lines are
// decoded whole and looked at as text.
std::optional<QString> entryOfLine(QByteArrayView line, AnsiCodePage &codePage)
{
    // Only "f" and "F" lower-case to "f", and in every code page these
    // characters start with their ASCII byte: any other line is no entry,
    // whatever its encoding, and needs no decoding.
    if (line.isEmpty() || (line.front() != 'f' && line.front() != 'F'))
        return std::nullopt;
    const qsizetype equals = line.indexOf('=');
    const QByteArrayView key = equals < 0 ? line : line.first(equals);
    if (!isAscii(key))
        return entryOfText(codePage.decode(line));
    if (key.size() < 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const char c = key.at(i);
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower != char(kKey[i]))
            return std::nullopt;
    }
    return codePage.decode(equals < 0 ? line : line.sliced(equals + 1));
}

} // namespace

bool PlsFormat::read(QIODevice &device, PlaylistEntrySink &entries) const
{
    AnsiCodePage codePage;
    PlaylistLineReader lines(device);
    return lines.readLines([&](QByteArrayView line) {
        if (std::optional<QString> entry = entryOfLine(line, codePage))
            entries.appendEntry(std::move(*entry));
    });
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
