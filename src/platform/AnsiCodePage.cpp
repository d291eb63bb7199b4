#include "platform/AnsiCodePage.h"

#include "platform/Windows1252.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <climits>
#endif

#include <algorithm>

namespace {

// The text with every unpaired surrogate replaced by "?": such a half of a
// character has no encoding in any code page.
QString withLoneSurrogatesReplaced(QStringView text)
{
    QString result = text.toString();
    QChar *chars = result.data();
    const qsizetype size = result.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (chars[i].isSurrogate())
            chars[i] = QLatin1Char('?');
    }
    return result;
}

#ifdef Q_OS_WIN
// The Windows conversion functions count in int.
bool fitsInt(qsizetype size)
{
    return size <= INT_MAX / 4;
}
#endif

} // namespace

AnsiCodePage::AnsiCodePage()
    :
#ifdef Q_OS_WIN
      m_codePage(GetACP()),
      m_codePageIsUtf8(m_codePage == CP_UTF8),
#endif
      // Every line is decoded on its own; a byte-order mark at the start of a
      // line is a character of the entry like any other, not a marker to drop.
      m_utf8Decoder(QStringConverter::Utf8,
                    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom),
      m_utf8Encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
}

QString AnsiCodePage::decode(QByteArrayView line)
{
#ifdef Q_OS_WIN
    if (!m_codePageIsUtf8) {
        if (line.isEmpty())
            return QString();
        // The conversion counts in int, and a line cannot be cut between
        // the two bytes of a character; a line of more than half a gigabyte
        // is decoded as Windows-1252 instead.
        if (!fitsInt(line.size()))
            return Windows1252::decode(line);
        const int size = int(line.size());
        const int length = MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, line.data(), size, nullptr, 0);
        if (length <= 0)
            return Windows1252::decode(line);
        QString text(length, Qt::Uninitialized);
        MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, line.data(), size,
                            reinterpret_cast<wchar_t *>(text.data()), length);
        return text;
    }
#endif
    return decodeUtf8(line);
}

QString AnsiCodePage::decodeUtf8(QByteArrayView line)
{
    // Checked first: decoding bytes that are not UTF-8 is slow, and such a
    // line is not decoded as UTF-8 anyway.
    if (!line.isValidUtf8())
        return Windows1252::decode(line);
    // The quick conversion drops a byte-order mark at the start; the decoder
    // keeps it as the character it is.
    if (!line.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(line);
    m_utf8Decoder.resetState();
    return m_utf8Decoder.decode(line);
}

char *AnsiCodePage::encode(QStringView text, char *out)
{
#ifdef Q_OS_WIN
    if (!m_codePageIsUtf8)
        return encodeCodePage(text, out);
#endif
    return encodeUtf8(text, out);
}

void AnsiCodePage::appendEncoded(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    out.resize(start + maxEncodedSize(text.size()));
    char *end = encode(text, out.data() + start);
    out.resize(end - out.constData());
}

char *AnsiCodePage::encodeUtf8(QStringView text, char *out)
{
    m_utf8Encoder.resetState();
    char *end = m_utf8Encoder.appendToBuffer(out, text);
    if (!m_utf8Encoder.hasError())
        return end;
    // Only an unpaired surrogate has no UTF-8 form.
    const QString cleaned = withLoneSurrogatesReplaced(text);
    m_utf8Encoder.resetState();
    return m_utf8Encoder.appendToBuffer(out, cleaned);
}

#ifdef Q_OS_WIN
char *AnsiCodePage::encodeCodePage(QStringView text, char *out)
{
    const QString whole = withLoneSurrogatesReplaced(text);
    // The conversion counts in int, so a very long text goes in slices,
    // never splitting a surrogate pair.
    constexpr qsizetype kSlice = 1 << 20;
    for (qsizetype pos = 0; pos < whole.size();) {
        qsizetype size = std::min(kSlice, whole.size() - pos);
        if (pos + size < whole.size() && whole.at(pos + size - 1).isHighSurrogate())
            --size;
        const auto *wide = reinterpret_cast<const wchar_t *>(whole.utf16() + pos);
        const int wideSize = int(size);
        const int room = int(maxEncodedSize(size));
        // No "best fit": a character the code page lacks becomes "?", never a
        // look-alike that would name another file.
        int written = WideCharToMultiByte(m_codePage, WC_NO_BEST_FIT_CHARS, wide, wideSize, out, room, "?", nullptr);
        if (written <= 0) // a code page that does not take the flag
            written = WideCharToMultiByte(m_codePage, 0, wide, wideSize, out, room, "?", nullptr);
        if (written <= 0) {
            std::fill_n(out, wideSize, '?');
            written = wideSize;
        }
        out += written;
        pos += size;
    }
    return out;
}
#endif
