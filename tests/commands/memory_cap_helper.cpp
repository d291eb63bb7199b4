// Opens a playlist into the program's session, marks every third entry and
// runs Edit and File commands on it, in a process of its own, so that a test
// can run it under `prlimit --as` (and as another user). Then writes the list
// as it stands to a second file, and prints what came of it as one JSON
// object:
//
//   {"peakAfterOpen": bytes, "told": [text...], "count": number,
//    "modified": bool}
//
// where peakAfterOpen is the most address space the process had taken once
// the list was open and marked.
//
// usage: memory_cap_helper PLAYLIST OUT|- [Up|Down|Remove|Clear|Undo|Save]...
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "support/AllocationsMayFail.h"
#include "support/SessionFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// VmPeak from /proc/self/status, in bytes.
qint64 addressSpacePeak()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: memory_cap_helper PLAYLIST OUT|- [COMMAND]...\n");
        return 2;
    }

    SessionFixture<> fixture;
    EntryList &list = fixture.list;

    fixture.session.openFile(args[1]);
    if (!fixture.messages.asked.isEmpty()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(fixture.messages.asked.first().prompt));
        return 3;
    }
    {
        EntryListBatch batch(list);
        for (int i = 0; i < list.count(); i += 3)
            list.setMarked(i, true);
    }
    const qint64 peakAfterOpen = addressSpacePeak();

    for (const QString &command : args.mid(3)) {
        if (!fixture.runCommand(command))
            return 2;
    }

    const QJsonArray told = QJsonArray::fromStringList(fixture.prompts());
    if (args[2] != QLatin1String("-")) {
        PlaylistFile out(list);
        const PlaylistFileResult written = out.WriteFile(args[2]);
        if (!written.ok()) {
            std::fprintf(stderr, "writing the list out: %s\n", qPrintable(written.reason));
            return 4;
        }
    }

    QJsonObject result;
    result[QStringLiteral("peakAfterOpen")] = peakAfterOpen;
    result[QStringLiteral("told")] = told;
    result[QStringLiteral("count")] = list.count();
    result[QStringLiteral("modified")] = fixture.state.modified;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    out.write(QJsonDocument(result).toJson(QJsonDocument::Compact));
    return 0;
}
