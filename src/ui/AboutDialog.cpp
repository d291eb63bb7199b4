#include "ui/AboutDialog.h"

#include "platform/AppInfo.h"
#include "ui/QtMessageBoxes.h"
#include "platform/SystemInfoTool.h"
#include "platform/SystemServices.h"
#include "ui/ClassicFonts.h"
#include "ui/InjectedService.h"
#include "ui/Twips.h"
#include "ui/UiResources.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// Client area of the window.
constexpr int kClientWidth = 5730;
constexpr int kClientHeight = 3555;

// Captions as stored: "&&" shows one "&".
const char kDescription[] =
    "This Product enables you to easily manipulate your playlists in an easy && effective way: Open  them, "
    "Change their order, Add files to them, Remove files from them,Search for files on your computer in a "
    "specific folder,etc....";
const char kDisclaimer[] =
    "This program is provided as is, without warranty of any kind. "
    "You use it at your own risk.";

// The text a label shows for a stored caption. The labels here name no
// control to jump to, so "&&" is the only sequence that changes.
QString shownText(const char *stored)
{
    return QString::fromLatin1(stored).replace(QLatin1String("&&"), QLatin1String("&"));
}

// The text takes the palette's colour, so it reads on a dark desktop as on
// a light one.
QLabel *makeLabel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(twipsRect(left, top, width, height));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// A horizontal line from x1 to x2 at y, width pixels thick, in one colour
// role of the palette.
QFrame *makeLine(QWidget *parent, const char *name, int x1, int x2, int y, int widthPixels, QPalette::ColorRole role)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::NoFrame);
    line->setGeometry(twips(x1), twips(y), twips(x2) - twips(x1), widthPixels);
    line->setBackgroundRole(role);
    line->setAutoFillBackground(true);
    return line;
}

template <typename Interface>
Interface &systemServiceOr(Interface *given, std::unique_ptr<Interface> &own,
                           std::unique_ptr<Interface> (*make)())
{
    if (given)
        return *given;
    own = make();
    return *own;
}

} // namespace

AboutDialog::AboutDialog(const Services &services, QWidget *parent)
    : QDialog(parent),
      m_messages(serviceOr<QtMessageBoxes>(services.messages, m_ownMessages, this))
{
    // The classic form name, where accessibility tools and tests find the window.
    setObjectName(QStringLiteral("frmAbout"));
    initUiResources();
    Registry &registry = systemServiceOr(services.registry, m_ownRegistry, &makeSystemRegistry);
    ProgramLauncher &launcher = systemServiceOr(services.launcher, m_ownLauncher, &makeSystemProgramLauncher);
    FileExistsTest &fileExists = systemServiceOr(services.fileExists, m_ownFileExists, &makeSystemFileExistsTest);
    m_sysInfo = std::make_unique<SystemInfoTool>(registry, launcher, fileExists);

    // Fixed dialog border, no minimise or maximise button; as a dialog of
    // the main window it stays out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(QStringLiteral(":/quorvale/quorvale.svg")));
    setFixedSize(twips(kClientWidth), twips(kClientHeight));
    setSizeGripEnabled(false);
    // The classic dialog font: the description was written to fill its
    // label in it.
    setFont(namedFont(QStringLiteral("MS Sans Serif"), 8.25));

    buildControls();
    showTitleAndVersion();
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::buildControls()
{
    // The icon in a sunken box that fits it: a 32-pixel picture and a
    // 2-pixel border all round.
    m_picIcon = new QLabel(this);
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    m_picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picIcon->setLineWidth(2);
    m_picIcon->setAlignment(Qt::AlignCenter);
    m_picIcon->setPixmap(QIcon(QStringLiteral(":/quorvale/quorvale.svg")).pixmap(QSize(32, 32), devicePixelRatioF()));
    m_picIcon->setGeometry(twipsRect(360, 270, 540, 540));

    m_lblTitle = makeLabel(this, "lblTitle", 1050, 240, 3885, 480);
    m_lblVersion = makeLabel(this, "lblVersion", 1050, 780, 3885, 225);
    m_lblDescription = makeLabel(this, "lblDescription", 1050, 1125, 3885, 1170);
    m_lblDescription->setText(shownText(kDescription));

    // An etched separator: a shadow line with a light one just below it, in
    // the palette's 3D colours (gray over white in the classic one).
    m_line1[1] = makeLine(this, "Line1_1", 90, 5654, 2445, 1, QPalette::Dark);
    m_line1[0] = makeLine(this, "Line1_0", 105, 5654, 2460, 2, QPalette::Light);

    m_lblDisclaimer = makeLabel(this, "lblDisclaimer", 255, 2625, 3870, 825);
    m_lblDisclaimer->setText(shownText(kDisclaimer));

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(twipsRect(4245, 2625, 1260, 345));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &AboutDialog::closeWithOk);

    m_cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    m_cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    m_cmdSysInfo->setGeometry(twipsRect(4260, 3075, 1245, 345));
    connect(m_cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::showSystemInfo);

    setTabOrder(m_cmdOK, m_cmdSysInfo);
    m_cmdOK->setFocus();
}

QFrame *AboutDialog::Line1(int index) const
{
    return index == 0 || index == 1 ? m_line1[index] : nullptr;
}

void AboutDialog::showTitleAndVersion()
{
    setWindowTitle(QStringLiteral("About ") + AppInfo::title());
    m_lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                              .arg(AppInfo::majorVersion())
                              .arg(AppInfo::minorVersion())
                              .arg(AppInfo::revision()));
    m_lblTitle->setText(AppInfo::title());
}

void AboutDialog::closeWithOk()
{
    QDialog::accept();
}

void AboutDialog::reject()
{
    m_cmdOK->click();
}

void AboutDialog::showSystemInfo()
{
    StartSysInfo();
}

void AboutDialog::StartSysInfo()
{
    if (!m_sysInfo->Start())
        m_messages.MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), MessageBoxes::OkOnly);
}
