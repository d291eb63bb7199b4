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
