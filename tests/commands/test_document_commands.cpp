#include "document/DocumentState.h"
#include "document/EntryList.h"
#include "document/PlaylistStore.h"
#include "playback/Playback.h"
#include "support/DialogNames.h"
#include "support/SessionFixture.h"

#include <QDir>
#include <QHash>
#include <QTest>

// Every command of the document, as rows: the state before, the user's
// answers, what happened in which order, and the state after.
//
// What happened is one log of events, each with the flags at that moment
// (M/m modified, U/u untitled, E/e list empty), so the order of the steps
// shows:
//   ask STYLE          a message box, such as the save question with three
//                      buttons (YesNoCancel | Exclamation) or two (YesNo |
//                      Exclamation), or a refusal (OkOnly | Critical)
//   open FLAGS / save FLAGS  the file dialog shown, with its flags
//   read PATH FLAGS    the store read the playlist
//   write PATH FLAGS   the store wrote it
//   play TEXT @INDEX FLAGS  the player was given an entry
//   end                the program was ended

namespace {

QString flags(const DocumentState &state)
{
    return QString(state.modified ? 'M' : 'm') + (state.untitled ? 'U' : 'u')
           + (state.listEmpty ? 'E' : 'e');
}

// The playlist files the store knows; any other path reads as no entries,
// as a file that cannot be opened does.
const QHash<QString, QStringList> kFiles{
    {"/p/list.m3u", {"/m/a.wav", "/m/b.wav"}},
    {"/p/empty.pls", {}},
    {"/p/relative.m3u", {"music/a.wav"}},
};

// Reads from kFiles and keeps what it writes in `files`, logging each read
// and write. A path in `failing` cannot be written. It logs to, and sees the
// session's list and state, once attached.
class RecordingStore : public MemoryStore {
public:
    QStringList *log = nullptr;
    const DocumentState *state = nullptr;

    PlaylistFileResult ReadFile(const QString &path, const PlaylistReadProgress &progress) override
    {
        *log << QStringLiteral("read %1 %2").arg(path, flags(*state));
        // Progress once per entry, before anything changes, as a long read
        // tells it before it takes the list's place.
        const QStringList entries = kFiles.value(path);
        for (int i = 0; i < entries.size(); ++i) {
            if (!progress(i + 1, entries.size()))
                return PlaylistFileResult::failed(PlaylistFileResult::Status::Stopped, {});
        }
        list->clear();
        for (const QString &entry : kFiles.value(path))
            list->append(entry);
        if (!kFiles.contains(path))
            return PlaylistFileResult::failed(PlaylistFileResult::Status::OpenFailed, "No such file or directory");
        return {};
    }
    PlaylistFileResult WriteFile(const QString &path) override
    {
        *log << QStringLiteral("write %1 %2").arg(path, flags(*state));
        return MemoryStore::WriteFile(path);
    }
};

// The scripted dialog, with each show logged once attached to a log.
class LoggingDialog : public FileDialogControl {
public:
    QStringList *log = nullptr;
    ScriptedFileDialog script;
    void setFilter(const QString &filter) override { script.setFilter(filter); }
    void setFlags(qint32 flags) override
    {
        m_flags = flags;
        script.setFlags(flags);
    }
    void ShowOpen() override
    {
        *log << QStringLiteral("open %1").arg(flagNames(m_flags));
        script.ShowOpen();
    }
    void ShowSave() override
    {
        *log << QStringLiteral("save %1").arg(flagNames(m_flags));
        script.ShowSave();
    }
    void ShowFolder(const QString &startIn) override
    {
        *log << QStringLiteral("folder");
        script.ShowFolder(startIn);
    }
    bool Cancelled() const override { return script.Cancelled(); }
    QString FileName() const override { return script.FileName(); }
    QStringList FileNames() const override { return script.FileNames(); }

private:
    qint32 m_flags = 0;
};

// Logs the end of the program once attached to a log.
class LoggingProgram : public ProgramControl {
public:
    QStringList *log = nullptr;
    void End() override { *log << QStringLiteral("end"); }
};

struct DocumentParts : SessionParts {
    using Dialog = LoggingDialog;
    using Player = RecordingPlayer;
    using Program = LoggingProgram;
    using Store = RecordingStore;
};

// The log comes first, so that it outlasts the session and its fakes.
struct EventLog {
    QStringList log;
};

// The session with fakes for everything around it, the document commands
// never searching.
struct Document : EventLog, SessionFixture<DocumentParts> {
    Document()
    {
        dialog.log = &log;
        program.log = &log;
        store.log = &log;
        store.state = &state;
        store.list = &list;
        player.onSetSource = [this](const QString &source) {
            log << QStringLiteral("play %1 @%2 %3").arg(source).arg(list.playRow()).arg(flags(state));
        };
        messages.onShow = [this](const ScriptedMessageBoxes::Asked &asked) {
            log << QStringLiteral("ask %1").arg(styleName(asked.style));
        };
    }

    // Sets the state from "MUE"-style flags; a titled document shows its
    // path, an untitled one "Untitled".
    void set(const QString &before, const QString &file, const QStringList &entries)
    {
        state.modified = before.at(0) == 'M';
        state.untitled = before.at(1) == 'U';
        state.listEmpty = before.at(2) == 'E';
        state.currentFile = file;
        list.setPlayRow(5);
        fileNameBox.setText(state.untitled ? QStringLiteral("Untitled") : file);
        for (const QString &entry : entries)
            list.append(entry);
    }

    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.text(i);
        return out;
    }
};

} // namespace

class TestDocumentCommands : public QObject {
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void openPlaysAndSelectsTheFirstEntryOnly();
    void newLeavesThePlayerAlone();
    void saveAsConvertsByTheNewName();
    void saveWritesAListThatRemoveEmptied();
    void aFailedWriteLeavesTheListToBeSavedAgain();
    void saveAfterAFailedReadAsksForAName();
    void openStoppedByTheUserChangesNothing();
};

void TestDocumentCommands::stateTable_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before");       // flags
    QTest::addColumn<QString>("file");         // currentFile before
    QTest::addColumn<QList<int>>("answers");   // to the message boxes, in order
    QTest::addColumn<QStringList>("choices");  // in the file dialogs; "" cancels
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("after");        // flags
    QTest::addColumn<QString>("fileAfter");    // currentFile after
    QTest::addColumn<QString>("textAfter");    // fileNameBox after
    QTest::addColumn<QStringList>("entriesAfter");
    QTest::addColumn<int>("playRowAfter"); // the play position; -1 after New and an empty read

    const QString old = "/p/old.m3u";
    const QStringList ab{"/m/a.wav", "/m/b.wav"};
    const QStringList x{"/m/x.wav"};
    const int Yes = MessageBoxes::Yes, No = MessageBoxes::No, Cancel = MessageBoxes::Cancel;
    using L = QStringList;
    using A = QList<int>;

    // New
    QTest::newRow("new, unmodified") << "New" << "mue" << old << A{} << L{} << L{} << "mUE" << old << "Untitled"
                                     << L{} << -1;
    QTest::newRow("new, modified, No") << "New" << "Mue" << old << A{No} << L{} << L{"ask YesNoCancel | Exclamation"} << "mUE" << old
                                       << "Untitled" << L{} << -1;
    QTest::newRow("new, modified, Cancel") << "New" << "Mue" << old << A{Cancel} << L{} << L{"ask YesNoCancel | Exclamation"} << "Mue"
                                           << old << old << x << 5;
    QTest::newRow("new, modified, Yes saves titled, then new")
        << "New" << "Mue" << old << A{Yes} << L{} << L{"ask YesNoCancel | Exclamation", "write /p/old.m3u mue"} << "mUE" << old
        << "Untitled" << L{} << -1;
    QTest::newRow("new, Yes untitled, save dialog cancelled: stops, list kept")
        << "New" << "MUe" << old << A{Yes} << L{""} << L{"ask YesNoCancel | Exclamation", "save OverwritePrompt"} << "MUe" << old << "Untitled" << x
        << 5;
    QTest::newRow("new after Clear, Yes: refused, then new anyway")
        << "New" << "MuE" << old << A{Yes} << L{} << L{"ask YesNoCancel | Exclamation", "ask OkOnly | Critical"} << "mUE" << old << "Untitled" << L{}
        << -1;

    // Open
    QTest::newRow("open, unmodified")
        << "Open" << "mUE" << "" << A{} << L{"/p/list.m3u"}
        << L{"open FileMustExist | NoReadOnly", "read /p/list.m3u mUE", "play /m/a.wav @0 muE"} << "mue" << "/p/list.m3u"
        << "/p/list.m3u" << ab << 0;
    // Titled before the first entry plays, so that its relative entries are
    // taken from the playlist's folder rather than the working one.
    QTest::newRow("open, untitled before: relative entries from the playlist's folder")
        << "Open" << "mUE" << "" << A{} << L{"/p/relative.m3u"}
        << L{"open FileMustExist | NoReadOnly", "read /p/relative.m3u mUE", "play /p/music/a.wav @0 muE"} << "mue" << "/p/relative.m3u"
        << "/p/relative.m3u" << L{"music/a.wav"} << 0;
    QTest::newRow("open a file with no entries: nothing plays, not empty")
        << "Open" << "mue" << old << A{} << L{"/p/empty.pls"} << L{"open FileMustExist | NoReadOnly", "read /p/empty.pls mue"} << "mue"
        << "/p/empty.pls" << "/p/empty.pls" << L{} << -1;
    QTest::newRow("open a file that cannot be read: told, and untitled")
        << "Open" << "mUE" << "" << A{} << L{"/p/gone.m3u"} << L{"open FileMustExist | NoReadOnly", "read /p/gone.m3u mUE", "ask OkOnly | Critical"} << "mUe"
        << "/p/gone.m3u" << "Untitled" << L{} << -1;
    QTest::newRow("open cancelled") << "Open" << "mue" << old << A{} << L{""} << L{"open FileMustExist | NoReadOnly"} << "mue" << old
                                    << old << x << 5;
    QTest::newRow("open, modified, No, then cancelled: still modified")
        << "Open" << "Mue" << old << A{No} << L{""} << L{"ask YesNoCancel | Exclamation", "open FileMustExist | NoReadOnly"} << "Mue" << old << old << x << 5;
    QTest::newRow("open, modified, Cancel") << "Open" << "Mue" << old << A{Cancel} << L{} << L{"ask YesNoCancel | Exclamation"} << "Mue"
                                            << old << old << x << 5;
    QTest::newRow("open, Yes titled: saved, then opened")
        << "Open" << "Mue" << old << A{Yes} << L{"/p/list.m3u"}
        << L{"ask YesNoCancel | Exclamation", "write /p/old.m3u mue", "open FileMustExist | NoReadOnly", "read /p/list.m3u mue", "play /m/a.wav @0 mue"}
        << "mue" << "/p/list.m3u" << "/p/list.m3u" << ab << 0;
    QTest::newRow("open, Yes untitled, save cancelled: stops, list kept")
        << "Open" << "MUe" << "" << A{Yes} << L{""}
        << L{"ask YesNoCancel | Exclamation", "save OverwritePrompt"} << "MUe"
        << "" << "Untitled" << x << 5;

    // Save
    QTest::newRow("save, empty list: refused") << "Save" << "MUE" << "" << A{} << L{} << L{"ask OkOnly | Critical"} << "MUE" << ""
                                               << "Untitled" << L{} << 5;
    QTest::newRow("save, titled, unmodified: written without a question")
        << "Save" << "mue" << old << A{} << L{} << L{"write /p/old.m3u mue"} << "mue" << old << old << x << 5;
    QTest::newRow("save, titled, modified") << "Save" << "Mue" << old << A{} << L{} << L{"write /p/old.m3u mue"}
                                            << "mue" << old << old << x << 5;
    QTest::newRow("save after New: asks a name despite the old path")
        << "Save" << "MUe" << old << A{} << L{"/p/new.pls"} << L{"save OverwritePrompt", "write /p/new.pls mue"} << "mue"
        << "/p/new.pls" << "/p/new.pls" << x << 5;
    QTest::newRow("save, untitled, dialog cancelled") << "Save" << "MUe" << old << A{} << L{""} << L{"save OverwritePrompt"}
                                                      << "MUe" << old << "Untitled" << x << 5;

    // Save As
    QTest::newRow("save as, empty list: refused") << "SaveAs" << "mUE" << "" << A{} << L{} << L{"ask OkOnly | Critical"}
                                                  << "mUE" << "" << "Untitled" << L{} << 5;
    QTest::newRow("save as, titled: new name") << "SaveAs" << "mue" << old << A{} << L{"/p/new.pls"}
                                               << L{"save OverwritePrompt", "write /p/new.pls mue"} << "mue" << "/p/new.pls"
                                               << "/p/new.pls" << x << 5;
    QTest::newRow("save as, cancelled") << "SaveAs" << "Mue" << old << A{} << L{""} << L{"save OverwritePrompt"} << "Mue" << old
                                        << old << x << 5;

    // Close
    QTest::newRow("close, unmodified: ends at once") << "Close" << "mue" << old << A{} << L{} << L{"end"} << "mue"
                                                     << old << old << x << 5;
    QTest::newRow("close, Cancel: keeps running") << "Close" << "Mue" << old << A{Cancel} << L{} << L{"ask YesNoCancel | Exclamation"}
                                                  << "Mue" << old << old << x << 5;
    QTest::newRow("close, No") << "Close" << "Mue" << old << A{No} << L{} << L{"ask YesNoCancel | Exclamation", "end"} << "Mue" << old
                               << old << x << 5;
    QTest::newRow("close, Yes titled") << "Close" << "Mue" << old << A{Yes} << L{}
                                       << L{"ask YesNoCancel | Exclamation", "write /p/old.m3u mue", "end"} << "mue" << old << old << x
                                       << 5;
    QTest::newRow("close, Yes untitled, dialog cancelled: keeps running")
        << "Close" << "MUe" << old << A{Yes} << L{""} << L{"ask YesNoCancel | Exclamation", "save OverwritePrompt"} << "MUe" << old
        << "Untitled" << x << 5;
    QTest::newRow("close, Yes on an empty list: refused, ends anyway")
        << "Close" << "MuE" << old << A{Yes} << L{} << L{"ask YesNoCancel | Exclamation", "ask OkOnly | Critical", "end"} << "MuE" << old << old << L{}
        << 5;

    // Closing the window
    QTest::newRow("window, unmodified") << "Unload" << "mue" << old << A{} << L{} << L{"end"} << "mue" << old
                                        << old << x << 5;
    QTest::newRow("window, No") << "Unload" << "Mue" << old << A{No} << L{} << L{"ask YesNo | Exclamation", "end"} << "Mue" << old
                                << old << x << 5;
    QTest::newRow("window, Yes titled") << "Unload" << "Mue" << old << A{Yes} << L{}
                                        << L{"ask YesNo | Exclamation", "write /p/old.m3u mue", "end"} << "mue" << old << old << x
                                        << 5;
    QTest::newRow("window, Yes untitled, name chosen")
        << "Unload" << "MUe" << "" << A{Yes} << L{"/p/new.m3u"} << L{"ask YesNo | Exclamation", "save OverwritePrompt", "write /p/new.m3u mue", "end"}
        << "mue" << "/p/new.m3u" << "/p/new.m3u" << x << 5;
    QTest::newRow("window, Yes untitled, dialog cancelled: stays open")
        << "Unload" << "MUe" << "" << A{Yes} << L{""} << L{"ask YesNo | Exclamation", "save OverwritePrompt"} << "MUe" << "" << "Untitled"
        << x << 5;
    QTest::newRow("window, a Cancel from the box counts as No")
        << "Unload" << "Mue" << old << A{Cancel} << L{} << L{"ask YesNo | Exclamation", "end"} << "Mue" << old << old << x << 5;
}

void TestDocumentCommands::stateTable()
{
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(QString, file);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, choices);

    Document doc;
    // Only a list flagged empty starts without entries.
    doc.set(before, file, before.at(2) == 'E' ? QStringList{} : QStringList{"/m/x.wav"});
    for (int answer : answers)
        doc.messages.answers.enqueue(answer);
    for (const QString &choice : choices)
        doc.dialog.script.choices.enqueue(choice.isEmpty() ? QString() : choice);

    bool windowMayClose = true;
    if (command == "New")
        doc.session.newPlaylist();
    else if (command == "Open")
        doc.session.open();
    else if (command == "Save")
        doc.session.save();
    else if (command == "SaveAs")
        doc.session.saveAs();
    else if (command == "Close")
        doc.session.closeProgram();
    else if (command == "Unload")
        windowMayClose = doc.session.closeWindow();
    else
        QFAIL("unknown command");

    QTEST(doc.log, "log");
    QTEST(flags(doc.state), "after");
    QTEST(doc.state.currentFile, "fileAfter");
    QTEST(doc.fileNameBox.text(), "textAfter");
    QTEST(doc.entries(), "entriesAfter");
    QTEST(doc.list.playRow(), "playRowAfter");
    if (command == "Unload")
        QCOMPARE(windowMayClose, doc.log.contains("end")); // the window closes only as the program ends
    // Every answer and every choice was used: nothing more was asked.
    QVERIFY(doc.messages.answers.isEmpty());
    QVERIFY(doc.dialog.script.choices.isEmpty());

    // The questions and dialogs look as they must.
    for (const ScriptedMessageBoxes::Asked &asked : doc.messages.asked) {
        if (asked.style == (MessageBoxes::OkOnly | MessageBoxes::Critical)) {
            // The refusal, or a file that could not be read: it names the
            // file and the system's reason.
            if (!asked.prompt.startsWith("Could not"))
                QCOMPARE(asked.prompt, QString("List Is Empty\r\nCan't Save it"));
            else
                QCOMPARE(asked.prompt, QString("Could not open the playlist \"/p/gone.m3u\".\n\nNo such file or directory"));
            QCOMPARE(asked.title, QString()); // the application title
        } else {
            QCOMPARE(asked.prompt, QString("Save Open File?"));
            QCOMPARE(asked.title, QString("Save?"));
        }
    }
    // Save offers the classic types; Open offers every playlist first, then
    // the same types in the same order.
    const QString classic("Play List Files (*.m3u)|*.m3u|Play List Files(*.pls)|*.pls|All Files (*.*)|*.*|");
    for (const ScriptedFileDialog::Shown &shown : doc.dialog.script.shown)
        QCOMPARE(shown.filter, shown.save ? classic : "Playlists|*.m3u;*.m3u8;*.pls|" + classic);
}

void TestDocumentCommands::openPlaysAndSelectsTheFirstEntryOnly()
{
    Document doc;
    doc.set("mUE", "", {});
    doc.dialog.script.choices.enqueue("/p/list.m3u");
    doc.session.open();
    QCOMPARE(doc.list.markedCount(), 1);
    QVERIFY(doc.list.isMarked(0));
}

void TestDocumentCommands::newLeavesThePlayerAlone()
{
    // The item playing plays on; its end then plays nothing: the list was
    // started anew.
    Document doc;
    doc.set("Mue", "/p/old.m3u", {"/m/a.wav", "/m/b.wav"});
    doc.messages.answers.enqueue(MessageBoxes::No);
    doc.session.newPlaylist();
    QCOMPARE(doc.log, QStringList{"ask YesNoCancel | Exclamation"});
    doc.playback.playNextAfterEnd();
    QCOMPARE(doc.log.last(), QString("play  @-1 mUE"));
}

void TestDocumentCommands::saveAsConvertsByTheNewName()
{
    // The store chooses the format by the path it is given; Save As hands
    // it the new name, and later Saves keep to it.
    Document doc;
    doc.set("mue", "/p/old.m3u", {"/m/a.wav"});
    doc.dialog.script.choices.enqueue("/p/new.pls");
    doc.session.saveAs();
    doc.session.save();
    QCOMPARE(doc.log, (QStringList{"save OverwritePrompt", "write /p/new.pls mue", "write /p/new.pls mue"}));
    QCOMPARE(doc.store.files.value("/p/new.pls"), QStringList{"/m/a.wav"});
}

void TestDocumentCommands::saveWritesAListThatRemoveEmptied()
{
    // Remove leaves the list flagged not empty, so Save writes no entries.
    Document doc;
    doc.set("Mue", "/p/old.m3u", {});
    doc.session.save();
    QCOMPARE(doc.log, QStringList{"write /p/old.m3u mue"});
    QVERIFY(doc.store.files.contains("/p/old.m3u"));
    QCOMPARE(doc.store.files.value("/p/old.m3u"), QStringList{});
}

void TestDocumentCommands::aFailedWriteLeavesTheListToBeSavedAgain()
{
    // A write that fails (the user has been told why) must not lose the
    // list: the command that asked for the save stops, and the list counts
    // as modified, so discarding it asks again.
    for (const QString &command : {"New", "Open", "Close", "Unload", "Save"}) {
        Document doc;
        doc.set("Mue", "/p/old.m3u", {"/m/a.wav"});
        doc.store.failing << "/p/old.m3u";
        doc.messages.answers.enqueue(MessageBoxes::Yes);
        bool windowMayClose = true;
        if (command == QLatin1String("New"))
            doc.session.newPlaylist();
        else if (command == QLatin1String("Open"))
            doc.session.open();
        else if (command == QLatin1String("Close"))
            doc.session.closeProgram();
        else if (command == QLatin1String("Unload"))
            windowMayClose = doc.session.closeWindow();
        else
            doc.session.save();

        const QString expectedAsk = command == QLatin1String("Unload") ? "ask YesNo | Exclamation" : "ask YesNoCancel | Exclamation";
        const QStringList expectedLog = command == QLatin1String("Save")
                                            ? QStringList{"write /p/old.m3u mue", "ask OkOnly | Critical"}
                                            : QStringList{expectedAsk, "write /p/old.m3u mue", "ask OkOnly | Critical"};
        QCOMPARE(doc.log, expectedLog);
        QVERIFY(!windowMayClose || command != QLatin1String("Unload")); // the window stays open
        QCOMPARE(flags(doc.state), QString("Mue"));
        QCOMPARE(doc.entries(), QStringList{"/m/a.wav"});
        // The user is told which file and why, with the list still modified.
        QCOMPARE(doc.messages.asked.last().prompt,
                 QString("Could not save the playlist to \"/p/old.m3u\".\n\nNo space left on device"));

        // Asked again, and this time the write works.
        doc.store.failing.clear();
        doc.messages.answers.enqueue(MessageBoxes::Yes);
        doc.log.clear();
        doc.session.closeProgram();
        QCOMPARE(doc.log, (QStringList{"ask YesNoCancel | Exclamation", "write /p/old.m3u mue", "end"}));
    }
}

void TestDocumentCommands::saveAfterAFailedReadAsksForAName()
{
    // The entries read before the failure stay, but Save must not write
    // them over the file they came from.
    Document doc;
    doc.set("mUE", "", {});
    doc.dialog.script.choices.enqueue("/p/gone.m3u");
    doc.session.open();
    doc.dialog.script.choices.enqueue(QString()); // the save dialog is cancelled
    doc.session.save();
    QCOMPARE(doc.log.mid(3), QStringList{"save OverwritePrompt"});
    QVERIFY(doc.store.files.isEmpty());
    QCOMPARE(doc.fileNameBox.text(), QString("Untitled"));
}

QTEST_GUILESS_MAIN(TestDocumentCommands)
#include "test_document_commands.moc"

void TestDocumentCommands::openStoppedByTheUserChangesNothing()
{
    Document doc;
    doc.set("Mue", "/p/old.m3u", {"/m/x.wav", "/m/y.wav"});
    doc.session.history().clear();
    // A Remove of the first entry, as a step to undo.
    doc.list.unmarkAll();
    doc.list.setMarked(0, true);
    doc.session.removeMarked();
    doc.messages.answers.enqueue(MessageBoxes::No);
    doc.dialog.script.choices.enqueue("/p/list.m3u");
    doc.progress.stopAt = 2;

    doc.session.open();

    QCOMPARE(doc.log, (QStringList{"ask YesNoCancel | Exclamation", "open FileMustExist | NoReadOnly",
                                   "read /p/list.m3u Mue"}));
    QCOMPARE(doc.progress.begun, QStringList{QStringLiteral("Reading the playlist \"%1\"...")
                                                 .arg(QDir::toNativeSeparators("/p/list.m3u"))});
    QCOMPARE(doc.progress.advances.size(), 2);
    QCOMPARE(doc.progress.ended, 1);
    // Nothing played, nothing told; the document is the one before.
    QCOMPARE(flags(doc.state), QStringLiteral("Mue"));
    QCOMPARE(doc.state.currentFile, QStringLiteral("/p/old.m3u"));
    QCOMPARE(doc.list.playRow(), 5);
    QCOMPARE(doc.fileNameBox.text(), QStringLiteral("/p/old.m3u"));
    QCOMPARE(doc.entries(), QStringList{"/m/y.wav"});
    QCOMPARE(doc.messages.asked.size(), 1);
    // Its history too: the Remove is still there to undo.
    QVERIFY(doc.session.history().canUndo());
    doc.session.undo();
    QCOMPARE(doc.entries(), (QStringList{"/m/x.wav", "/m/y.wav"}));
}
