#pragma once

#include <QString>
#include <QUrl>

// The URL the player opens for an entry's text. Text that begins with a
// URL scheme of at least two characters followed by ":" (http:, https:,
// file:, rtsp:, mms: and the like) is taken as a URL; anything else is a
// path on this machine. A drive letter ("C:\Music\a.mp3") is one character,
// so such a path is never mistaken for a URL. A relative path is taken from
// the working folder.
QUrl mediaSourceUrl(const QString &entry);

// Whether the text begins with a URL scheme in the sense above.
bool startsWithUrlScheme(const QString &entry);

// Whether a URL's scheme is one the media stack streams over a network
// (http, https, rtsp, mms, rtmp and their kin; any case). Other schemes
// reach elements that are no media source at all: fd:// reads one of the
// program's own descriptors (its standard input never ends), appsrc://
// waits for data the program never pushes. Those never reach the stack.
bool isStreamedScheme(const QString &url);

// What a source that names a file on this machine (a path, or a file: URL)
// holds. The media stack opens whatever it is given and waits for it:
// opening a FIFO blocks until a writer comes, a device may never end, and a
// path of megabytes takes it seconds to minutes to refuse. So a source is
// handed on only when it names a regular file; the others fail at once.
enum class LocalSource {
    NotLocal,    // a URL of another scheme; only the media stack can tell
    RegularFile, // a file that exists (links followed)
    Missing,     // nothing there, or a link that leads nowhere
    Folder,
    SpecialFile, // a FIFO, a device or a socket
    TooLong,     // longer than the longest path the system takes
};
LocalSource checkLocalSource(const QString &source);

// The longest path, in bytes of the file system's encoding, that this
// system opens.
qsizetype longestLocalPath();
