#pragma once

#include <QByteArrayView>
#include <QtAlgorithms>
#include <QtGlobal>

#include <algorithm>

// What the bytes of one line are, which is all a reader needs to know to
// pick how the line is decoded.
enum class LineBytes : quint8 {
    Ascii, // every byte below 0x80
    Utf8,  // valid UTF-8 with at least one byte of 0x80 or above
    Other, // not valid UTF-8
};

// Splits a whole buffer into lines and tells for each what its bytes are,
// in one pass over the buffer.
//
// Lines end as the playlist readers end them: at CR LF, at a CR alone or at
// a LF alone, the CR LF pair counting as one line end. The end of the buffer
// ends the last line, and a line end right before it adds no empty line, so
// an empty buffer has no lines. NUL is a byte like any other.
//
// Valid UTF-8 is what QByteArrayView::isValidUtf8() accepts, the test the
// readers decide by: well-formed sequences only, so no overlong forms, no
// encoded surrogates, nothing beyond U+10FFFF and no sequence cut short by
// the line end; noncharacters such as U+FFFE are valid.
//
// Most lines of a playlist are ASCII and the rest mostly valid UTF-8. The
// vector methods mark, 64 bytes at a time, the line ends, the bytes of 0x80
// and above and (AVX2 only) where the bytes break the UTF-8 rules, then
// walk the marks; they look at the bytes of a line one by one only when it
// is not ASCII and the marks cannot vouch for it: with SSE2 every such
// line, with AVX2 only lines that may be broken. The scalar method looks
// at every byte; it is the rule the vector methods are tested against, and
// what processors without them use.
class PlaylistLineScanner {
public:
    enum class Method : quint8 {
        Scalar,
        Sse2, // x86-64 only
        Avx2, // x86-64 processors that have it
    };

    // The fastest method this processor runs.
    static Method fastestMethod();
    static bool isSupported(Method method);

    // method must be supported; where it is not, a release build falls
    // back to the scalar method.
    explicit PlaylistLineScanner(Method method = fastestMethod());

    Method method() const { return m_method; }

    // Calls onLine(qsizetype start, qsizetype size, LineBytes bytes) for
    // each line of bytes, in order: start is the offset of the line's first
    // byte in bytes, and size leaves out the line end.
    template <typename OnLine>
    void scan(QByteArrayView bytes, OnLine &&onLine) const
    {
        const auto *const data = reinterpret_cast<const unsigned char *>(bytes.data());
        if (m_method == Method::Scalar)
            scanScalar(data, bytes.size(), onLine);
        else
            scanMarked(data, bytes.size(), onLine);
    }

    // Whether size bytes from bytes are valid UTF-8 by the rule above; the
    // vector methods' own check of the lines that are not ASCII.
    static bool isValidUtf8(const unsigned char *bytes, qsizetype size);

    // Up to this many bytes are marked at once: a stretch whose marks stay
    // in the first-level cache.
    static constexpr qsizetype kStretchWords = 64;
    static constexpr qsizetype kStretchBytes = kStretchWords * 64;

    // The marks of 64 bytes of a stretch, one bit for each byte, the first
    // byte in the lowest bit.
    struct Marks {
        // A CR, or a LF that no CR comes right before: where lines end.
        quint64 lineEnds;
        // A byte of 0x80 or above.
        quint64 high;
        // Where the bytes up to this one may not be valid UTF-8. A line
        // none of whose bytes, nor its line end, is marked so is valid
        // UTF-8 (the line end is marked where a sequence is cut short by
        // it). A mark may also fall on the first two bytes of the next line
        // because of the end of this one, so a marked line is checked byte
        // by byte. A method without a vector UTF-8 check marks every high
        // byte.
        quint64 suspect;
    };
    // What marking carries from one stretch to the next.
    struct MarkState {
        // Whether the last byte marked was a CR.
        bool crBefore = false;
        // The last 32 bytes marked, for a sequence that runs on into the
        // next stretch.
        alignas(32) unsigned char previous[32] = {};
    };
    // Marks size bytes (at most kStretchBytes) into marks, one for each 64
    // bytes or part of them.
    using Marker = void (*)(const unsigned char *bytes, qsizetype size, Marks *marks, MarkState &state);

private:
    template <typename OnLine>
    static void scanScalar(const unsigned char *data, qsizetype size, OnLine &onLine)
    {
        qsizetype start = 0;
        bool high = false;
        auto lineUpTo = [&](qsizetype end) {
            const QByteArrayView line(data + start, end - start);
            onLine(start, end - start, !high ? LineBytes::Ascii : line.isValidUtf8() ? LineBytes::Utf8 : LineBytes::Other);
        };
        for (qsizetype i = 0; i < size; ++i) {
            const unsigned char byte = data[i];
            if (byte == '\r' || byte == '\n') {
                lineUpTo(i);
                if (byte == '\r' && i + 1 < size && data[i + 1] == '\n')
                    ++i;
                start = i + 1;
                high = false;
            } else if (byte >= 0x80) {
                high = true;
            }
        }
        if (start < size)
            lineUpTo(size);
    }

    // Walks the marks of one stretch after another. Inline, so that onLine
    // is too: a playlist has a line for every few dozen bytes.
    template <typename OnLine>
    void scanMarked(const unsigned char *data, qsizetype size, OnLine &onLine) const
    {
        Marks marks[kStretchWords];
        MarkState state;
        qsizetype start = 0;
        // Whether the line from start holds a high or a suspect byte before
        // the 64 bytes being walked.
        bool high = false;
        bool suspect = false;
        for (qsizetype stretch = 0; stretch < size; stretch += kStretchBytes) {
            const qsizetype stretchSize = std::min(size - stretch, kStretchBytes);
            m_marker(data + stretch, stretchSize, marks, state);
            const qsizetype words = (stretchSize + 63) / 64;
            for (qsizetype word = 0; word < words; ++word) {
                const qsizetype base = stretch + word * 64;
                quint64 ends = marks[word].lineEnds;
                quint64 highBytes = marks[word].high;
                quint64 suspectBytes = marks[word].suspect;
                while (ends) {
                    const int bit = qCountTrailingZeroBits(ends);
                    // The bits up to and including the line end's.
                    const quint64 upTo = (quint64(2) << bit) - 1;
                    const qsizetype end = base + bit;
                    const bool lineHigh = high || (highBytes & upTo);
                    LineBytes kind = lineHigh ? LineBytes::Utf8 : LineBytes::Ascii;
                    if (lineHigh && (suspect || (suspectBytes & upTo)) && !isValidUtf8(data + start, end - start))
                        kind = LineBytes::Other;
                    onLine(start, end - start, kind);
                    highBytes &= ~upTo;
                    suspectBytes &= ~upTo;
                    high = false;
                    suspect = false;
                    start = end + 1;
                    if (data[end] == '\r' && start < size && data[start] == '\n')
                        ++start;
                    ends &= ends - 1;
                }
                high = high || highBytes;
                suspect = suspect || suspectBytes;
            }
        }
        // A sequence cut short by the end of the buffer leaves no mark: the
        // last line, when it has no line end, is checked byte by byte.
        if (start < size) {
            const bool valid = !high || isValidUtf8(data + start, size - start);
            onLine(start, size - start, !high ? LineBytes::Ascii : valid ? LineBytes::Utf8 : LineBytes::Other);
        }
    }

    Method m_method;
    Marker m_marker;
};
