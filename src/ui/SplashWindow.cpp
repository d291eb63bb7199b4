#include "ui/SplashWindow.h"

#include "platform/AppInfo.h"
#include "ui/ClassicFonts.h"
#include "ui/MainWindow.h"
#include "ui/Twips.h"
#include "ui/UiResources.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace {

QLabel *makeLabel(QWidget *parent, const QString &text, int left, int top, int width, int height, double points,
                  bool bold, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(text, parent);
    label->setFont(namedFont(QStringLiteral("Arial"), points, bold));
    label->setAlignment(alignment);
    label->setGeometry(twipsRect(left, top, width, height));
    label->setAutoFillBackground(false);
    return label;
}

} // namespace

SplashWindow::SplashWindow(MainWindowFactory makeMain, QWidget *parent)
    : QWidget(parent), m_makeMain(std::move(makeMain))
{
    // The classic form name, where accessibility tools and tests find the window.
    setObjectName(QStringLiteral("frmSplash"));
    initUiResources();
    // No title bar, no control box; a thin fixed border.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(7065), twips(4230));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::NoFrame);
    m_frame1->setGeometry(twipsRect(0, -105, 7080, 4470));
    m_frame1->installEventFilter(this);

    // The window's own single border, drawn over the frame's edge.
    auto *border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(rect());
    border->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_imgLogo = new QLabel(m_frame1);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_imgLogo->setGeometry(twipsRect(360, 795, 1815, 2385));
    m_imgLogo->setFrameShape(QFrame::Box);
    m_imgLogo->setScaledContents(true);
    m_imgLogo->setPixmap(QIcon(QStringLiteral(":/quorvale/logo.svg")).pixmap(m_imgLogo->size() * 2));

    m_lblCompanyProduct = makeLabel(m_frame1, QStringLiteral("Playlist Editor"), 2355, 705, 2550, 435, 18, true);
    m_lblCompanyProduct->setObjectName(QStringLiteral("lblCompanyProduct"));
    m_lblProductName = makeLabel(m_frame1, QStringLiteral("Quorvale"), 2205, 1140, 4710, 765, 32.25, true);
    m_lblProductName->setObjectName(QStringLiteral("lblProductName"));
    m_lblPlatform = makeLabel(m_frame1, QStringLiteral("Windows 9x"), 5145, 2100, 1830, 360, 15.75, true,
                              Qt::AlignRight | Qt::AlignTop);
    m_lblVersion = makeLabel(m_frame1, QStringLiteral("Version 1.0"), 5460, 2520, 1275, 285, 12, true,
                             Qt::AlignRight | Qt::AlignTop);
    m_lblCopyright = makeLabel(m_frame1, QStringLiteral("Copyright \u00a9 The Quorvale developers"), 4515, 2835,
                               2415, 465, 8.25, false);
    m_lblCopyright->setWordWrap(true);
    m_lblCompany = makeLabel(m_frame1, QStringLiteral("The Quorvale project"), 4515, 3255, 2415, 255, 8.25, false);

    // Labels size themselves to their text; a right-aligned one keeps its
    // right edge.
    for (QLabel *label : {m_lblCompanyProduct, m_lblProductName, m_lblCompany}) {
        label->adjustSize();
    }
    for (QLabel *label : {m_lblPlatform, m_lblVersion}) {
        const int right = label->geometry().right();
        label->adjustSize();
        label->move(right - label->width() + 1, label->y());
    }
    for (QLabel *label : m_frame1->findChildren<QLabel *>())
        label->installEventFilter(this);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(3000);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &SplashWindow::timerElapsed);

    // Centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    showProductName();
    m_timer1->start();
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Keys go to this window from the start.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void SplashWindow::showProductName()
{
    m_lblProductName->setText(AppInfo::title());
    m_lblProductName->adjustSize();
}

void SplashWindow::timerElapsed()
{
    handOver();
}

void SplashWindow::frameClicked()
{
    handOver();
}

void SplashWindow::handOver()
{
    if (m_shownMain)
        return;
    // The main window is shown before the splash window goes, so the
    // program always has a window open.
    m_timer1->stop();
    m_shownMain = m_makeMain ? m_makeMain() : nullptr;
    if (m_shownMain)
        m_shownMain->show();
    close();
}

bool SplashWindow::producesCharacter(const QKeyEvent *event)
{
    // Character keys, Enter, Esc and Backspace; not arrows, function keys,
    // modifiers alone or Delete.
    if (event->key() == Qt::Key_Delete)
        return false;
    return !event->text().isEmpty();
}

void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    if (producesCharacter(event)) {
        m_timer1->stop();
        close();
        return;
    }
    event->accept();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Only the frame's own bare area answers a click; the labels and
        // the logo swallow theirs.
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == m_frame1 && mouse->button() == Qt::LeftButton
            && m_frame1->rect().contains(mouse->position().toPoint())) {
            frameClicked();
        }
        return true;
    }
    case QEvent::KeyPress:
        // Key preview: the window sees every key first.
        if (producesCharacter(static_cast<QKeyEvent *>(event))) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
