/*
 * Sends made-up drag events to the entry list of a real main window and checks the list, the
 * document state, the player and the undo steps that follow. init builds a fresh window before
 * each case or data row and cleanup destroys it, while the files to drop are made once and kept.
 * drop() plays a whole drag and reports whether it was taken and with which action; the scrolling
 * case sends its events itself because it has to stop halfway. Lists are set up and compared in a
 * short notation in which brackets stand for marked entries.
 */
#include "support/EntryListMarks.h"
#include "support/FakeServices.h"
#include "ui/EntryListView.h"
#include "support/MainWindowFixture.h"
#include "ui/MainWindow.h"
#include "ui/MediaPlayerWidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// Drag and drop on the entry list of the real main window, offscreen, and
// the Undo and Redo items that take the changes back.
class TestListDrops : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void droppedFiles_data();
    void droppedFiles();
    void onlyLocalFilesAreTakenAndNeverMoved();
    void draggedEntriesMoveAsOneBlock_data();
    void draggedEntriesMoveAsOneBlock();
    void entriesDraggedFromAnotherListAreRefused();
    void aLongListScrollsWhileEntriesAreHeldAtItsEdge();
    void undoAndRedoItemsEndTheEditMenu();
    void undoAndRedoKeysWinInsideTheTextBox();

private:
    // What came of a drag. The defaults describe a refusal, and drop() returns them untouched when
    // the list does not accept the drag before the drop.
    struct Dropped {
        bool accepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };
    // Takes over data and deletes it, so a caller passes a new object each time and must not use
    // it afterwards.
    Dropped drop(QMimeData *data, const QPoint &pos, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);
    QString path(const QString &relative) const { return QDir::toNativeSeparators(m_dir.filePath(relative)); }
    void makeFile(const QString &relative);
    QStringList entries() const;

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_main;
    // This and the three pointers below point into m_main. They are set in init and are valid only
    // until cleanup.
    ScriptedMessageBoxes *m_messages = nullptr;
    ScriptedFileDialog *m_dialog = nullptr;
    RecordingProgram *m_program = nullptr;
    MainWindow *m_window = nullptr;
};

// A failed check in here leaves only this helper; the test is marked as failed, but the caller
// runs on.
void TestListDrops::makeFile(const QString &relative)
{
    QFile file(m_dir.filePath(relative));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(relative));
}

void TestListDrops::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir root(m_dir.path());
    // Parents come before their children, and all of them before the files, since opening a file
    // for writing does not create its folder.
    for (const char *folder : {"folder", "folder/inner", "mixed"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    // Two names hold a line break, one as \n and one as \r, and one file is hidden; the rows of
    // droppedFiles rely on each of them being left out.
    for (const char *file : {"a.wav", "b.mp3", "bad\nname.wav", "folder/c.wav", "folder/D.ogg", "folder/.hidden.wav",
                             "folder/inner/e.wav", "mixed/f.wav", "mixed/g\rh.wav"})
        makeFile(QString::fromLatin1(file));
}

void TestListDrops::init()
{
    m_main = std::make_unique<MainWindowFixture>();
    m_messages = &m_main->messages;
    m_dialog = &m_main->fileDialog;
    m_program = &m_main->program;
    m_window = m_main->window.get();
    // Several cases send keys, and shortcuts need a window that is active.
    QVERIFY(m_main->showActive());
}

void TestListDrops::cleanup()
{
    m_main.reset();
}

QStringList TestListDrops::entries() const
{
    QStringList out;
    for (int i = 0; i < m_window->session().list().count(); ++i)
        out << m_window->session().list().text(i);
    return out;
}

// Enter, move and drop at one point, as the drag of a file manager or of the
// list itself delivers them; then lets the command run.
TestListDrops::Dropped TestListDrops::drop(QMimeData *data, const QPoint &pos, Qt::DropActions actions)
{
    // In a scrolling view the drag events belong to the viewport, the inner widget that shows the
    // entries, so pos is counted from its corner.
    QWidget *viewport = m_window->lstPlayList()->viewport();
    Dropped dropped;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // As in a real drag, a drop follows only when both the enter and the move were accepted.
    if (enter.isAccepted() && move.isAccepted()) {
        QDropEvent dropEvent(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropEvent);
        dropped = {dropEvent.isAccepted(), dropEvent.dropAction()};
    }
    // The command may be queued by the drop instead of run inside it. It has to finish here,
    // before callers look at the list.
    QCoreApplication::processEvents();
    // Only now, since the events hold a plain pointer to the data and do not own it.
    delete data;
    return dropped;
}

void TestListDrops::droppedFiles_data()
{
    QTest::addColumn<QStringList>("dropped"); // in the folder of the test
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("leftOut");
    QTest::newRow("files") << QStringList{"a.wav", "b.mp3"} << QStringList{"a.wav", "b.mp3"} << 0;
    // Its plain files by name, as the folder search lists them: no hidden
    // file, no sub-folder.
    QTest::newRow("a folder") << QStringList{"folder"} << QStringList{"folder/c.wav", "folder/D.ogg"} << 0;
    QTest::newRow("a folder with a final separator")
        << QStringList{"folder/"} << QStringList{"folder/c.wav", "folder/D.ogg"} << 0;
    QTest::newRow("files and a folder, in the order dropped")
        << QStringList{"b.mp3", "folder", "a.wav"} << QStringList{"b.mp3", "folder/c.wav", "folder/D.ogg", "a.wav"}
        << 0;
    // leftOut counts files, not dropped items. In the row "a folder holding one", one file is
    // refused inside the folder mixed and one was dropped directly, which makes 2.
    QTest::newRow("a name with a line break") << QStringList{"a.wav", "bad\nname.wav"} << QStringList{"a.wav"} << 1;
    QTest::newRow("a folder holding one") << QStringList{"mixed", "bad\nname.wav"} << QStringList{"mixed/f.wav"} << 2;
    QTest::newRow("nothing a playlist can hold") << QStringList{"bad\nname.wav"} << QStringList{} << 1;
}

// One entry is put straight into the list first, so that the drop can be seen to add to the list
// and not replace it. Files and folders are then dropped together as the row says, and list,
// state, player, marks and messages are checked before a single undo.
void TestListDrops::droppedFiles()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, added);
    QFETCH(int, leftOut);
    // Goes round the commands, so the state still says unmodified and empty. That is why listEmpty
    // is expected to be true in the checks below although the list holds an entry.
    m_window->session().list().append(QStringLiteral("/already/there.wav"));
    m_window->session().list().setMarked(0, true);
    m_window->session().list().setCurrent(0);
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &name : dropped)
        urls << QUrl::fromLocalFile(m_dir.filePath(name));
    data->setUrls(urls);

    const Dropped result = drop(data, QPoint(20, 200));

    QVERIFY(result.accepted);
    // Copy and move are both on offer, and files from outside must be copied.
    QCOMPARE(result.action, Qt::CopyAction);
    QStringList expected{"/already/there.wav"};
    for (const QString &name : added)
        expected << path(name);
    QCOMPARE(entries(), expected);
    // A reference and not a copy: the checks after the undo read the new values through it.
    const DocumentState &state = m_window->session().state();
    // With two files added the expected list has three entries, so last is 2 and the marks
    // expected below are "..x".
    const int last = int(expected.size()) - 1;
    if (added.isEmpty()) {
        // As Add when every chosen name is left out: no change at all.
        QCOMPARE(notationOf(m_window->session().list()), QString("[/already/there.wav]"));
        QCOMPARE(state.modified, false);
        QCOMPARE(state.listEmpty, true);
        QCOMPARE(m_window->mpPlayer()->session().source(), QString());
    } else {
        // As after Add: modified, not empty, the last one played and marked.
        QCOMPARE(state.modified, true);
        QCOMPARE(state.listEmpty, false);
        QCOMPARE(m_window->session().list().playRow(), last);
        QCOMPARE(m_window->mpPlayer()->session().source(), expected.last());
        QCOMPARE(marksOf(m_window->session().list()), QString(last, '.') + 'x');
    }
    // However many names were left out, there is a single message, and it begins with their
    // number.
    QCOMPARE(int(m_messages->asked.size()), leftOut > 0 ? 1 : 0);
    if (leftOut > 0)
        QVERIFY(m_messages->asked[0].prompt.startsWith(QString::number(leftOut)));

    // One step takes the whole drop back.
    QTest::keyClick(m_window->lstPlayList(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(notationOf(m_window->session().list()), QString("[/already/there.wav]"));
    QCOMPARE(state.modified, false);
    QCOMPARE(state.listEmpty, true);
}

void TestListDrops::onlyLocalFilesAreTakenAndNeverMoved()
{
    // Makes the data on the heap because drop() deletes it.
    auto urls = [this](const QList<QUrl> &list) {
        auto *data = new QMimeData;
        data->setUrls(list);
        return data;
    };
    const QUrl local = QUrl::fromLocalFile(m_dir.filePath("a.wav"));

    QVERIFY(!drop(urls({QUrl("https://example.org/a.wav")}), QPoint(20, 20)).accepted);
    auto *text = new QMimeData;
    text->setText(m_dir.filePath("a.wav"));
    // A path offered as plain text is not a list of files and is refused as well.
    QVERIFY(!drop(text, QPoint(20, 20)).accepted);
    // A file manager that offers only to move would delete the file after
    // the drop: refused.
    QVERIFY(!drop(urls({local}), QPoint(20, 20), Qt::MoveAction).accepted);
    QCOMPARE(m_window->session().list().count(), 0);
    QVERIFY(QFile::exists(m_dir.filePath("a.wav")));

    // Remote ones among local ones are passed over.
    const Dropped mixed =
        drop(urls({QUrl("https://example.org/x.wav"), local}), QPoint(20, 20), Qt::MoveAction | Qt::LinkAction);
    // Copying is not on offer this time, so the action taken is the link, and not the move that
    // would cost the user the file.
    QVERIFY(mixed.accepted);
    QCOMPARE(mixed.action, Qt::LinkAction);
    QCOMPARE(entries(), QStringList{path("a.wav")});
}

// row and lowerHalf tell where the mouse lets go, counted before anything moves. The lower half of
// row 2 means behind C: B and D are taken out and put back together there, which gives A, C, B, D,
// E.
void TestListDrops::draggedEntriesMoveAsOneBlock_data()
{
    QTest::addColumn<int>("row");    // where the drop lands, in the list before
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<QString>("after");
    QTest::newRow("on the top of the first entry") << 0 << false << "[B], [D], A, C, E";
    QTest::newRow("on the lower half of the third") << 2 << true << "A, C, [B], [D], E";
    QTest::newRow("on the lower half of the last") << 4 << true << "A, C, E, [B], [D]";
    QTest::newRow("below the last entry") << -1 << false << "A, C, E, [B], [D]";
}

void TestListDrops::draggedEntriesMoveAsOneBlock()
{
    QFETCH(int, row);
    QFETCH(bool, lowerHalf);
    EntryListView *view = m_window->lstPlayList();
    fillNotation(m_window->session().list(), "A, [B], C, [D], E");
    // Used as it stands for row -1; the other rows replace it with a point on an entry.
    QPoint pos(20, view->viewport()->height() - 5); // below the last entry
    if (row >= 0) {
        const QRect rect = view->visualRect(m_window->session().list().index(row));
        // One pixel inside the upper or lower edge, so the point is clearly in the wanted half and
        // still on this entry.
        pos = QPoint(rect.center().x(), lowerHalf ? rect.bottom() - 1 : rect.top() + 1);
    }

    const Dropped dropped = drop(view->markedEntriesData(), pos);

    QVERIFY(dropped.accepted);
    QCOMPARE(dropped.action, Qt::MoveAction);
    // Compares with the "after" column of the current row without fetching it first.
    QTEST(notationOf(m_window->session().list()), "after");
    QCOMPARE(m_window->session().state().modified, true);
    QVERIFY(commandAction(*m_window, "actionUndo")->isEnabled());

    // Undo has to bring back the order, the marks and the unmodified state together.
    commandAction(*m_window, "actionUndo")->trigger();
    QCOMPARE(notationOf(m_window->session().list()), QString("A, [B], C, [D], E"));
    QCOMPARE(m_window->session().state().modified, false);
}

// The data comes from a second view of the same kind, so its format alone does not tell it apart.
// It must be refused for where it comes from, and the main window's list must not be touched.
void TestListDrops::entriesDraggedFromAnotherListAreRefused()
{
    fillNotation(m_window->session().list(), "A, [B], C");
    EntryListView other;
    const Dropped dropped = drop(other.markedEntriesData(), QPoint(20, 5));
    QVERIFY(!dropped.accepted);
    QCOMPARE(notationOf(m_window->session().list()), QString("A, [B], C"));
    QCOMPARE(m_window->session().state().modified, false);
}

void TestListDrops::aLongListScrollsWhileEntriesAreHeldAtItsEdge()
{
    EntryListView *view = m_window->lstPlayList();
    // Far more entries than fit in the view, so there is plenty to scroll.
    for (int i = 0; i < 300; ++i)
        m_window->session().list().append(QStringLiteral("/music/%1.wav").arg(i));
    m_window->session().list().setMarked(0, true);
    QScrollBar *bar = view->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // Owned here and not passed to drop(), because the same data has to last through the enter,
    // several moves and the leave.
    const std::unique_ptr<QMimeData> data(view->markedEntriesData());
    QWidget *viewport = view->viewport();
    auto moveTo = [&](int y) {
        QDragMoveEvent move(QPoint(20, y), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
    };

    // The enter comes first, as in any drag; the moves build on it.
    QDragEnterEvent enter(QPoint(20, 100), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    moveTo(viewport->height() - 2);
    // No further event is sent while this waits, so the list has to keep scrolling by itself for
    // as long as the drag rests at the edge.
    QTRY_VERIFY(bar->value() > 20);
    // Away from the edge it stops; at the top it goes back.
    moveTo(viewport->height() / 2);
    const int stopped = bar->value();
    // Time enough for a scroll that had not stopped to show itself in the value.
    QTest::qWait(200);
    QCOMPARE(bar->value(), stopped);
    moveTo(1);
    QTRY_COMPARE(bar->value(), 0);
    // Ends the drag without a drop, after which the entries must be in their old order.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    // The 13 characters are the bracket, "/music/" and "0.wav": the first entry is still in front
    // and still marked, and the rest of the 300 need not be spelled out.
    QCOMPARE(notationOf(m_window->session().list()).left(13), QString("[/music/0.wav"));
}

void TestListDrops::undoAndRedoItemsEndTheEditMenu()
{
    // The Edit menu is reached through one of its items: the first object the Up action was added
    // to must be that menu, otherwise the cast gives null and the next line fails.
    auto *menu = qobject_cast<QMenu *>(commandAction(*m_window, "actionUp")->associatedObjects().value(0));
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    // Eight places up to Clear at index 7, separators included, then one more separator, Undo and
    // Redo.
    QCOMPARE(actions.size(), 11);
    QCOMPARE(actions[7]->text(), QString("&Clear"));
    QVERIFY(actions[8]->isSeparator());
    QCOMPARE(actions[9], commandAction(*m_window, "actionUndo"));
    QCOMPARE(actions[10], commandAction(*m_window, "actionRedo"));
    QCOMPARE(actions[9]->text(), QString("U&ndo"));
    QCOMPARE(actions[9]->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    QCOMPARE(actions[10]->text(), QString("R&edo"));
    QCOMPARE(actions[10]->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));

    // Offered only while there is something to take back or do again.
    QVERIFY(!actions[9]->isEnabled());
    QVERIFY(!actions[10]->isEnabled());
    // Fills the list without making an undo step, so the Up below is the only one and a single
    // undo uses it up.
    fillNotation(m_window->session().list(), "A, [B]");
    commandAction(*m_window, "actionUp")->trigger(); // Up
    QVERIFY(actions[9]->isEnabled());
    QVERIFY(!actions[10]->isEnabled());
    commandAction(*m_window, "actionUndo")->trigger();
    QVERIFY(!actions[9]->isEnabled());
    QVERIFY(actions[10]->isEnabled());
    QCOMPARE(notationOf(m_window->session().list()), QString("A, [B]"));
}

// A line edit has its own undo, redo and copy on the same keys. With the focus in the file name
// box, the window's commands must get them all the same.
void TestListDrops::undoAndRedoKeysWinInsideTheTextBox()
{
    fillNotation(m_window->session().list(), "A, [B], C");
    // Filling the list directly does not set this, and the undo below is checked for bringing back
    // exactly this false.
    m_window->session().state().listEmpty = false;
    QLineEdit *box = m_window->txtFileName();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier); // Clear
    QCOMPARE(m_window->session().list().count(), 0);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(notationOf(m_window->session().list()), QString("A, [B], C"));
    QCOMPARE(m_window->session().state().listEmpty, false);
    QCOMPARE(m_window->session().state().modified, false);
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_window->session().list().count(), 0);
    QCOMPARE(m_window->session().state().listEmpty, true);
    QCOMPARE(m_window->session().state().modified, true);
    // Undo and then the second key for redo, so the list ends up cleared once more.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_window->session().list().count(), 0);
    // The box itself was never edited by any of these keys.
    QCOMPARE(box->text(), QString("Untitled"));
}

// Each test source has a main of its own through this macro, so each is built as a separate
// program.
QTEST_MAIN(TestListDrops)
#include "test_list_drops.moc"
