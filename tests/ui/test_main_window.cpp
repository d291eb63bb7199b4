#include "support/EntryListMarks.h"
#include "support/FakeServices.h"
#include "support/MainWindowFixture.h"
#include "support/WavFile.h"
#include "ui/EntryListView.h"
#include "ui/MainWindow.h"
#include "ui/MediaPlayerWidget.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QFocusFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// The real main window, offscreen: layout, captions, menus, the state after
// load, and the keys that reach commands.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stateAfterLoad();
    void opensAtItsDesignSizeAndIsSizable();
    void resizingMovesAndGrowsTheControls_data();
    void resizingMovesAndGrowsTheControls();
    void buttons_data();
    void buttons();
    void controlsStandWhereTheLayoutPutsThem();
    void menus_data();
    void menus();
    void buttonRunsWhatItsMenuItemRuns_data();
    void buttonRunsWhatItsMenuItemRuns();
    void noTwoItemsOfAMenuShareAnAccessKey();
    void relativePathsAreOfferedOnlyForAListWithAFile();
    void shortcutsWinInsideTheTextBox();
    void enterRunsNewFromListAndTextBox();
    void enterOnAFocusedButtonPressesThatButton();
    void escapeRunsClose();
    void buttonClickRunsItsCommand();
    void deleteInTheListRunsRemove_data();
    void deleteInTheListRunsRemove();
    void deleteOutsideTheListRemovesNothing();
    void ctrlReturnPlaysTheFocusedEntry_data();
    void ctrlReturnPlaysTheFocusedEntry();
    void accessibleNames_data();
    void accessibleNames();
    void playButtonIsNamedForWhatItWouldDo();
    void focusIsMarkedOnEveryControl_data();
    void focusIsMarkedOnEveryControl();
    void focusedEntryIsMarkedHoweverTheListGotTheFocus();
    void noFocusRingBeforeAControlHasTheFocus();

private:
    void fillList(int count);

    std::unique_ptr<MainWindowFixture> m_main;
    ScriptedMessageBoxes *m_messages = nullptr;
    ScriptedFileDialog *m_dialog = nullptr;
    RecordingProgram *m_program = nullptr;
    MainWindow *m_window = nullptr;
};

void TestMainWindow::init()
{
    m_main = std::make_unique<MainWindowFixture>();
    m_messages = &m_main->messages;
    m_dialog = &m_main->fileDialog;
    m_program = &m_main->program;
    m_window = m_main->window.get();
    QVERIFY(m_main->showActive());
}

void TestMainWindow::cleanup()
{
    m_main.reset();
}

// Adds /music/0.mp3, /music/1.mp3 and so on; the files need not exist. The document state is left
// alone, so cases that depend on listEmpty set it themselves.
void TestMainWindow::fillList(int count)
{
    for (int i = 0; i < count; ++i)
        m_window->session().list().append(QStringLiteral("/music/%1.mp3").arg(i));
}

void TestMainWindow::stateAfterLoad()
{
    const DocumentState &state = m_window->session().state();
    QCOMPARE(state.currentFile, QString());
    QCOMPARE(state.modified, false);
    QCOMPARE(state.untitled, true);
    QCOMPARE(state.listEmpty, true);
    // -1 stands for no entry being played.
    QCOMPARE(m_window->session().list().playRow(), -1);
    QCOMPARE(m_window->txtFileName()->text(), QString("Untitled"));
    QCOMPARE(m_window->session().list().count(), 0);
    // The hidden list has no entries object behind it at all, which is more than being empty.
    QVERIFY(!m_window->lstInvisible()->entryList());
    QCOMPARE(m_window->windowTitle(), QString("Quorvale"));
    QVERIFY(!m_window->lstInvisible()->isVisible());
    QVERIFY(m_window->lstPlayList()->isVisible());
}

void TestMainWindow::opensAtItsDesignSizeAndIsSizable()
{
    QVERIFY(m_window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(m_window->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(m_window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
    // Client area 8835 x 7710 twips under the menu bar.
    QCOMPARE(m_window->centralWidget()->size(), QSize(589, 514));
    // The window can be made larger than its design size, so no maximum has been fixed.
    QVERIFY(m_window->maximumSize().width() > 589 && m_window->maximumSize().height() > 1000);
}

namespace {

// Where a control stands, as its parent holds it.
QRect placeOf(const QWidget *widget)
{
    return widget->geometry();
}

} // namespace

void TestMainWindow::resizingMovesAndGrowsTheControls_data()
{
    // The client area's growth over 589 x 514; what the window is asked for
    // beyond its least size, it keeps to that.
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("growth");
    QTest::newRow("wider and higher") << QSize(200, 150) << QSize(200, 150);
    QTest::newRow("higher only") << QSize(0, 300) << QSize(0, 300);
    QTest::newRow("lower: the list gives up its height")
        << QSize(40, -60) << QSize(40, -60);
    // The five picture buttons of 43 and four gaps of 4 need 5 * 43 + 4 * 4 = 231 pixels beside
    // the list. The list may shrink from 316 to that, so the height gives up 85 at most; the width
    // gives up nothing, as the design width is already the least.
    QTest::newRow("far too small: the least the controls need")
        << QSize(-400, -400) << QSize(0, -(316 - (5 * 43 + 4 * 4)));
}

// Resizes the window by the asked amount and expects the client area to change by the growth of
// the row. All places are then worked out from the design places plus that growth, so the same
// checks serve for larger, smaller and refused sizes.
void TestMainWindow::resizingMovesAndGrowsTheControls()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, growth);
    // The window's own size, menu bar included. Adding a difference to it changes the client area
    // by the same difference, so the bar's height need not be known.
    const QSize design = m_window->size();
    m_window->resize(design + asked);
    // The new size reaches the central widget through the layout's events, hence the wait.
    QTRY_COMPARE(m_window->centralWidget()->size(), QSize(589, 514) + growth);
    const int dx = growth.width();
    const int dy = growth.height();

    // The list takes the room, the file name box the width.
    QCOMPARE(placeOf(m_window->lstPlayList()), QRect(28, 91, 491 + dx, 316 + dy));
    QCOMPARE(placeOf(m_window->txtFileName()), QRect(27, 35, 491 + dx, 22));
    // The button row and the player stay under the list, in the middle.
    const int lefts[] = {24, 117, 209, 302, 394, 486};
    // Half of the extra width goes to the left of the row: with dx = 200 the first button moves
    // from 24 to 124. Sizes and the distances between the buttons do not change.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(placeOf(m_window->cmdActions(i)), QRect(lefts[i] + dx / 2, 420 + dy, 78, 29));
    QCOMPARE(placeOf(m_window->mpPlayer()), QRect(164 + dx / 2, 462 + dy, 260, 43));

    // The picture buttons stay at the list's right, from its top, in their
    // order, none over another and none beyond the list's bottom.
    const QRect list = placeOf(m_window->lstPlayList());
    // The first free line under the picture buttons seen so far; each button must begin at it or
    // lower.
    int below = list.top();
    for (int i = 6; i <= 10; ++i) {
        const QRect picture = placeOf(m_window->cmdActions(i));
        QCOMPARE(picture.left(), 532 + dx);
        QCOMPARE(picture.size(), QSize(43, 43));
        QVERIFY2(picture.top() >= below, qPrintable(QString::number(i)));
        // QRect::bottom() is the last line inside the rectangle, so the next free one is one
        // further down.
        below = picture.bottom() + 1;
    }
    QCOMPARE(placeOf(m_window->cmdActions(6)).top(), 91);
    // At the least height the buttons fill the list's side exactly: 91 + 231 - 1 = 321 is the
    // bottom line of both.
    QVERIFY(below - 1 <= list.bottom());
    // With the design height or more the buttons keep their design spacing. The last one then ends
    // at 364 + 43 - 1 = 406, which is the bottom line of the list at its design size. In a lower
    // window they move closer together, so no fixed place can be expected.
    if (dy >= 0)
        QCOMPARE(placeOf(m_window->cmdActions(10)).top(), 364);

    // Nothing falls off the client area or over the row under the list.
    QVERIFY(list.bottom() < placeOf(m_window->cmdActions(0)).top());
    // The player is the lowest control, so if it fits, the button row above it does too.
    QVERIFY(placeOf(m_window->mpPlayer()).bottom() < m_window->centralWidget()->height());
}

// index is the button's place in cmdActions. An empty caption marks a picture button, and
// buttons() chooses its checks by that.
void TestMainWindow::buttons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("0") << 0 << "&New" << "New File" << QRect(24, 420, 78, 29);
    QTest::newRow("1") << 1 << "&Open" << "Open An Existing File" << QRect(117, 420, 78, 29);
    QTest::newRow("2") << 2 << "&Save" << "Save Open File" << QRect(209, 420, 78, 29);
    QTest::newRow("3") << 3 << "Save &As" << "Save Open File As" << QRect(302, 420, 78, 29);
    QTest::newRow("4") << 4 << "Sea&rch" << "search For Files In Specific Folder" << QRect(394, 420, 78, 29);
    QTest::newRow("5") << 5 << "&Close" << "Close Program" << QRect(486, 420, 78, 29);
    QTest::newRow("6") << 6 << "" << "Add To List" << QRect(532, 91, 43, 43);
    QTest::newRow("7") << 7 << "" << "Remove From List" << QRect(532, 161, 43, 43);
    QTest::newRow("8") << 8 << "" << "Shift Up" << QRect(532, 227, 43, 43);
    QTest::newRow("9") << 9 << "" << "Shift Down" << QRect(532, 296, 43, 43);
    QTest::newRow("10") << 10 << "" << "Clear List" << QRect(532, 364, 43, 43);
}

void TestMainWindow::buttons()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QRect, geometry);
    QPushButton *button = m_window->cmdActions(index);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->geometry(), geometry);
    // A button without a caption needs its picture to be recognised at all; one with a caption is
    // checked for its font instead.
    if (caption.isEmpty()) {
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), QSize(40, 40));
    } else {
        QCOMPARE(button->font().family(), QString("MS Sans Serif"));
        QVERIFY(button->font().bold());
        QCOMPARE(button->font().pointSizeF(), 9.75);
    }
    // New alone is the default button, and the cases about Enter depend on it.
    QCOMPARE(button->isDefault(), index == 0);
    // An index past the last button gives null and not some other button.
    QVERIFY(!m_window->cmdActions(11));
}

void TestMainWindow::controlsStandWhereTheLayoutPutsThem()
{
    QCOMPARE(m_window->lstPlayList()->geometry(), QRect(28, 91, 491, 316));
    QCOMPARE(m_window->lstPlayList()->toolTip(), QString("Files Inside PlayList"));
    QCOMPARE(m_window->txtFileName()->geometry(), QRect(27, 35, 491, 22));
    QCOMPARE(m_window->txtFileName()->toolTip(), QString("Open FileName"));
    QCOMPARE(m_window->txtFileName()->font().bold(), false);
    QCOMPARE(m_window->mpPlayer()->geometry(), QRect(164, 462, 260, 43));
    // The hidden list still has its place in the layout.
    QCOMPARE(m_window->lstInvisible()->geometry(), QRect(546, 21, 15, 30));

    // Direct children only, so that labels inside the player or other controls are not counted as
    // the window's own.
    const auto labels = m_window->centralWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList texts;
    for (QLabel *label : labels) {
        texts << label->text();
        QVERIFY(label->font().bold());
    }
    // Sorted, because the order in which the labels were created does not matter.
    texts.sort();
    QCOMPARE(texts, (QStringList{"File Name:", "Media Files Included :"}));
}

// One row for each place in a menu, separators included, so an item that moves is noticed. For the
// Edit menu the rows end at Clear; the separator, Undo and Redo after it are checked in
// test_list_drops.cpp.
void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("action"); // empty: a separator
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("File 0") << "&File" << 0 << "actionNew" << "&New" << "Ctrl+N";
    QTest::newRow("File 1") << "&File" << 1 << "actionOpen" << "&Open..." << "Ctrl+O";
    QTest::newRow("File 2") << "&File" << 2 << "actionSave" << "&Save" << "Ctrl+S";
    QTest::newRow("File 3") << "&File" << 3 << "actionSaveAs" << "Save &As..." << "";
    QTest::newRow("File 4") << "&File" << 4 << "" << "" << "";
    QTest::newRow("File 5") << "&File" << 5 << "actionClose" << "&Close" << "Ctrl+X";
    QTest::newRow("Edit 0") << "&Edit" << 0 << "actionUp" << "&Up" << "Ctrl+U";
    QTest::newRow("Edit 1") << "&Edit" << 1 << "actionDown" << "&Down" << "Ctrl+D";
    QTest::newRow("Edit 2") << "&Edit" << 2 << "" << "" << "";
    QTest::newRow("Edit 3") << "&Edit" << 3 << "actionAdd" << "&Add" << "Ctrl+A";
    QTest::newRow("Edit 4") << "&Edit" << 4 << "actionRemove" << "&Remove" << "Ctrl+R";
    QTest::newRow("Edit 5") << "&Edit" << 5 << "" << "" << "";
    QTest::newRow("Edit 6") << "&Edit" << 6 << "actionSearch" << "&Search..." << "Ctrl+F";
    QTest::newRow("Edit 7") << "&Edit" << 7 << "actionClear" << "&Clear" << "Ctrl+C";
    QTest::newRow("List 0") << "&List" << 0 << "actionRemoveMissing" << "Remove &Missing Entries" << "";
    QTest::newRow("List 1") << "&List" << 1 << "actionRemoveDuplicates" << "Remove &Duplicates" << "";
    QTest::newRow("List 2") << "&List" << 2 << "actionFindMovedFiles" << "&Find Moved Files..." << "";
    QTest::newRow("List 3") << "&List" << 3 << "" << "" << "";
    QTest::newRow("List 4") << "&List" << 4 << "actionMakePathsRelative" << "Make Paths &Relative" << "";
    QTest::newRow("List 5") << "&List" << 5 << "actionMakePathsAbsolute" << "Make Paths &Absolute" << "";
    QTest::newRow("List 6") << "&List" << 6 << "" << "" << "";
    QTest::newRow("List 7") << "&List" << 7 << "actionSortByPath" << "&Sort by Path" << "";
    QTest::newRow("List 8") << "&List" << 8 << "actionSortByTitle" << "Sort by &Title" << "";
    QTest::newRow("List 9") << "&List" << 9 << "actionReverseOrder" << "Re&verse Order" << "";
    QTest::newRow("Help 0") << "&Help" << 0 << "actionAbout" << "&About..." << "";
}

// Finds the menu by its title, takes the action at the given position and compares it with the
// row. The titles are compared as a whole as well, so each row also checks the order of the menu
// bar.
void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);

    QStringList titles;
    QMenu *shown = nullptr;
    for (QAction *top : m_window->menuBar()->actions()) {
        titles << top->text();
        if (top->text() == menu)
            shown = top->menu();
    }
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&List", "&Help"}));
    QVERIFY(shown);
    // value() gives null for a position past the end, which the next line reports as a failure.
    QAction *item = shown->actions().value(position);
    QVERIFY(item);
    QCOMPARE(item->isSeparator(), action.isEmpty());
    QCOMPARE(item->text(), caption);
    // An empty text makes an empty key sequence, so rows without a shortcut check that there is
    // none.
    QCOMPARE(item->shortcut(), QKeySequence(shortcut));
    // Same object, not just same caption: the item in the menu must be the very action that the
    // other cases look up by name.
    if (!action.isEmpty())
        QCOMPARE(item, commandAction(*m_window, qPrintable(action)));
}

void TestMainWindow::buttonRunsWhatItsMenuItemRuns_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("action");
    QTest::newRow("New") << 0 << "actionNew";
    QTest::newRow("Open") << 1 << "actionOpen";
    QTest::newRow("Save") << 2 << "actionSave";
    QTest::newRow("Save As") << 3 << "actionSaveAs";
    QTest::newRow("Search") << 4 << "actionSearch";
    QTest::newRow("Close") << 5 << "actionClose";
    QTest::newRow("Add To List") << 6 << "actionAdd";
    QTest::newRow("Remove From List") << 7 << "actionRemove";
    QTest::newRow("Shift Up") << 8 << "actionUp";
    QTest::newRow("Shift Down") << 9 << "actionDown";
    QTest::newRow("Clear List") << 10 << "actionClear";
}

void TestMainWindow::buttonRunsWhatItsMenuItemRuns()
{
    QFETCH(int, button);
    QFETCH(QString, action);
    // Every command of the window, spied: the button triggers its menu
    // item's action, once, and no other.
    const QList<QAction *> actions = m_window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    QList<QAction *> commands;
    // Held through shared pointers because a QSignalSpy is a QObject and cannot be copied into a
    // list.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAction *candidate : actions) {
        // Leaves out actions without such a name, such as the separators, which are no commands.
        if (candidate->objectName().startsWith("action")) {
            commands << candidate;
            spies << std::make_shared<QSignalSpy>(candidate, &QAction::triggered);
        }
    }
    // Five commands from File, eight from Edit, eight from List and one from Help. If the search
    // above missed some, the comparison at the end would pass without having looked at them, so a
    // new command must be counted here.
    QCOMPARE(commands.size(), 22);
    // Nothing to save and nothing asked: the commands run and return at once.
    m_dialog->choices.clear();
    // A command that opens a modal window does not return until it is closed. The timer is started
    // before the click and fires inside that window's event loop, where it closes it.
    QTimer::singleShot(0, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });

    m_window->cmdActions(button)->click();

    // The command of the row exactly once, and each of the others not at all.
    for (int i = 0; i < commands.size(); ++i)
        QCOMPARE(spies[i]->count(), commands[i]->objectName() == action ? 1 : 0);
}

// The letter after a lone "&" in a caption, lower case; null when the
// caption has none ("&&" shows an ampersand and marks nothing).
static QChar accessKeyOf(const QString &caption)
{
    // Stops one short of the end, so an "&" as the last character marks nothing. "Save &As" gives
    // a and "A&&B" gives null.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        // Steps over the second ampersand of a pair, which would otherwise be taken for the start
        // of an access key.
        ++i;
    }
    return QChar();
}

void TestMainWindow::noTwoItemsOfAMenuShareAnAccessKey()
{
    // With two items on one letter, Alt and that letter only moves the
    // highlight between them and runs neither. Every menu is walked, the
    // menu bar's own titles included, so a menu added later is held to it too.
    QList<QPair<QString, QList<QAction *>>> menus{{QStringLiteral("menu bar"), m_window->menuBar()->actions()}};
    // The list grows while it is walked: the menu bar's own titles come first and add the four
    // menus, and submenus would be added in the same way.
    for (int i = 0; i < menus.size(); ++i) {
        for (QAction *action : menus[i].second) {
            if (action->menu())
                menus.append({action->text(), action->menu()->actions()});
        }
    }
    // The menu bar and its four menus. A new menu has to be counted here, and it shows that the
    // walk really found them.
    QCOMPARE(menus.size(), 5);
    for (const auto &[title, actions] : menus) {
        // New for each menu, since the same letter may be used again in another menu: "&Save" in
        // File and "&Search..." in Edit do not clash.
        QHash<QChar, QString> taken;
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            const QChar key = accessKeyOf(action->text());
            // An item without an access key is a failure too, so nothing escapes the comparison by
            // having none.
            QVERIFY2(!key.isNull(), qPrintable(title + ": " + action->text() + " has no access key"));
            QVERIFY2(!taken.contains(key), qPrintable(title + ": " + action->text() + " and " + taken.value(key)
                                                       + " share the access key " + key));
            taken.insert(key, action->text());
        }
    }
}

// The item depends on the document having a file, since relative paths need a place to start from.
// Whether it is offered is worked out when the menu is about to open, so the case changes the
// state and then sends that signal in place of opening the menu.
void TestMainWindow::relativePathsAreOfferedOnlyForAListWithAFile()
{
    QMenu *listMenu = m_window->menuBar()->findChild<QMenu *>("mnuList");
    QVERIFY(listMenu);
    QAction *relative = commandAction(*m_window, "actionMakePathsRelative");
    // A fresh list is untitled.
    QVERIFY(!relative->isEnabled());
    // A reference into the session, so the assignments below change the window's real state.
    DocumentState &state = m_window->session().state();
    state.currentFile = "/music/list.m3u";
    state.untitled = false;
    emit listMenu->aboutToShow();
    QVERIFY(relative->isEnabled());
    // currentFile keeps its path here: being untitled is enough to take the offer away.
    state.untitled = true;
    emit listMenu->aboutToShow();
    QVERIFY(!relative->isEnabled());
    // The other items are always there.
    QVERIFY(commandAction(*m_window, "actionMakePathsAbsolute")->isEnabled());
}

// The file name box would use these keys for select all, copy and cut. Each is sent to the box
// while it has the focus, and the case checks that the command ran or that the box did not act on
// the key.
void TestMainWindow::shortcutsWinInsideTheTextBox()
{
    fillList(3);
    // Entries added by fillList do not change this, and the check after Ctrl+C is to see it turn
    // true.
    m_window->session().state().listEmpty = false;
    m_window->txtFileName()->setFocus();
    QVERIFY(m_window->txtFileName()->hasFocus());

    // Ctrl+A is Add, not select-all.
    QSignalSpy add(commandAction(*m_window, "actionAdd"), &QAction::triggered);
    QTest::keyClick(m_window->txtFileName(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(add.count(), 1);
    // Select all would have left "Untitled" selected.
    QCOMPARE(m_window->txtFileName()->selectedText(), QString());

    // Ctrl+C is Clear, not copy.
    QTest::keyClick(m_window->txtFileName(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(m_window->session().list().count(), 0);
    QCOMPARE(m_window->session().state().modified, true);
    QCOMPARE(m_window->session().state().listEmpty, true);

    // Ctrl+X is Close, not cut.
    QTest::keyClick(m_window->txtFileName(), Qt::Key_X, Qt::ControlModifier);
    // The first press shows that nothing was cut from the box.
    QCOMPARE(m_window->txtFileName()->text(), QString("Untitled"));
    // Made after the first press, so it counts only the second. That the key works twice also
    // shows that the window outlives Close here.
    QSignalSpy close(commandAction(*m_window, "actionClose"), &QAction::triggered);
    QTest::keyClick(m_window->txtFileName(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(close.count(), 1);
}

void TestMainWindow::enterRunsNewFromListAndTextBox()
{
    // Watches the button and not the action, because Enter is meant to press the default button.
    QSignalSpy newClicked(m_window->cmdActions(0), &QPushButton::clicked);
    m_window->lstPlayList()->setFocus();
    QTest::keyClick(m_window->lstPlayList(), Qt::Key_Return);
    QCOMPARE(newClicked.count(), 1);
    m_window->txtFileName()->setFocus();
    // The Enter key of the number pad is a key of its own in Qt and is tried separately from
    // Return.
    QTest::keyClick(m_window->txtFileName(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(newClicked.count(), 2);
}

// A button that has the focus goes before the default button. Up is used because it can be told
// apart from New by its effect on the state.
void TestMainWindow::enterOnAFocusedButtonPressesThatButton()
{
    QSignalSpy newClicked(m_window->cmdActions(0), &QPushButton::clicked);
    QSignalSpy upClicked(m_window->cmdActions(8), &QPushButton::clicked);
    m_window->cmdActions(8)->setFocus();
    QTest::keyClick(m_window->cmdActions(8), Qt::Key_Return);
    QCOMPARE(upClicked.count(), 1);
    QCOMPARE(newClicked.count(), 0);
    // Up sets this even though the list is empty, so it proves that the command ran.
    QCOMPARE(m_window->session().state().modified, true); // Up ran
}

// Tried from the list and from a button, since the key first reaches the control that has the
// focus. The scripted program counts the calls to end it instead of ending the test, so a second
// press is possible.
void TestMainWindow::escapeRunsClose()
{
    m_window->lstPlayList()->setFocus();
    QTest::keyClick(m_window->lstPlayList(), Qt::Key_Escape);
    QCOMPARE(m_program->ended, 1);
    m_window->cmdActions(2)->setFocus();
    QTest::keyClick(m_window->cmdActions(2), Qt::Key_Escape);
    QCOMPARE(m_program->ended, 2);
}

// A real mouse click on the picture button instead of a call to click(), so the button must also
// be enabled and be reached by the mouse.
void TestMainWindow::buttonClickRunsItsCommand()
{
    fillList(2);
    m_window->session().state().listEmpty = false;
    QTest::mouseClick(m_window->cmdActions(10), Qt::LeftButton);
    QCOMPARE(m_window->session().list().count(), 0);
    QCOMPARE(m_window->session().state().listEmpty, true);
    QCOMPARE(m_window->session().state().modified, true);
}

// One character for each entry, x for marked and a dot for not: ".xx." marks entries 1 and 2 and
// so leaves 0 and 3.
void TestMainWindow::deleteInTheListRunsRemove_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("a run") << ".xx." << QStringList{"/music/0.mp3", "/music/3.mp3"};
    QTest::newRow("scattered") << "x.x." << QStringList{"/music/1.mp3", "/music/3.mp3"};
    QTest::newRow("all") << "xxxx" << QStringList{};
    // Remove with nothing selected changes nothing but counts as a change.
    QTest::newRow("none marked") << "...." << QStringList{"/music/0.mp3", "/music/1.mp3", "/music/2.mp3", "/music/3.mp3"};
}

void TestMainWindow::deleteInTheListRunsRemove()
{
    QFETCH(QString, marks);
    QFETCH(QStringList, left);
    fillList(4);
    for (int i = 0; i < marks.size(); ++i)
        m_window->session().list().setMarked(i, marks.at(i) == 'x');
    // The current entry is set apart from the marks. In the row "none marked" it must stay in the
    // list, so Delete goes by the marks and not by the focus.
    m_window->session().list().setCurrent(1);
    m_window->lstPlayList()->setFocus();
    QSignalSpy remove(commandAction(*m_window, "actionRemove"), &QAction::triggered);
    QSignalSpy newClicked(m_window->cmdActions(0), &QPushButton::clicked);

    QTest::keyClick(m_window->lstPlayList(), Qt::Key_Delete);

    QStringList entries;
    for (int i = 0; i < m_window->session().list().count(); ++i)
        entries << m_window->session().list().text(i);
    QCOMPARE(entries, left);
    // One dot for each entry left: no mark may remain or slip to a neighbour.
    QCOMPARE(marksOf(m_window->session().list()), QString(left.size(), QLatin1Char('.')));
    QCOMPARE(m_window->session().state().modified, true);
    // The key belongs to the list alone. It must not reach the default button, close the program
    // or bring up a question.
    QCOMPARE(newClicked.count(), 0);
    QCOMPARE(m_program->ended, 0);
    QVERIFY(m_messages->asked.isEmpty());
}

// Entry 1 is marked all the while, so a Delete that wrongly got through to Remove would take it
// away and be noticed.
void TestMainWindow::deleteOutsideTheListRemovesNothing()
{
    fillList(3);
    m_window->session().list().setMarked(1, true);
    m_window->txtFileName()->setFocus();
    QTest::keyClick(m_window->txtFileName(), Qt::Key_Delete);
    // Even on the button for Remove itself the key does nothing.
    m_window->cmdActions(7)->setFocus();
    QTest::keyClick(m_window->cmdActions(7), Qt::Key_Delete);
    // Shift+Delete is not Delete: the list leaves it alone too.
    m_window->lstPlayList()->setFocus();
    QTest::keyClick(m_window->lstPlayList(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_window->session().list().count(), 3);
    QCOMPARE(marksOf(m_window->session().list()), QString(".x."));
    QCOMPARE(m_window->session().state().modified, false);
}

void TestMainWindow::ctrlReturnPlaysTheFocusedEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
}

// Plays the entry that has the focus, from the keyboard, without marking the document as modified.
// The entry that has the focus is deliberately none of the marked ones, so the two cannot be mixed
// up.
void TestMainWindow::ctrlReturnPlaysTheFocusedEntry()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    fillList(4);
    m_window->session().state().listEmpty = false;
    // Two entries marked, the focus on a third: the double-click's rules
    // apply, every mark goes and the played entry alone is marked.
    m_window->session().list().setMarked(0, true);
    m_window->session().list().setMarked(1, true);
    m_window->session().list().setCurrent(2);
    m_window->lstPlayList()->setFocus();
    QSignalSpy newClicked(m_window->cmdActions(0), &QPushButton::clicked);

    QTest::keyClick(m_window->lstPlayList(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(m_window->mpPlayer()->session().source(), QString("/music/2.mp3"));
    QCOMPARE(m_window->session().list().playRow(), 2);
    QCOMPARE(marksOf(m_window->session().list()), QString("..x."));
    QCOMPARE(m_window->session().state().modified, false);
    // Enter without Ctrl presses New; with Ctrl the list has to keep the key to itself.
    QCOMPARE(newClicked.count(), 0);

    // The same key outside the list plays nothing.
    m_window->session().list().setCurrent(3);
    m_window->txtFileName()->setFocus();
    QTest::keyClick(m_window->txtFileName(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_window->mpPlayer()->session().source(), QString("/music/2.mp3"));
    QCOMPARE(newClicked.count(), 0);
}

// The controls as assistive technology finds them.
static QWidget *controlNamed(MainWindow *window, const QString &control)
{
    MediaPlayerWidget *player = window->mpPlayer();
    // "cmdActions" has ten letters, so mid(10) is the number after it: "cmdActions7" gives button
    // 7.
    if (control.startsWith("cmdActions"))
        return window->cmdActions(control.mid(10).toInt());
    if (control == "lstPlayList")
        return window->lstPlayList();
    if (control == "txtFileName")
        return window->txtFileName();
    if (control == "mpPlayer")
        return player;
    if (control == "play")
        return player->playPauseButton();
    if (control == "stop")
        return player->stopButton();
    if (control == "seek")
        return player->seekSlider();
    if (control == "mute")
        return player->muteButton();
    if (control == "volume")
        return player->volumeSlider();
    // An unknown name gives null, which the callers check, so a mistyped row fails there.
    return nullptr;
}

// Captions are expected without their ampersand. The picture buttons have no caption and are
// expected to be named by their tool tip text.
void TestMainWindow::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("New") << "cmdActions0" << "New";
    QTest::newRow("Open") << "cmdActions1" << "Open";
    QTest::newRow("Save") << "cmdActions2" << "Save";
    QTest::newRow("Save As") << "cmdActions3" << "Save As";
    QTest::newRow("Search") << "cmdActions4" << "Search";
    QTest::newRow("Close") << "cmdActions5" << "Close";
    QTest::newRow("Add picture button") << "cmdActions6" << "Add To List";
    QTest::newRow("Remove picture button") << "cmdActions7" << "Remove From List";
    QTest::newRow("Up picture button") << "cmdActions8" << "Shift Up";
    QTest::newRow("Down picture button") << "cmdActions9" << "Shift Down";
    QTest::newRow("Clear picture button") << "cmdActions10" << "Clear List";
    QTest::newRow("entry list") << "lstPlayList" << "Media Files Included";
    QTest::newRow("file name box") << "txtFileName" << "File Name";
    QTest::newRow("player") << "mpPlayer" << "Media Player";
    QTest::newRow("play button, idle") << "play" << "Play";
    QTest::newRow("stop button") << "stop" << "Stop";
    QTest::newRow("seek bar") << "seek" << "Seek";
    QTest::newRow("mute button") << "mute" << "Mute";
    QTest::newRow("volume") << "volume" << "Volume";
}

// Asks Qt's accessibility layer, as a screen reader would, and not the widget's own property, so
// names that Qt derives from a caption count as well.
void TestMainWindow::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget *widget = controlNamed(m_window, control);
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // The tool tip still tells more where there is one.
    QCOMPARE(accessible->text(QAccessible::Description), widget->toolTip());
}

// The button's name has to follow the state of the player: it says Pause while something plays and
// Play when that is paused. A real sound file is played for this.
void TestMainWindow::playButtonIsNamedForWhatItWouldDo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString song = dir.filePath("song.wav");
    QVERIFY(writeTestWav(song, 3000));
    MediaPlayerWidget *player = m_window->mpPlayer();
    // Set before the file is loaded, so the test makes no sound.
    player->volumeSlider()->setValue(0);
    QAccessibleInterface *play = QAccessible::queryAccessibleInterface(player->playPauseButton());
    QVERIFY(play);

    player->session().setSource(song);
    // Loading and starting take place in the background, hence the wait. Nobody presses Play:
    // setting the source is enough to start.
    QTRY_COMPARE(player->session().mediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
    QTRY_COMPARE(play->text(QAccessible::Name), QString("Pause"));
    QTest::mouseClick(player->playPauseButton(), Qt::LeftButton);
    QTRY_COMPARE(player->session().mediaPlayer()->playbackState(), QMediaPlayer::PausedState);
    QCOMPARE(play->text(QAccessible::Name), QString("Play"));
    // Empties the player before the folder with the file is removed at the end of the case.
    player->session().setSource(QString());
}

// Eleven buttons of the window, its list and its text box, and the five controls of the player,
// each checked in a window of its own. The player as a whole has no row, as the focus goes to the
// controls inside it.
void TestMainWindow::focusIsMarkedOnEveryControl_data()
{
    QTest::addColumn<QString>("control");
    for (int i = 0; i <= 10; ++i)
        QTest::newRow(qPrintable(QString("cmdActions(%1)").arg(i))) << QString("cmdActions%1").arg(i);
    for (const char *control : {"lstPlayList", "txtFileName", "play", "stop", "seek", "mute", "volume"})
        QTest::newRow(control) << control;
}

// The share of the one-pixel band just outside rect that shows colour.
static double bandShare(const QImage &image, const QRect &rect, const QColor &colour)
{
    // One pixel larger on every side. Around a button of 78 x 29 the band is 80 x 31, and its
    // outline has 2 * 80 + 2 * 29 = 218 pixels.
    const QRect band = rect.adjusted(-1, -1, 1, 1);
    int total = 0;
    int matching = 0;
    auto look = [&](int x, int y) {
        ++total;
        if (image.pixelColor(x, y) == colour)
            ++matching;
    };
    for (int x = band.left(); x <= band.right(); ++x) {
        look(x, band.top());
        look(x, band.bottom());
    }
    // Leaves out the first and last line, whose corners the loop above has already counted.
    for (int y = band.top() + 1; y < band.bottom(); ++y) {
        look(band.left(), y);
        look(band.right(), y);
    }
    return double(matching) / total;
}

// Grabs the window twice, with the focus elsewhere and with the focus on the control, and measures
// how much of the band just outside the control has the highlight colour. The first picture makes
// sure that the colour seen in the second comes from the focus.
void TestMainWindow::focusIsMarkedOnEveryControl()
{
    QFETCH(QString, control);
    QWidget *widget = controlNamed(m_window, control);
    QVERIFY(widget);
    QTemporaryDir dir;
    MediaPlayerWidget *player = m_window->mpPlayer();
    if (player->isAncestorOf(widget)) {
        // The player's controls take the focus while there is something to
        // play.
        QVERIFY(dir.isValid());
        QVERIFY(writeTestWav(dir.filePath("song.wav"), 3000));
        player->volumeSlider()->setValue(0);
        player->session().setSource(dir.filePath("song.wav"));
        // The control becomes enabled only after the file has been loaded, and a disabled widget
        // cannot take the focus.
        QTRY_VERIFY(widget->isEnabled());
    }
    // Turned into the window's coordinates, since the picture is of the whole window and the
    // player's controls have another parent.
    const QRect rect(widget->mapTo(m_window, QPoint(0, 0)), widget->size());
    const QColor ring = m_window->palette().color(QPalette::Active, QPalette::Highlight);

    // Puts the focus on New, or on Open when New is the control under test.
    m_window->cmdActions(control == "cmdActions0" ? 1 : 0)->setFocus();
    QTRY_VERIFY(!widget->hasFocus());
    QVERIFY(bandShare(m_window->grab().toImage(), rect, ring) < 0.5);

    // Given the way the Tab key gives it, since a style may show the focus only to someone using
    // the keyboard.
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    const double share = bandShare(m_window->grab().toImage(), rect, ring);
    // The ring must go nearly all the way round; 0.9 leaves room for a few pixels at the corners
    // that differ.
    QVERIFY2(share > 0.9, qPrintable(QString("ring around %1 of the band").arg(share)));
    player->session().setSource(QString());
}

// How many pixels of one row of image, inside the edge of rect, show colour.
static int dotsAlong(const QImage &image, const QRect &rect, int y, const QColor &colour)
{
    int dots = 0;
    // Leaves out the first and last column, where the upright sides of a frame would be counted as
    // well.
    for (int x = rect.left() + 1; x < rect.right(); ++x) {
        if (image.pixelColor(x, y) == colour)
            ++dots;
    }
    return dots;
}

// The mark is looked for on the outermost line of an entry's rectangle. First the list is without
// the focus, then it gets it by a click, and last the focus moves on to an entry that is not
// marked.
void TestMainWindow::focusedEntryIsMarkedHoweverTheListGotTheFocus()
{
    fillList(3);
    EntryListView *view = m_window->lstPlayList();
    // Makes entry 1 the current one before the list has the focus, so the first measurement shows
    // that being current alone draws nothing there.
    m_window->session().list().setCurrent(1);
    const QRect row = view->visualRect(view->model()->index(1, 0));
    const QRect next = view->visualRect(view->model()->index(2, 0));
    QVERIFY(row.isValid() && next.isValid());
    // The colours of an active window, as the list is drawn in one here.
    const QColor text = view->palette().color(QPalette::Active, QPalette::Text);
    const QColor markedText = view->palette().color(QPalette::Active, QPalette::HighlightedText);

    m_window->txtFileName()->setFocus();
    QTRY_VERIFY(!view->hasFocus());
    QCOMPARE(dotsAlong(view->viewport()->grab().toImage(), row, row.top(), text), 0);

    // By a click, not by a key: nothing tells the style that keys are in
    // use. The marked entry shows its focus mark in the marked text's colour.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(m_window->session().list().current(), 1);
    // A quarter of the width is enough, so the line may have gaps, but a few stray pixels would
    // not do.
    QVERIFY(dotsAlong(view->viewport()->grab().toImage(), row, row.top(), markedText) > row.width() / 4);

    // An entry that is not marked shows it in the text's colour.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(m_window->session().list().current(), 2);
    QCOMPARE(marksOf(m_window->session().list()), QString(".x."));
    QVERIFY(dotsAlong(view->viewport()->grab().toImage(), next, next.bottom(), text) > next.width() / 4);
}

void TestMainWindow::noFocusRingBeforeAControlHasTheFocus()
{
    // As at start-up, when a message about the playlist named on the
    // command line takes the focus before any control of the window had it:
    // the ring must not show as a block in the window's corner.
    ScriptedMessageBoxes messages;
    ScriptedFileDialog dialog;
    RecordingProgram program;
    // Built here and not by the fixture, whose window has already been shown and made active. This
    // one is never shown.
    MainWindow fresh(MainWindow::Services{&messages, &dialog, &program});
    const QList<QFocusFrame *> rings = fresh.findChildren<QFocusFrame *>();
    QCOMPARE(rings.size(), 1);
    // isVisible() would be false for anything in a window that is not shown. isVisibleTo() tells
    // whether the ring would appear as soon as the window does, which is the question here.
    QVERIFY(!rings.first()->isVisibleTo(&fresh));
}

// Makes the main function for this test alone; the moc output follows because the test class is
// defined in this source file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
