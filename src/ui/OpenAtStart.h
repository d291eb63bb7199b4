#pragma once

#include <QString>

class MainWindow;

// Opens the playlist strFile in the main window as Open does (read, first
// entry plays), once the window is on screen: a message about a file that
// cannot be read then has its window to stand over, and the splash window
// has already gone. An empty strFile opens nothing.
void OpenFileOnceShown(MainWindow &window, const QString &strFile);
