/*
 * Sorts out paths whose names a playlist cannot keep and tells the user how many were dropped.
 */
#include "commands/PlaylistNames.h"

#include "platform/FileNameSpelling.h"
#include "platform/MessageBoxes.h"

bool playlistCanHold(const QString &path)
{
    return !path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\n')) && systemSpellsFileName(path);
}

// Keeps the accepted paths in their given order, duplicates included; paths and leftOut together
// account for the whole input.
NamesAPlaylistCanHold namesAPlaylistCanHold(const QStringList &paths)
{
    NamesAPlaylistCanHold kept;
    kept.paths.reserve(paths.size());
    for (const QString &path : paths) {
        if (playlistCanHold(path))
            kept.paths << path;
        else
            ++kept.leftOut;
    }
    return kept;
}

void tellFilesLeftOut(MessageBoxes &messages, int leftOut)
{
    // With nothing left out no box appears, so the count can be passed on without checking it
    // first.
    if (leftOut <= 0)
        return;
    // The singular has its own text because the whole sentence changes, not just the number.
    const QString text =
        leftOut == 1
            ? QStringLiteral("1 file was left out: its name holds a line break or characters this system cannot "
                             "spell, and a playlist cannot keep such a name.")
            : QStringLiteral("%1 files were left out: their names hold line breaks or characters this system "
                             "cannot spell, and a playlist cannot keep such names.")
                  .arg(leftOut);
    messages.MsgBox(text, MessageBoxes::OkOnly | MessageBoxes::Exclamation);
}
