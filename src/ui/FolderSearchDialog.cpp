#include "ui/FolderSearchDialog.h"

#include "commands/FoundFiles.h"
#include "platform/FolderEnumerator.h"
#include "platform/PathSeparator.h"
#include "ui/QtWorkProgress.h"
#include "ui/ClassicFonts.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "ui/InjectedService.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Client area of the dialog.
constexpr int kClientWidth = 5220;
constexpr int kClientHeight = 6345;

} // namespace

FolderSearchDialog::FolderSearchDialog(WorkProgress *progress, const QString &startFolder)
    : QDialog(nullptr),
      m_progress(serviceOr<QtWorkProgress>(progress, m_ownProgress, this))
{
    // The classic form name, where accessibility tools and tests find the window.
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Choose Options for Searching"));
    // Fixed dialog border: a title and a close box, nothing to minimise or
    // maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips(kClientWidth), twips(kClientHeight));
    setSizeGripEnabled(false);

    buildControls(startFolder);
    fillControls();

    // Connected after loading: only the user's later changes run them.
    connect(m_drvDrives, &QComboBox::currentIndexChanged, this, [this] { showDriveFolders(); });
    connect(m_dirDirectory, &DirectoryList::pathChanged, this, [this] { showChosenFolder(); });
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { searchChosenFolder(); });
    connect(m_command1, &QPushButton::clicked, this, [this] { cancel(); });
}

FolderSearchDialog::~FolderSearchDialog() = default;

void FolderSearchDialog::buildControls(const QString &startFolder)
{
    const QFont bold = sansSerifFont(true);
    auto label = [this, &bold](const QString &caption, int top) {
        auto *l = new QLabel(caption, this);
        l->setGeometry(twipsRect(105, top, 3060, 330));
        l->setFont(bold);
        return l;
    };
    auto button = [this, &bold](const QString &caption, int top) {
        auto *b = new QPushButton(caption, this);
        b->setGeometry(twipsRect(3570, top, 1485, 540));
        b->setFont(bold);
        // No default button: Enter presses neither of them.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };

    m_lblPath = label(QStringLiteral("Directory Chosen :"), 105);

    m_txtDirectory = new QLineEdit(this);
    m_txtDirectory->setObjectName(QStringLiteral("txtDirectory"));
    m_txtDirectory->setGeometry(twipsRect(105, 525, 3060, 330));

    m_lblDirectory = label(QStringLiteral("Choose Directory :"), 945);

    // Each load starts at the folder it was given and its drive.
    m_dirDirectory = new DirectoryList(this);
    m_dirDirectory->setObjectName(QStringLiteral("dirDirectory"));
    m_dirDirectory->setGeometry(twipsRect(105, 1365, 3060, 2790));
    if (startFolder.isEmpty() || !m_dirDirectory->setPath(startFolder))
        m_dirDirectory->setPath(QDir::currentPath());

    m_label1 = label(QStringLiteral("Choose Drive :"), 4305);

    m_drvDrives = new DriveList(this);
    m_drvDrives->setObjectName(QStringLiteral("drvDrives"));
    m_drvDrives->setGeometry(twipsRect(105, 4725, 3060, 315));
    m_drvDrives->chooseDriveOf(m_dirDirectory->path());

    m_label2 = label(QStringLiteral("Choose Extension :"), 5250);

    m_cboExtensions = new QComboBox(this);
    m_cboExtensions->setObjectName(QStringLiteral("cboExtensions"));
    m_cboExtensions->setGeometry(twipsRect(105, 5670, 3060, 315));
    m_cboExtensions->setEditable(true);
    // The pattern is typed or picked; what is typed is not added to the
    // list, and nothing is completed behind the user's back.
    m_cboExtensions->setInsertPolicy(QComboBox::NoInsert);
    m_cboExtensions->setCompleter(nullptr);

    m_cmdOk = button(QStringLiteral("&Ok"), 4935);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_command1 = button(QStringLiteral("&Cancel"), 5670);
    m_command1->setObjectName(QStringLiteral("Command1"));

    // Each label names the box under it, for screen readers too: a label's
    // buddy is read with it, and item views take only a name of their own.
    const QList<QPair<QLabel *, QWidget *>> labelled{
        {m_lblPath, m_txtDirectory}, {m_lblDirectory, m_dirDirectory}, {m_label1, m_drvDrives}, {m_label2, m_cboExtensions}};
    for (const auto &[label, box] : labelled) {
        label->setBuddy(box);
        box->setAccessibleName(label->text().chopped(2)); // less its " :"
    }

    setTabOrder(m_txtDirectory, m_dirDirectory);
    setTabOrder(m_dirDirectory, m_drvDrives);
    setTabOrder(m_drvDrives, m_cboExtensions);
    setTabOrder(m_cboExtensions, m_cmdOk);
    setTabOrder(m_cmdOk, m_command1);
}

void FolderSearchDialog::fillControls()
{
    m_cboExtensions->setEditText(QStringLiteral("*.*"));
    m_cboExtensions->addItems({QStringLiteral("*.avi"), QStringLiteral("*.mpg"), QStringLiteral("*.dat"),
                               QStringLiteral("*.wav"), QStringLiteral("*.mp3"), QStringLiteral("*.mid"),
                               QStringLiteral("*.asf"), QStringLiteral("*.*")});
    // Filling an empty combo box picks its first item; the pattern set
    // above stays, with no item picked.
    m_cboExtensions->setCurrentIndex(-1);
    m_cboExtensions->setEditText(QStringLiteral("*.*"));

    // As the directory list gives it: a separator at the end only for a root.
    m_txtDirectory->setText(m_dirDirectory->path());
}

void FolderSearchDialog::endDirectoryTextWithSeparator()
{
    const QString text = m_txtDirectory->text();
    if (!text.endsWith(pathSeparator()))
        m_txtDirectory->setText(text + pathSeparator());
}

void FolderSearchDialog::showDriveFolders()
{
    // A drive that cannot be opened leaves the folder where it was.
    m_dirDirectory->setPath(m_drvDrives->drive());
    m_txtDirectory->setText(m_dirDirectory->path());
    endDirectoryTextWithSeparator();
}

void FolderSearchDialog::showChosenFolder()
{
    m_txtDirectory->setText(m_dirDirectory->path());
    endDirectoryTextWithSeparator();
}

void FolderSearchDialog::searchChosenFolder()
{
    endDirectoryTextWithSeparator();
    const QString folder = m_txtDirectory->text();
    QStringList names;
    bool listed = false;
    {
        WorkProgressScope watch(m_progress, QStringLiteral("Searching \"%1\"...").arg(folder));
        listed = FolderEnumerator::plainFiles(folder, m_cboExtensions->currentText(), names,
                                              [&watch](qint64 lookedAt) { return watch.advance(lookedAt, 0); });
    }
    // Stopped by the user: nothing is found.
    if (listed)
        m_found = foundEntries(folder, names);
    hide();
    if (listed)
        emit entriesFound(m_found.entries);
}

int FolderSearchDialog::exec()
{
    m_found = FoundEntries();
    return QDialog::exec();
}

void FolderSearchDialog::cancel()
{
    hide();
}

void FolderSearchDialog::closeEvent(QCloseEvent *event)
{
    // The close box unloads the dialog rather than hiding it.
    m_unloaded = true;
    event->accept();
}

void FolderSearchDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc presses "&Cancel", the cancel button.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        m_command1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
