#include "ui/MainWindow.h"

#include "platform/AppInfo.h"
#include "ui/ClassicFonts.h"
#include "ui/DesignLayout.h"
#include "ui/InjectedService.h"
#include "ui/MainWindowAccessibility.h"
#include "ui/Twips.h"
#include "ui/AboutDialog.h"
#include "ui/EntryListView.h"
#include "ui/QtFileDialogControl.h"
#include "ui/QtMessageBoxes.h"
#include "ui/QtWorkProgress.h"
#include "ui/ClassicFonts.h"
#include "ui/EntryListView.h"
#include "ui/AboutDialog.h"
#include "ui/InjectedService.h"
#include "ui/MediaPlayerWidget.h"
#include "ui/Twips.h"
#include "ui/UiResources.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

// txtFileName as the commands see it.
class MainWindow::LineEditTextBox : public TextBox {
public:
    QLineEdit *edit = nullptr;
    void setText(const QString &text) override { edit->setText(text); }
    QString text() const override { return edit->text(); }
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

struct ButtonLayout {
    int left;
    int top;
    int width;
    int height;
    const char *caption;
    const char *toolTip;
    const char *picture;
};

// cmdActions(0..10): place, size, caption, tool tip and picture.
const ButtonLayout kButtons[] = {
    {367, 6300, 1170, 435, "&New", "New File", nullptr},
    {1753, 6300, 1170, 435, "&Open", "Open An Existing File", nullptr},
    {3139, 6300, 1170, 435, "&Save", "Save Open File", nullptr},
    {4525, 6300, 1170, 435, "Save &As", "Save Open File As", nullptr},
    {5911, 6300, 1170, 435, "Sea&rch", "search For Files In Specific Folder", nullptr},
    {7297, 6300, 1170, 435, "&Close", "Close Program", nullptr},
    {7980, 1365, 645, 645, nullptr, "Add To List", ":/quorvale/add.svg"},
    {7980, 2415, 645, 645, nullptr, "Remove From List", ":/quorvale/remove.svg"},
    {7980, 3411, 645, 645, nullptr, "Shift Up", ":/quorvale/up.svg"},
    {7980, 4434, 645, 645, nullptr, "Shift Down", ":/quorvale/down.svg"},
    {7980, 5460, 645, 645, nullptr, "Clear List", ":/quorvale/clear.svg"},
};

struct MenuItemLayout {
    int code;
    const char *caption; // null for a separator
    const char *shortcut;
    const char *otherShortcut = nullptr;
};

const MenuItemLayout kFileMenu[] = {
    {0, "&New", "Ctrl+N"},
    {10, "&Open...", "Ctrl+O"},
    {20, "&Save", "Ctrl+S"},
    {30, "Save &As...", nullptr},
    {40, nullptr, nullptr},
    {50, "&Close", "Ctrl+X"},
};

const MenuItemLayout kEditMenu[] = {
    {0, "&Up", "Ctrl+U"},
    {10, "&Down", "Ctrl+D"},
    {20, nullptr, nullptr},
    {30, "&Add", "Ctrl+A"},
    {40, "&Remove", "Ctrl+R"},
    {50, nullptr, nullptr},
    {60, "&Search...", "Ctrl+F"},
    {70, "&Clear", "Ctrl+C"},
    {80, nullptr, nullptr},
    {90, "U&ndo", "Ctrl+Z"},
    {100, "R&edo", "Ctrl+Y", "Ctrl+Shift+Z"},
};

const MenuItemLayout kHelpMenu[] = {
    {0, "&About...", nullptr},
};

// Client area of the main window, below the menu bar.
constexpr int kClientWidth = 8835;
constexpr int kClientHeight = 7710;

} // namespace

MainWindow::MainWindow(const Services &services, QWidget *parent)
    : QMainWindow(parent),
      m_mpPlayer(new MediaPlayerWidget(m_mediaSession)),
      m_txtFileNameBox(std::make_unique<LineEditTextBox>()),
      m_messages(serviceOr<QtMessageBoxes>(services.messages, m_ownMessages, this)),
      m_fdlgOpenBox(serviceOr<QtFileDialogControl>(services.fileDialog, m_ownFileDialog, this)),
      m_program(serviceOr<ApplicationEnd>(services.program, m_ownProgram, *this)),
      m_progress(serviceOr<QtWorkProgress>(services.progress, m_ownProgress, this)),
      m_playlistFile(m_lstPlayList, m_state, *m_txtFileNameBox),
      m_playback(m_lstPlayList, m_state, m_mediaSession),
      m_listHistory(m_lstPlayList, m_state),
      m_documentCommands(m_state, m_lstPlayList, *m_txtFileNameBox, m_fdlgOpenBox, m_messages,
                         m_playlistFile, m_playback, m_program, m_listHistory, m_progress),
      m_listEditing(m_lstPlayList, m_lstInvisible, m_state, m_fdlgOpenBox, m_messages, m_playback),
      m_folderSearch(m_lstPlayList, m_state),
      m_editCommands(m_state, m_lstPlayList, m_listEditing, m_folderSearch, m_messages, m_listHistory,
                     m_progress),
      m_router(commands())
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
    buildMenus();
    setUpAccessibility(*this);

    m_mediaSession.setEndOfStreamHandler([this] { m_playback.mpPlayer_EndOfStream(); });
    m_mediaSession.setStartedHandler([this] { m_playback.mpPlayer_Started(); });
    m_mediaSession.setFailureHandler([this](const QString &) { m_playback.mpPlayer_Error(); });
    connect(m_lstPlayListView, &EntryListView::entryListDoubleClicked, this,
            [this] { m_playback.lstPlayList_DblClick(); });
    // The list's keys: Delete is the Remove command with its state update,
    // Ctrl+Return plays the focused entry as the double-click does.
    connect(m_lstPlayListView, &EntryListView::entryListDeletePressed, this,
            [this] { mnuEditComponents_Click(CommandRouter::EditRemoveCode); });
    connect(m_lstPlayListView, &EntryListView::entryListPlayPressed, this,
            [this] { m_playback.lstPlayList_DblClick(); });
    connect(m_lstPlayListView, &EntryListView::filesDropped, this,
            [this](const QStringList &paths) { m_editCommands.Drop(paths); });
    connect(m_lstPlayListView, &EntryListView::markedEntriesDropped, this,
            [this](int row) { m_editCommands.MoveTo(row); });

    openAtDesignSize();

    Form_Load();
}

MainWindow::~MainWindow()
{
    // The player's handlers reach into the procedures, which go before the
    // session does.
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
        connect(button, &QPushButton::clicked, this, [this, i] { m_router.cmdActions_Click(i); });
        m_cmdActions.append(button);
    }
    // New is the default button, Close the cancel button (see keyPressEvent).
    m_cmdActions[0]->setDefault(true);

    m_lstPlayListView = new EntryListView(client);
    m_lstPlayListView->setObjectName(QStringLiteral("lstPlayList"));
    m_lstPlayListView->setGeometry(twipsRect(420, 1365, 7365, 4740));
    m_lstPlayListView->setToolTip(QStringLiteral("Files Inside PlayList"));
    m_lstPlayListView->setEntryList(&m_lstPlayList);

    m_txtFileName = new QLineEdit(client);
    m_txtFileName->setObjectName(QStringLiteral("txtFileName"));
    m_txtFileName->setGeometry(twipsRect(405, 525, 7365, 330));
    m_txtFileName->setToolTip(QStringLiteral("Open FileName"));
    m_txtFileName->setFont(sansSerifFont(false));
    // The box shows the playlist's path; nothing ever reads it back.
    m_txtFileName->setReadOnly(true);
    m_txtFileName->installEventFilter(this);
    static_cast<LineEditTextBox *>(m_txtFileNameBox.get())->edit = m_txtFileName;

    m_mpPlayer->setParent(client);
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
    m_label1->setBuddy(m_lstPlayListView);

    // The scratch list is never seen.
    m_lstInvisibleView = new EntryListView(client);
    m_lstInvisibleView->setObjectName(QStringLiteral("lstInvisible"));
    m_lstInvisibleView->setGeometry(twipsRect(8190, 315, 225, 450));
    m_lstInvisibleView->setEntryList(&m_lstInvisible);
    m_lstInvisibleView->setVisible(false);

    layOut(client);

    // Tab order: the buttons, the list, the text box, the player.
    QWidget *previous = m_cmdActions[0];
    for (int i = 1; i < m_cmdActions.size(); ++i) {
        setTabOrder(previous, m_cmdActions[i]);
        previous = m_cmdActions[i];
    }
    setTabOrder(previous, m_lstPlayListView);
    setTabOrder(m_lstPlayListView, m_txtFileName);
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
    layout->add(m_lstPlayListView, H::Grow, V::Grow);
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

void MainWindow::buildMenus()
{
    auto build = [this](const QString &title, const MenuItemLayout *items, int count, QVector<QAction *> &actions,
                        void (CommandRouter::*handler)(int)) {
        QMenu *menu = menuBar()->addMenu(title);
        for (int i = 0; i < count; ++i) {
            const MenuItemLayout &item = items[i];
            QAction *action = nullptr;
            if (item.caption) {
                action = menu->addAction(QString::fromLatin1(item.caption));
                if (item.shortcut)
                    action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
                if (item.otherShortcut)
                    action->setShortcuts({action->shortcut(), QKeySequence(QString::fromLatin1(item.otherShortcut))});
                // The shortcuts act whichever control has the focus.
                action->setShortcutContext(Qt::WindowShortcut);
                const int code = item.code;
                connect(action, &QAction::triggered, this, [this, handler, code] { (m_router.*handler)(code); });
            } else {
                action = menu->addSeparator();
            }
            action->setData(item.code);
            actions.append(action);
        }
    };
    build(QStringLiteral("&File"), kFileMenu, int(std::size(kFileMenu)), m_fileActions,
          &CommandRouter::mnuFileComponents_Click);
    build(QStringLiteral("&Edit"), kEditMenu, int(std::size(kEditMenu)), m_editActions,
          &CommandRouter::mnuEditComponents_Click);
    build(QStringLiteral("&Help"), kHelpMenu, int(std::size(kHelpMenu)), m_helpActions,
          &CommandRouter::mnuHelpComponents_Click);

    // Undo and Redo are offered only while there is a step to take.
    QAction *undo = mnuEditComponents(CommandRouter::EditUndoCode);
    QAction *redo = mnuEditComponents(CommandRouter::EditRedoCode);
    undo->setEnabled(m_listHistory.stack().canUndo());
    redo->setEnabled(m_listHistory.stack().canRedo());
    connect(&m_listHistory.stack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&m_listHistory.stack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
}

static QAction *actionWithCode(const QVector<QAction *> &actions, int code)
{
    for (QAction *action : actions) {
        if (action->data().toInt() == code)
            return action;
    }
    return nullptr;
}

QAction *MainWindow::mnuFileComponents(int index) const
{
    return actionWithCode(m_fileActions, index);
}

QAction *MainWindow::mnuEditComponents(int index) const
{
    return actionWithCode(m_editActions, index);
}

QAction *MainWindow::mnuHelpComponents(int index) const
{
    return actionWithCode(m_helpActions, index);
}

void MainWindow::Form_Load()
{
    m_state.blnListEmpty = true;
    m_state.blnUntitled = true;
    m_state.blnModified = false;
    m_txtFileName->setText(QStringLiteral("Untitled"));
}

CommandRouter::Commands MainWindow::commands()
{
    CommandRouter::Commands commands;
    DocumentCommands &document = m_documentCommands;
    EditCommands &edit = m_editCommands;
    commands.FileNew = [&document] { document.FileNew(); };
    commands.MenuFileOpen = [&document] { document.MenuFileOpen(); };
    commands.FileSave = [&document] { document.FileSave(); };
    commands.FileSaveAs = [&document] { document.FileSaveAs(); };
    commands.CloseProg = [&document] { document.CloseProg(); };
    commands.EditUp = [&edit] { edit.Up(); };
    commands.EditDown = [&edit] { edit.Down(); };
    commands.EditAdd = [&edit] { edit.Add(); };
    commands.EditRemove = [&edit] { edit.Remove(); };
    commands.EditSearch = [&edit] { edit.Search(); };
    commands.EditClear = [&edit] { edit.Clear(); };
    commands.EditUndo = [&edit] { edit.Undo(); };
    commands.EditRedo = [&edit] { edit.Redo(); };
    commands.HelpAbout = [this] { ShowAbout(); };
    return commands;
}

void MainWindow::ShowAbout()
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
    if (m_documentCommands.UnloadMain())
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
        for (const QVector<QAction *> *actions : {&m_fileActions, &m_editActions, &m_helpActions}) {
            for (QAction *action : *actions) {
                if (action->shortcuts().contains(pressed)) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
