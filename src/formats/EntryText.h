#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

// The text of one entry, viewed where it lies, in one of the two forms
// entries are kept and passed in: Latin-1, one byte for each character from
// U+0000 to U+00FF, which holds almost every path in a third of the space
// of a QString; or UTF-16 for any other text. Readers hand entries over in
// this form straight from their line buffers, the entry list keeps them so,
// and writers take them from it, so no entry needs a QString of its own on
// the way.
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
    EntryText(QLatin1String latin1) : m_data(latin1.data()), m_size(latin1.size()), m_latin1(true) {}
    EntryText(QStringView utf16) : m_data(utf16.utf16()), m_size(utf16.size()), m_latin1(false) {}
    EntryText(const QString &text) : EntryText(QStringView(text)) {}
    // Bytes that are all below 0x80.
    static EntryText ascii(QLatin1String text)
    {
        EntryText view(text);
        view.m_ascii = true;
        return view;
    }

    bool isLatin1() const { return m_latin1; }
    // Known to be ASCII (see above).
    bool isKnownAscii() const { return m_ascii; }
    // The number of UTF-16 units: characters, with a character beyond
    // U+FFFF counted twice, as QString counts them.
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Where the text lies.
    const void *data() const { return m_data; }
    // Only for the form the view is in.
    QLatin1String latin1() const { return QLatin1String(static_cast<const char *>(m_data), m_size); }
    QStringView utf16() const { return QStringView(static_cast<const char16_t *>(m_data), m_size); }

    QChar at(qsizetype i) const
    {
        return m_latin1 ? QChar(QLatin1Char(static_cast<const char *>(m_data)[i]))
                        : QChar(static_cast<const char16_t *>(m_data)[i]);
    }
    // The text from position pos to the end.
    EntryText sliced(qsizetype pos) const
    {
        return m_latin1 ? sameForm(latin1().sliced(pos)) : EntryText(utf16().sliced(pos));
    }
    // The first n units.
    EntryText first(qsizetype n) const
    {
        return m_latin1 ? sameForm(latin1().first(n)) : EntryText(utf16().first(n));
    }
    qsizetype indexOf(QChar c) const { return m_latin1 ? latin1().indexOf(c) : utf16().indexOf(c); }

    QString toString() const { return m_latin1 ? QString(latin1()) : utf16().toString(); }

    // Equal when the characters are, whatever the forms.
    friend bool operator==(EntryText a, EntryText b)
    {
        if (a.m_latin1)
            return b.m_latin1 ? a.latin1() == b.latin1() : b.utf16() == a.latin1();
        return b.m_latin1 ? a.utf16() == b.latin1() : a.utf16() == b.utf16();
    }
    friend bool operator!=(EntryText a, EntryText b) { return !(a == b); }

private:
    EntryText sameForm(QLatin1String part) const { return m_ascii ? ascii(part) : EntryText(part); }

    const void *m_data = nullptr;
    qsizetype m_size = 0;
    bool m_latin1 = true;
    bool m_ascii = false;
};
