#pragma once

#include <QString>

struct DocumentState;

// The folder that relative entries of the open playlist are taken from:
// the folder of the playlist file, or the working folder while the playlist
// has no file of its own yet. Playlists that other programs write mostly
// hold paths relative to where the playlist itself lies.
QString entryBaseFolder(const DocumentState &state);

// Whether an entry that is no URL is an absolute path on this machine; any
// other is taken from the base folder.
bool isAbsoluteLocalPath(const QString &path);

// What the player is handed for an entry's text. The entry itself is never
// changed; only the source made from it is.
//  - A URL (see startsWithUrlScheme) and an absolute path: the text as it is.
//  - A relative path: taken from baseFolder ("music/a.mp3", "../b.flac").
//  - Where a backslash is no path separator, an entry that names no file as
//    written but holds backslashes ("Music\a.mp3" from a Windows playlist)
//    is tried with "/" in their place, and that path is used if it names
//    something. Otherwise the path as written stands, so that the player
//    reports the entry the user sees.
QString entrySource(const QString &entry, const QString &baseFolder);
