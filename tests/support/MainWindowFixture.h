#pragma once

#include "support/FakeServices.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QTest>

#include <memory>

// The real main window, shown offscreen, with message boxes and a file
// dialog that answer from a script and a program end that is only counted.
struct MainWindowFixture {
    ScriptedMessageBoxes messages;
    ScriptedFileDialog fileDialog;
    RecordingProgram program;
    std::unique_ptr<MainWindow> window;

    // With ownProgramEnd, the window ends the program its own way, for real.
    explicit MainWindowFixture(bool ownProgramEnd = false)
        : window(std::make_unique<MainWindow>(
            MainWindow::Services{&messages, &fileDialog, ownProgramEnd ? nullptr : &program}))
    {
    }

    // Shows the window and waits until it has the focus.
    bool showActive()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    PlaylistSession &session() { return window->session(); }
    EntryList &list() { return window->session().list(); }
    DocumentState &state() { return window->session().state(); }
};

// A command of the window, by its action's object name ("actionUp").
inline QAction *commandAction(const MainWindow &window, const char *objectName)
{
    return window.findChild<QAction *>(QString::fromLatin1(objectName), Qt::FindDirectChildrenOnly);
}
