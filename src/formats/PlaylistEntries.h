#pragma once

#include "formats/EntryText.h"

#include <QString>
#include <QStringList>

// Where a playlist reader puts the entries it finds, one by one, in file
// order. The text is a view into the reader's buffers, valid only during the
// call: the sink copies what it keeps.
class PlaylistEntrySink {
public:
    virtual ~PlaylistEntrySink() = default;
    virtual void appendEntry(EntryText text) = 0;
    // Told once, before the first entry, how many bytes the file holds, so
    // that room can be made at once rather than grown a piece at a time.
    // The entries' texts take no more bytes than that unless they are
    // stored wider than they are written.
    virtual void expectBytes(qint64 fileSize) { Q_UNUSED(fileSize); }
};

// The entries a playlist writer writes, in list order. A text is read before
// the next one is asked for, so it may be a view into the source.
class PlaylistEntrySource {
public:
    virtual ~PlaylistEntrySource() = default;
    virtual int entryCount() const = 0;
    virtual EntryText entryText(int index) const = 0;
};

// Entries held in a plain string list: for code that reads or writes a
// playlist without an entry list of the window.
class PlaylistEntryStrings : public PlaylistEntrySink, public PlaylistEntrySource {
public:
    PlaylistEntryStrings() = default;
    explicit PlaylistEntryStrings(QStringList entries) : entries(std::move(entries)) {}

    void appendEntry(EntryText text) override { entries.append(text.toString()); }
    int entryCount() const override { return int(entries.size()); }
    EntryText entryText(int index) const override { return entries.at(index); }

    QStringList entries;
};
