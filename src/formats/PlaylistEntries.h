#pragma once

#include <QString>
#include <QStringList>

// Where a playlist reader puts the entries it finds, one by one, in file
// order.
class PlaylistEntrySink {
public:
    virtual ~PlaylistEntrySink() = default;
    virtual void appendEntry(QString text) = 0;
};

// The entries a playlist writer writes, in list order.
class PlaylistEntrySource {
public:
    virtual ~PlaylistEntrySource() = default;
    virtual int entryCount() const = 0;
    virtual QString entryText(int index) const = 0;
};

// Entries held in a plain string list: for code that reads or writes a
// playlist without an entry list of the window.
class PlaylistEntryStrings : public PlaylistEntrySink, public PlaylistEntrySource {
public:
    PlaylistEntryStrings() = default;
    explicit PlaylistEntryStrings(QStringList entries) : entries(std::move(entries)) {}

    void appendEntry(QString text) override { entries.append(std::move(text)); }
    int entryCount() const override { return int(entries.size()); }
    QString entryText(int index) const override { return entries.at(index); }

    QStringList entries;
};
