#include "ui/MainWindow.h"

#include "desktop/MprisService.h"

#include "platform/AppInfo.h"
#include "ui/QtFileDialogControl.h"
#include "ui/QtMessageBoxes.h"
#include "ui/QtWorkProgress.h"
#include "ui/AboutDialog.h"
#include "ui/ClassicFonts.h"
#include "ui/DesignLayout.h"
#include "ui/EntryListView.h"
#include "ui/InjectedService.h"
#include "ui/MainWindowAccessibility.h"
#include "ui/MediaPlayerWidget.h"
#include "ui/Twips.h"
#include "ui/UiResources.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <initializer_list>

// txtFileName as the session sees it.
class MainWindow::LineEditTextBox : public TextBox {
public:
    explicit LineEditTextBox(QLineEdit *edit) : m_edit(edit) {}
    void setText(const QString &text) override { m_edit->setText(text); }
    QString text() const override { return m_edit->text(); }

private:
    QLineEdit *m_edit;
};

// Ends the program: the event loop stops and the main window closes without
// asking anything again.
class MainWindow::ApplicationEnd : public ProgramControl {
public:
    explicit ApplicationEnd(MainWindow &window) : m_window(window) {}
    void End() override
    {
        m_window.m_ending = true;
        QCoreApplication::exit(0);
    }

private:
    MainWindow &m_window;
};

namespace {

// A command the user runs from a menu item or a button, and what it runs.
struct Command {
    const char *objectName;
    const char *caption;
    const char *shortcut;
    void (PlaylistSession::*run)(); // null: the window's own (About)
    const char *otherShortcut = nullptr;
};

const Command kCommands[] = {
    {"actionNew", "&New", "Ctrl+N", &PlaylistSession::newPlaylist},
    {"actionOpen", "&Open...", "Ctrl+O", &PlaylistSession::open},
    {"actionSave", "&Save", "Ctrl+S", &PlaylistSession::save},
    {"actionSaveAs", "Save &As...", nullptr, &PlaylistSession::saveAs},
    {"actionClose", "&Close", "Ctrl+X", &PlaylistSession::closeProgram},
    {"actionUp", "&Up", "Ctrl+U", &PlaylistSession::moveUp},
    {"actionDown", "&Down", "Ctrl+D", &PlaylistSession::moveDown},
    {"actionAdd", "&Add", "Ctrl+A", &PlaylistSession::addFiles},
    {"actionRemove", "&Remove", "Ctrl+R", &PlaylistSession::removeMarked},
    {"actionSearch", "&Search...", "Ctrl+F", &PlaylistSession::searchFolder},
    {"actionClear", "&Clear", "Ctrl+C", &PlaylistSession::clear},
    {"actionUndo", "U&ndo", "Ctrl+Z", &PlaylistSession::undo},
    {"actionRedo", "R&edo", "Ctrl+Y", &PlaylistSession::redo, "Ctrl+Shift+Z"},
    {"actionRemoveMissing", "Remove &Missing Entries", nullptr, &PlaylistSession::removeMissing},
    {"actionRemoveDuplicates", "Remove &Duplicates", nullptr, &PlaylistSession::removeDuplicates},
    {"actionFindMovedFiles", "&Find Moved Files...", nullptr, &PlaylistSession::findMovedFiles},
    {"actionMakePathsRelative", "Make Paths &Relative", nullptr, &PlaylistSession::makePathsRelative},
    {"actionMakePathsAbsolute", "Make Paths &Absolute", nullptr, &PlaylistSession::makePathsAbsolute},
    {"actionSortByPath", "&Sort by Path", nullptr, &PlaylistSession::sortByPath},
    {"actionSortByTitle", "Sort by &Title", nullptr, &PlaylistSession::sortByTitle},
    {"actionReverseOrder", "Re&verse Order", nullptr, &PlaylistSession::reverseOrder},
    {"actionAbout", "&About...", nullptr, nullptr},
};

// The menus, each item by its action's name; null for a separator.
struct Menu {
    const char *objectName;
    const char *title;
    std::initializer_list<const char *> items;
};

const Menu kMenus[] = {
    {"mnuFile", "&File", {"actionNew", "actionOpen", "actionSave", "actionSaveAs", nullptr, "actionClose"}},
    {"mnuEdit",
     "&Edit",
     {"actionUp", "actionDown", nullptr, "actionAdd", "actionRemove", nullptr, "actionSearch", "actionClear", nullptr,
      "actionUndo", "actionRedo"}},
    {"mnuList",
     "&List",
     {"actionRemoveMissing", "actionRemoveDuplicates", "actionFindMovedFiles", nullptr, "actionMakePathsRelative",
      "actionMakePathsAbsolute", nullptr, "actionSortByPath", "actionSortByTitle", "actionReverseOrder"}},
    {"mnuHelp", "&Help", {"actionAbout"}},
};

struct ButtonLayout {
    int left;
    int top;
    int width;
    int height;
    const char *caption;
    const char *toolTip;
    const char *picture;
    // The button does exactly what this action's menu item does.
    const char *action;
};

// cmdActions(0..10): place, size, caption, tool tip, picture and command.
const ButtonLayout kButtons[] = {
    {367, 6300, 1170, 435, "&New", "New File", nullptr, "actionNew"},
    {1753, 6300, 1170, 435, "&Open", "Open An Existing File", nullptr, "actionOpen"},
    {3139, 6300, 1170, 435, "&Save", "Save Open File", nullptr, "actionSave"},
    {4525, 6300, 1170, 435, "Save &As", "Save Open File As", nullptr, "actionSaveAs"},
    {5911, 6300, 1170, 435, "Sea&rch", "search For Files In Specific Folder", nullptr, "actionSearch"},
    {7297, 6300, 1170, 435, "&Close", "Close Program", nullptr, "actionClose"},
    {7980, 1365, 645, 645, nullptr, "Add To List", ":/quorvale/add.svg", "actionAdd"},
    {7980, 2415, 645, 645, nullptr, "Remove From List", ":/quorvale/remove.svg", "actionRemove"},
    {7980, 3411, 645, 645, nullptr, "Shift Up", ":/quorvale/up.svg", "actionUp"},
    {7980, 4434, 645, 645, nullptr, "Shift Down", ":/quorvale/down.svg", "actionDown"},
    {7980, 5460, 645, 645, nullptr, "Clear List", ":/quorvale/clear.svg", "actionClear"},
};

// Client area of the main window, below the menu bar.
constexpr int kClientWidth = 8835;
constexpr int kClientHeight = 7710;

} // namespace

MainWindow::MainWindow(const Services &services, QWidget *parent)
    : QMainWindow(parent),
      m_messages(serviceOr<QtMessageBoxes>(services.messages, m_ownMessages, this)),
      m_fileDialog(serviceOr<QtFileDialogControl>(services.fileDialog, m_ownFileDialog, this)),
      m_program(serviceOr<ApplicationEnd>(services.program, m_ownProgram, *this)),
      m_progress(serviceOr<QtWorkProgress>(services.progress, m_ownProgress, this))
{
    // The classic form name, where accessibility tools and tests find the window.
    setObjectName(QStringLiteral("frmMain"));
    initUiResources();
    setWindowTitle(AppInfo::title());
    setWindowIcon(QIcon(QStringLiteral(":/quorvale/quorvale.svg")));
    // A sizable border: a larger window shows longer paths and more entries.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    buildControls();
    m_fileNameBox = std::make_unique<LineEditTextBox>(m_txtFileName);
    m_session = std::make_unique<PlaylistSession>(
        SessionServices{m_messages, m_fileDialog, m_progress, m_program, m_folderSearch, m_mediaSession, *m_fileNameBox});
    m_lstPlayList->setEntryList(&m_session->list());
    m_folderSearch.followDocument(m_session->state());

    buildActions();
    buildMenus();
    connectList();
    connectPlayer();
    joinDesktopControls();
    setUpAccessibility(*this);

    openAtDesignSize();
}

MainWindow::~MainWindow()
{
    // The desktop's controls reach into the session.
    m_mpris.reset();
    // The player's handlers reach into the session, which goes before the
    // media session does.
    m_mediaSession.setEndOfStreamHandler(nullptr);
    m_mediaSession.setStartedHandler(nullptr);
    m_mediaSession.setFailureHandler(nullptr);
}

void MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->resize(twips(kClientWidth), twips(kClientHeight));
    setCentralWidget(client);

    const QFont bold = sansSerifFont(true);

    for (int i = 0; i < int(std::size(kButtons)); ++i) {
        const ButtonLayout &place = kButtons[i];
        auto *button = new QPushButton(client);
        button->setObjectName(QStringLiteral("cmdActions(%1)").arg(i));
        button->setGeometry(twipsRect(place.left, place.top, place.width, place.height));
        button->setToolTip(QString::fromLatin1(place.toolTip));
        if (place.caption) {
            button->setText(QString::fromLatin1(place.caption));
            button->setFont(bold);
        } else {
            button->setIcon(QIcon(QString::fromLatin1(place.picture)));
            button->setIconSize(QSize(40, 40));
        }
        // Enter presses the button that has the focus.
        button->setAutoDefault(true);
        m_cmdActions.append(button);
    }
    // New is the default button, Close the cancel button (see keyPressEvent).
    m_cmdActions[0]->setDefault(true);

    m_lstPlayList = new EntryListView(client);
    m_lstPlayList->setObjectName(QStringLiteral("lstPlayList"));
    m_lstPlayList->setGeometry(twipsRect(420, 1365, 7365, 4740));
    m_lstPlayList->setToolTip(QStringLiteral("Files Inside PlayList"));

    m_txtFileName = new QLineEdit(client);
    m_txtFileName->setObjectName(QStringLiteral("txtFileName"));
    m_txtFileName->setGeometry(twipsRect(405, 525, 7365, 330));
    m_txtFileName->setToolTip(QStringLiteral("Open FileName"));
    m_txtFileName->setFont(sansSerifFont(false));
    // The box shows the playlist's path; nothing ever reads it back.
    m_txtFileName->setReadOnly(true);
    m_txtFileName->installEventFilter(this);

    m_mpPlayer = new MediaPlayerWidget(m_mediaSession, client);
    m_mpPlayer->setObjectName(QStringLiteral("mpPlayer"));
    m_mpPlayer->setGeometry(twipsRect(2467, 6930, 3900, 645));

    m_lblFileName = new QLabel(QStringLiteral("File Name:"), client);
    m_lblFileName->setGeometry(twipsRect(525, 210, 2325, 330));
    m_lblFileName->setFont(bold);

    m_label1 = new QLabel(QStringLiteral("Media Files Included :"), client);
    m_label1->setGeometry(twipsRect(525, 945, 3585, 330));
    m_label1->setFont(bold);

    // Assistive technology reads each label with the control it stands over.
    m_lblFileName->setBuddy(m_txtFileName);
    m_label1->setBuddy(m_lstPlayList);

    // The hidden list of the classic window, kept where it stood for tools
    // that walk the window's controls. Nothing is put in it any more.
    m_lstInvisible = new EntryListView(client);
    m_lstInvisible->setObjectName(QStringLiteral("lstInvisible"));
    m_lstInvisible->setGeometry(twipsRect(8190, 315, 225, 450));
    m_lstInvisible->setVisible(false);

    layOut(client);

    // Tab order: the buttons, the list, the text box, the player.
    QWidget *previous = m_cmdActions[0];
    for (int i = 1; i < m_cmdActions.size(); ++i) {
        setTabOrder(previous, m_cmdActions[i]);
        previous = m_cmdActions[i];
    }
    setTabOrder(previous, m_lstPlayList);
    setTabOrder(m_lstPlayList, m_txtFileName);
    setTabOrder(m_txtFileName, m_mpPlayer);
}

void MainWindow::layOut(QWidget *client)
{
    // At the design size every control stands where it was placed above.
    // A larger window gives the room to the entry list (and its width to
    // the file name box); the picture buttons stay at the list's right,
    // the button row and the player under it. A lower one takes the room
    // from the list, down to the height of the five picture buttons.
    const int pictureHeight = twips(kButtons[6].height);
    const int leastListHeight = 5 * pictureHeight + 4 * 4;
    using H = DesignLayout::Horizontally;
    using V = DesignLayout::Vertically;
    auto *layout = new DesignLayout(QSize(twips(kClientWidth), twips(kClientHeight)), leastListHeight, client);
    layout->add(m_lblFileName, H::Stay, V::Stay);
    layout->add(m_txtFileName, H::Grow, V::Stay);
    layout->add(m_label1, H::Stay, V::Stay);
    layout->add(m_lstPlayList, H::Grow, V::Grow);
    for (int i = 0; i < m_cmdActions.size(); ++i) {
        if (kButtons[i].caption)
            layout->add(m_cmdActions[i], H::Centre, V::MoveDown);
        else
            layout->add(m_cmdActions[i], H::MoveRight, V::Spread);
    }
    layout->add(m_mpPlayer, H::Centre, V::MoveDown);
}

void MainWindow::openAtDesignSize()
{
    // The design size, unless the screen is too small for it (a high scale
    // factor on a small screen): then as much as the screen leaves beside
    // a title bar, and never less than the controls need. Window managers
    // draw title bars up to about three lines of text high.
    QSize size = sizeHint();
    if (const QScreen *shown = screen()) {
        const int titleBar = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                                      3 * fontMetrics().height());
        size = size.boundedTo(shown->availableGeometry().size() - QSize(0, titleBar));
    }
    resize(size.expandedTo(minimumSizeHint()));
}

void MainWindow::buildActions()
{
    for (const Command &command : kCommands) {
        auto *action = new QAction(QString::fromLatin1(command.caption), this);
        action->setObjectName(QString::fromLatin1(command.objectName));
        if (command.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
        if (command.otherShortcut)
            action->setShortcuts({action->shortcut(), QKeySequence(QString::fromLatin1(command.otherShortcut))});
        // The shortcuts act whichever control has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        if (command.run)
            connect(action, &QAction::triggered, this, [this, run = command.run] { (m_session.get()->*run)(); });
        else
            connect(action, &QAction::triggered, this, &MainWindow::showAbout);
        m_actions.append(action);
    }

    for (int i = 0; i < m_cmdActions.size(); ++i) {
        QAction *command = action(kButtons[i].action);
        connect(m_cmdActions[i], &QPushButton::clicked, command, &QAction::trigger);
    }

    // Undo and Redo are offered only while there is a step to take.
    QUndoStack &history = m_session->history();
    QAction *undo = action("actionUndo");
    QAction *redo = action("actionRedo");
    undo->setEnabled(history.canUndo());
    redo->setEnabled(history.canRedo());
    connect(&history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);

    // An untitled list has no folder to make paths relative to.
    action("actionMakePathsRelative")->setEnabled(m_session->canMakePathsRelative());
}

void MainWindow::buildMenus()
{
    for (const Menu &layout : kMenus) {
        QMenu *menu = menuBar()->addMenu(QString::fromLatin1(layout.title));
        menu->setObjectName(QString::fromLatin1(layout.objectName));
        for (const char *item : layout.items) {
            if (item)
                menu->addAction(action(item));
            else
                menu->addSeparator();
        }
        if (menu->objectName() == QLatin1String("mnuList")) {
            // Whether the list has a file of its own is seen as the menu
            // opens, by mouse or by its access key.
            connect(menu, &QMenu::aboutToShow, this, [this] {
                action("actionMakePathsRelative")->setEnabled(m_session->canMakePathsRelative());
            });
        }
    }
}

void MainWindow::connectList()
{
    PlaylistSession &session = *m_session;
    connect(m_lstPlayList, &EntryListView::entryListDoubleClicked, this,
            [&session] { session.playback().playCurrentEntry(); });
    // The list's keys: Delete is the Remove command, Ctrl+Return plays the
    // focused entry as the double-click does.
    connect(m_lstPlayList, &EntryListView::entryListDeletePressed, action("actionRemove"), &QAction::trigger);
    connect(m_lstPlayList, &EntryListView::entryListPlayPressed, this,
            [&session] { session.playback().playCurrentEntry(); });
    connect(m_lstPlayList, &EntryListView::filesDropped, this,
            [&session](const QStringList &paths) { session.dropFiles(paths); });
    connect(m_lstPlayList, &EntryListView::markedEntriesDropped, this,
            [&session](int row) { session.moveMarkedTo(row); });
}

void MainWindow::connectPlayer()
{
    Playback &playback = m_session->playback();
    m_mediaSession.setEndOfStreamHandler([&playback] { playback.playNextAfterEnd(); });
    m_mediaSession.setStartedHandler([&playback] { playback.itemStarted(); });
    m_mediaSession.setFailureHandler([&playback](const QString &) { playback.playNextAfterFailure(); });
    connect(m_mpPlayer, &MediaPlayerWidget::previousRequested, this, [&playback] { playback.playPrevious(); });
    connect(m_mpPlayer, &MediaPlayerWidget::nextRequested, this, [&playback] { playback.playNext(); });
}

void MainWindow::joinDesktopControls()
{
    // Only a bus that is there: without one, asking for the session bus may
    // start a bus of its own for the display, which nobody listens to.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool busThere = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
                          || (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")));
    if (!busThere)
        return;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto mpris = std::make_unique<MprisService>(*m_session, m_mediaSession, *this);
    // Another Quorvale holds the name already: that one answers.
    if (mpris->registerOn(bus))
        m_mpris = std::move(mpris);
}

void MainWindow::raiseWindow()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::closeProgram()
{
    action("actionClose")->trigger();
}

QAction *MainWindow::action(const char *objectName) const
{
    for (QAction *action : m_actions) {
        if (action->objectName() == QLatin1String(objectName))
            return action;
    }
    Q_ASSERT_X(false, "MainWindow::action", objectName);
    return nullptr;
}

void MainWindow::showAbout()
{
    // Made afresh for each showing and gone when it closes. Message boxes a
    // test put in place reach it too; otherwise it has its own, over it.
    AboutDialog::Services services;
    if (!m_ownMessages)
        services.messages = &m_messages;
    AboutDialog about(services, this);
    about.exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    if (m_session->closeWindow())
        event->accept();
    else
        event->ignore();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that neither the list nor the text box used: Enter runs the
    // default button (New), Esc the cancel button (Close).
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_cmdActions[0]->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        m_cmdActions[5]->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A line edit claims Ctrl+C, Ctrl+X, Ctrl+A and the like for itself.
    // The menu shortcuts win here: Ctrl+C is Clear, not copy.
    if (watched == m_txtFileName && event->type() == QEvent::ShortcutOverride) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(keyEvent->keyCombination());
        for (QAction *action : std::as_const(m_actions)) {
            if (action->shortcuts().contains(pressed)) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
