/*
 * Copies tool tips into accessible names and descriptions and adds the focus ring, so it must run
 * after the controls and their tool tips are set.
 */
#include "ui/MainWindowAccessibility.h"

#include "ui/EntryListView.h"
#include "ui/KeyboardFocusFrame.h"
#include "ui/MediaPlayerWidget.h"
#include "ui/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>

void setUpAccessibility(MainWindow &window)
{
    // cmdActions() returns null for an index past the last button, which ends the loop.
    for (int i = 0; QPushButton *button = window.cmdActions(i); ++i) {
        if (button->text().isEmpty())
            button->setAccessibleName(button->toolTip());
    }
    window.lstPlayList()->setAccessibleName(QStringLiteral("Media Files Included"));
    // An item view tells only its own description, not its tool tip.
    window.lstPlayList()->setAccessibleDescription(window.lstPlayList()->toolTip());
    window.txtFileName()->setAccessibleName(QStringLiteral("File Name"));
    window.mpPlayer()->setAccessibleName(QStringLiteral("Media Player"));

    new KeyboardFocusFrame(&window);
}
