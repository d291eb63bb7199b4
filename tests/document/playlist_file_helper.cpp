// Runs ReadFile or WriteFile in a process of its own, so that a test can run
// them as another user (a user without root's rights) or under limits of
// their own, and prints what came of it as one JSON object:
//
//   {"ok": bool, "status": number, "reason": text, "modified": bool,
//    "shownPath": text, "entries": [text...]}
//
// usage: playlist_file_helper read PATH
//        playlist_file_helper write PATH   (the entries on standard input,
//                                           one per line, UTF-8)
#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistFile.h"
#include "document/TextBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    // As the program itself does at start.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("read") && args[1] != QLatin1String("write"))) {
        std::fprintf(stderr, "usage: playlist_file_helper read|write PATH\n");
        return 2;
    }

    EntryList list;
    DocumentState state;
    PlaylistFile file(list);
    state.currentFile = args[2];

    QJsonObject out;
    PlaylistFileResult result;
    if (args[1] == QLatin1String("write")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 2;
        QByteArray text = in.readAll();
        if (text.endsWith('\n'))
            text.chop(1);
        if (!text.isEmpty()) {
            for (const QByteArray &line : text.split('\n'))
                list.append(QString::fromUtf8(line));
        }
        state.modified = false;
        state.untitled = false;
        result = file.WriteFile(state.currentFile);
    } else {
        result = file.ReadFile(state.currentFile);
    }

    QJsonArray entries;
    for (int i = 0; i < list.count(); ++i)
        entries.append(list.text(i));
    out[QStringLiteral("modified")] = state.modified;
    out[QStringLiteral("entries")] = entries;
    out[QStringLiteral("ok")] = result.ok();
    out[QStringLiteral("status")] = int(result.status);
    out[QStringLiteral("reason")] = result.reason;

    QFile stdOut;
    if (!stdOut.open(stdout, QIODevice::WriteOnly))
        return 2;
    stdOut.write(QJsonDocument(out).toJson(QJsonDocument::Compact));
    return 0;
}
