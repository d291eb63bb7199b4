/*
 * Centres a dialog over an owner window and then shifts it to fit the available area of that
 * window's screen. ownerOf() picks the owner; when it finds none, the dialog is left where it is.
 */
#include "ui/DialogPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

QWidget *ownerOf(const QWidget &dialog)
{
    QWidget *parent = dialog.parentWidget();
    // The parent may be a widget nested inside a window, so its top-level window is what is tested
    // and returned.
    if (parent && parent->window()->isVisible())
        return parent->window();
    QWidget *active = QApplication::activeWindow();
    if (active && active != &dialog && active->isVisible())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window != &dialog && window->isVisible() && !window->isMinimized())
            return window;
    }
    return nullptr;
}

} // namespace

void centreOverOwner(QWidget &dialog)
{
    const QWidget *owner = ownerOf(dialog);
    if (!owner)
        return;
    const QRect ownerFrame = owner->frameGeometry();
    // Not on screen yet, the dialog has no frame of its own: it will have
    // one like its owner's.
    const QSize decoration = ownerFrame.size() - owner->size();
    // With an owner of 800x600 in a frame of 816x639, a hidden 400x300 dialog is reckoned as
    // 416x339.
    const QSize size = dialog.isVisible() ? dialog.frameGeometry().size() : dialog.size() + decoration;
    QRect placed(QPoint(), size);
    placed.moveCenter(ownerFrame.center());
    // Whole on the owner's screen.
    if (const QScreen *screen = owner->screen()) {
        const QRect available = screen->availableGeometry();
        // Left and top are corrected last so that they win: a dialog larger than the available
        // area keeps its top left corner visible and runs over at the right or bottom.
        placed.moveRight(qMin(placed.right(), available.right()));
        placed.moveBottom(qMin(placed.bottom(), available.bottom()));
        placed.moveLeft(qMax(placed.left(), available.left()));
        placed.moveTop(qMax(placed.top(), available.top()));
    }
    dialog.move(placed.topLeft());
}
