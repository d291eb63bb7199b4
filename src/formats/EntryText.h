#pragma once

#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <QStringView>

// The text of one entry, viewed where it lies, in one of the three forms
// entries are kept and passed in:
//   - Latin-1, one byte for each character from U+0000 to U+00FF, which
//     holds almost every path in a third of the space of a QString;
//   - UTF-16, for any other text that was decoded;
//   - UTF-8 as a file wrote it: bytes known to be valid UTF-8, at least
//     one of them beyond ASCII. A line of a UTF-8 playlist with accents in
//     it is so kept where it was read, with no decoding, and written back
//     by copying its bytes.
// Readers hand entries over in these forms straight from their line
// buffers, the entry list keeps them so, and writers take them from it, so
// no entry needs a QString of its own on the way.
//
// Every form counts and indexes its text in UTF-16 units, as QString does.
// For UTF-8 that costs a walk over the bytes: at(), sliced(), first() and
// indexOf() take time linear in the text, so code that looks at a UTF-8
// text character by character decodes it once (toString()) instead.
//
// A view costs nothing to make or copy and owns nothing: it is valid as long
// as the text it views stays where it is.
//
// A Latin-1 view may also say that its text is known to be ASCII, as a
// reader that has looked at the bytes already knows: such bytes are their
// own text in every 8-bit code page and in UTF-8, so a writer can copy them
// as they are. A view that does not say so may be ASCII all the same.
class EntryText {
public:
    constexpr EntryText() = default;
    EntryText(QLatin1String latin1) : m_data(latin1.data()), m_size(latin1.size()), m_bytes(latin1.size()) {}
    EntryText(QStringView utf16)
        : m_data(utf16.utf16()), m_size(utf16.size()), m_bytes(2 * utf16.size()), m_form(Form::Utf16)
    {
    }
    EntryText(const QString &text) : EntryText(QStringView(text)) {}
    // Bytes that are all below 0x80.
    static EntryText ascii(QLatin1String text)
    {
        EntryText view(text);
        view.m_ascii = true;
        return view;
    }
    // Bytes that are valid UTF-8 (as QByteArrayView::isValidUtf8() says),
    // units long in UTF-16 (see utf16Size()); without units, they are
    // counted when first asked for, which reading and saving never do.
    static EntryText utf8(QByteArrayView bytes, qsizetype units)
    {
        EntryText view;
        view.m_data = bytes.data();
        view.m_size = units;
        view.m_bytes = bytes.size();
        view.m_form = Form::Utf8;
        return view;
    }
    static EntryText utf8(QByteArrayView bytes) { return utf8(bytes, kNotCounted); }

    bool isLatin1() const { return m_form == Form::Latin1; }
    bool isUtf16() const { return m_form == Form::Utf16; }
    bool isUtf8() const { return m_form == Form::Utf8; }
    // Known to be ASCII (see above).
    bool isKnownAscii() const { return m_ascii; }
    // The number of UTF-16 units: characters, with a character beyond
    // U+FFFF counted twice, as QString counts them.
    qsizetype size() const
    {
        if (Q_UNLIKELY(m_size == kNotCounted))
            m_size = utf16Size(utf8());
        return m_size;
    }
    bool isEmpty() const { return m_bytes == 0; }
    // How many bytes the text takes where it lies.
    qsizetype byteSize() const { return m_bytes; }

    // Where the text lies.
    const void *data() const { return m_data; }
    // Only for the form the view is in.
    QLatin1String latin1() const { return QLatin1String(static_cast<const char *>(m_data), m_size); }
    QStringView utf16() const { return QStringView(static_cast<const char16_t *>(m_data), m_size); }
    // The bytes of a UTF-8 text.
    QByteArrayView utf8() const { return QByteArrayView(static_cast<const char *>(m_data), m_bytes); }

    QChar at(qsizetype i) const
    {
        switch (m_form) {
        case Form::Latin1:
            return QChar(QLatin1Char(static_cast<const char *>(m_data)[i]));
        case Form::Utf16:
            return QChar(static_cast<const char16_t *>(m_data)[i]);
        case Form::Utf8:
            break;
        }
        return utf8UnitAt(i);
    }
    // The text from position pos to the end. In UTF-8, pos must not fall
    // between the two halves of a character beyond U+FFFF.
    EntryText sliced(qsizetype pos) const
    {
        switch (m_form) {
        case Form::Latin1:
            return sameForm(latin1().sliced(pos));
        case Form::Utf16:
            return EntryText(utf16().sliced(pos));
        case Form::Utf8:
            break;
        }
        if (pos == 0)
            return *this;
        const qsizetype at = utf8ByteOffset(pos);
        return utf8(utf8().sliced(at), m_size == kNotCounted ? kNotCounted : m_size - pos);
    }
    // The first n units; the same rule for UTF-8.
    EntryText first(qsizetype n) const
    {
        switch (m_form) {
        case Form::Latin1:
            return sameForm(latin1().first(n));
        case Form::Utf16:
            return EntryText(utf16().first(n));
        case Form::Utf8:
            break;
        }
        return utf8(utf8().first(utf8ByteOffset(n)), n);
    }
    qsizetype indexOf(QChar c) const
    {
        switch (m_form) {
        case Form::Latin1:
            return latin1().indexOf(c);
        case Form::Utf16:
            return utf16().indexOf(c);
        case Form::Utf8:
            break;
        }
        return utf8IndexOf(c);
    }

    QString toString() const
    {
        switch (m_form) {
        case Form::Latin1:
            return QString(latin1());
        case Form::Utf16:
            return utf16().toString();
        case Form::Utf8:
            break;
        }
        return utf8ToString();
    }

    // The number of UTF-16 units of valid UTF-8: one for each character,
    // two for each beyond U+FFFF (whose first byte is 0xF0 or above).
    static qsizetype utf16Size(QByteArrayView validUtf8);
    // Decodes valid UTF-8 into out, which has room for utf16Size() units,
    // and returns the end of what it wrote.
    static char16_t *decodeUtf8(QByteArrayView validUtf8, char16_t *out);

    // Equal when the characters are, whatever the forms.
    friend bool operator==(EntryText a, EntryText b)
    {
        // Valid UTF-8 has one spelling of each text.
        if (a.m_form == Form::Utf8 && b.m_form == Form::Utf8)
            return a.utf8() == b.utf8();
        if (a.size() != b.size())
            return false;
        if (a.m_form == Form::Latin1) {
            if (b.m_form == Form::Latin1)
                return a.latin1() == b.latin1();
            if (b.m_form == Form::Utf16)
                return b.utf16() == a.latin1();
        } else if (a.m_form == Form::Utf16) {
            if (b.m_form == Form::Latin1)
                return a.utf16() == b.latin1();
            if (b.m_form == Form::Utf16)
                return a.utf16() == b.utf16();
        }
        return sameUnits(a, b);
    }
    friend bool operator!=(EntryText a, EntryText b) { return !(a == b); }

private:
    enum class Form : quint8 { Latin1, Utf16, Utf8 };

    EntryText sameForm(QLatin1String part) const { return m_ascii ? ascii(part) : EntryText(part); }

    // For the UTF-8 form: the byte at which unit pos starts, the unit at i,
    // where c first is.
    qsizetype utf8ByteOffset(qsizetype pos) const;
    QChar utf8UnitAt(qsizetype i) const;
    qsizetype utf8IndexOf(QChar c) const;
    QString utf8ToString() const;
    // Compares unit by unit, one of the two in UTF-8.
    static bool sameUnits(EntryText a, EntryText b);

    static constexpr qsizetype kNotCounted = -1;

    const void *m_data = nullptr;
    // UTF-16 units; for UTF-8, kNotCounted until size() counts them.
    mutable qsizetype m_size = 0;
    qsizetype m_bytes = 0;
    Form m_form = Form::Latin1;
    bool m_ascii = false;
};
