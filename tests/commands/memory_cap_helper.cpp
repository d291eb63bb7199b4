// Opens a playlist into the program's session, marks every fiftieth entry,
// then caps its own address space at what it takes at that moment plus
// ROOM megabytes (when given) and runs Edit and File commands on it, in a
// process of its own, so that a test can run it out of memory (and as
// another user). Then writes the list as it stands to a second file, and
// prints what came of it as one JSON object:
//
//   {"told": [text...], "count": number, "modified": bool}
//
// The cap is set from inside, after the open, rather than by prlimit before
// it: what reading leaves free in the allocator differs from build to build
// (a sanitizer's allocator keeps more), and a cap counted from the peak of
// the open would leave that much more room to the commands.
//
// usage: memory_cap_helper PLAYLIST OUT|- [--room=MB] [Up|Down|Remove|Clear|Undo|Save]...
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

#include <sys/resource.h>

namespace {

// VmSize from /proc/self/status, in bytes; -1 where there is none.
qint64 addressSpaceNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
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
        std::fprintf(stderr, "usage: memory_cap_helper PLAYLIST OUT|- [--room=MB] [COMMAND]...\n");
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
        // Few marks: what Remove keeps, the places of the entries left,
        // then needs about as much as Up and Down.
        for (int i = 0; i < list.count(); i += 50)
            list.setMarked(i, true);
    }
    QStringList commands = args.mid(3);
    if (!commands.isEmpty() && commands.first().startsWith(QLatin1String("--room="))) {
        bool ok = false;
        const qint64 room = commands.takeFirst().mid(7).toLongLong(&ok) * 1024 * 1024;
        const qint64 now = addressSpaceNow();
        if (!ok || now < 0) {
            std::fprintf(stderr, "cannot set the cap\n");
            return 2;
        }
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_AS, &limit) != 0)
            return 2;
        limit.rlim_cur = rlim_t(now + room);
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            std::perror("setrlimit");
            return 2;
        }
    }

    for (const QString &command : commands) {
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
    result[QStringLiteral("told")] = told;
    result[QStringLiteral("count")] = list.count();
    result[QStringLiteral("modified")] = fixture.state.modified;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    out.write(QJsonDocument(result).toJson(QJsonDocument::Compact));
    return 0;
}
