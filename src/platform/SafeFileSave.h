#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Saves a file so that a save that fails leaves the file that was there
// whole.
//
// The new contents go to a temporary file in the same folder, which then
// takes the old file's place in one step; the new file keeps the old one's
// mode, and its owner and group where the user may set them. A symbolic
// link is followed and stays as it is; only the file it ends at is
// replaced. The path is resolved name by name as the system resolves it,
// ".." included. A link that another user made in a folder anyone may write
// to (sticky, as /tmp) is not followed unless it is the folder owner's, and
// the save fails: whatever the kernel is set to. What is there and is not a
// plain file (a folder, a pipe, a device, a socket) is left alone and the
// save fails.
//
// Where the folder allows no new file, or has the sticky bit and neither it
// nor the file is the user's (so the file may not be replaced), but the file
// itself may be written, the file is written in place: the new contents are
// counted first and the room for them is reserved in the file before its
// first byte is overwritten, so that a full disk or a file-size limit fails
// the save with the old bytes untouched. They are then written as they are
// made, a piece at a time, so such a save needs memory for a piece, not for
// the whole file. (Only a failing disk part of the way through can still
// leave a mix.) Where the file system cannot reserve room, such a save fails
// instead.
//
// On systems other than Unix, only the temporary file is used.
namespace SafeFileSave {

// Writes the new contents into the device; false when a write failed (the
// device then tells why). It may be called twice for one save, and writes
// the same bytes each time.
using Writer = std::function<bool(QIODevice &device)>;

// True when the file at path holds what writer wrote. Otherwise false, with
// the reason for the user in reason.
bool save(const QString &path, const Writer &writer, QString &reason);

} // namespace SafeFileSave
