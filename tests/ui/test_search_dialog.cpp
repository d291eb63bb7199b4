/*
 * Runs FolderSearchDialog on a small folder tree, by itself in most tests and through MainWindow
 * in the last. The tree is built once, while init gives each test a new list and a new dialog and
 * connects entriesFound to the list, so that what a search finds ends up there. A typical test
 * shows the dialog, sets folder and pattern, clicks cmdOk and compares the list behind the one
 * entry it started with. A search started from the main window blocks until the dialog goes away,
 * so whileShown queues the actions beforehand.
 */
#include "document/EntryList.h"
#include "support/FakeServices.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "support/MainWindowFixture.h"
#include "ui/MainWindow.h"
#include "ui/FolderSearchDialog.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include "support/ActingAsNobody.h"

#include <unistd.h>
#endif

namespace {

// The dialog shows paths with the platform's separator, so expected texts are built with this and
// native() while the tests' own paths use "/".
const QChar sep = QDir::separator();

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Passing 1 as "from" leaves out the entry that init puts into the list.
QStringList texts(const EntryList &list, int from = 0)
{
    QStringList out;
    for (int i = from; i < list.count(); ++i)
        out << list.text(i);
    return out;
}

} // namespace

// The folder search dialog offscreen, on a folder the test makes:
//   media/  A.mp3 b.mp3 c.wav noext .hidden.mp3 folder.mp3/ sub/s.mp3 sub/t.wav
// The program's current folder is media while each test runs.
class TestSearchDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsWithItsLayoutAndStartingState();
    void drivesAreReadyFoldersWithTheRootFirst();
    void folderAndDriveChangesSetTheDirectoryText();
    void okEndsTheDirectoryTextWithOneSeparator_data();
    void okEndsTheDirectoryTextWithOneSeparator();
    void okAppendsTheMatchingPlainFiles_data();
    void okAppendsTheMatchingPlainFiles();
    void badInputAppendsNothing_data();
    void badInputAppendsNothing();
    void cancelAndEscapeOnlyHide();
    void searchOfALargeFolderShowsProgressAndCanBeStopped_data();
    void searchOfALargeFolderShowsProgressAndCanBeStopped();

    void searchFromTheMainWindowKeepsOrRenewsTheDialog();

private:
    // Runs act on the search dialog once it shows modally; a watchdog closes
    // it should act leave it open.
    void whileShown(std::function<void(FolderSearchDialog *)> act);

    QTemporaryDir m_temp;
    QString m_media;
    // The current folder belongs to the whole process, so it is kept here for cleanup to put back.
    QString m_previousCurrent;
    EntryList *m_list = nullptr;
    FolderSearchDialog *m_dialog = nullptr;
};

void TestSearchDialog::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // The canonical path has its symbolic links resolved. The system reports the current folder
    // that way, so a temporary folder reached through a link would otherwise not compare equal.
    m_media = QFileInfo(m_temp.path()).canonicalFilePath() + QStringLiteral("/media");
    // A folder whose name matches "*.mp3", to show that matching the name is not enough to be
    // appended. mkpath creates media on the way.
    QVERIFY(QDir().mkpath(m_media + "/folder.mp3"));
    QVERIFY(QDir().mkpath(m_media + "/sub"));
    // Empty files are enough where just names are matched. The two in sub would turn up in the
    // results if a search went into subfolders.
    for (const char *name : {"A.mp3", "b.mp3", "c.wav", "noext", ".hidden.mp3", "sub/s.mp3", "sub/t.wav"}) {
        QFile file(m_media + '/' + QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestSearchDialog::init()
{
    m_previousCurrent = QDir::currentPath();
    // Has to come before the dialog is built, because the dialog opens on the current folder.
    QVERIFY(QDir::setCurrent(m_media));
    m_list = new EntryList;
    // A search must add to the list and not replace it, so there is an entry to lose.
    m_list->append(QStringLiteral("already there"));
    m_dialog = new FolderSearchDialog;
    // As the Search command does with what the dialog found.
    connect(m_dialog, &FolderSearchDialog::entriesFound, m_list, &EntryList::appendAll);
}

void TestSearchDialog::cleanup()
{
    delete m_dialog;
    m_dialog = nullptr;
    delete m_list;
    m_list = nullptr;
    // Leaves the temporary folder before it is removed, which some systems refuse for a current
    // folder.
    QDir::setCurrent(m_previousCurrent);
}

void TestSearchDialog::whileShown(std::function<void(FolderSearchDialog *)> act)
{
    // Has to be called before the command that opens the dialog: the zero timer fires once the
    // dialog's event loop runs. The action is copied because whileShown has returned by then.
    QTimer::singleShot(0, qApp, [act] {
        auto *dialog = qobject_cast<FolderSearchDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
    });
    // Hiding the dialog ends its modal loop, so a forgotten dialog becomes a failed test instead
    // of a run that hangs.
    QTimer::singleShot(10000, qApp, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<FolderSearchDialog *>(widget) && widget->isVisible()) {
                widget->hide();
                QFAIL("the search dialog was left open");
            }
        }
    });
}

void TestSearchDialog::loadsWithItsLayoutAndStartingState()
{
    FolderSearchDialog &d = *m_dialog;
    QCOMPARE(d.windowTitle(), QString("Choose Options for Searching"));
    QCOMPARE(d.parentWidget(), nullptr);
    // At 15 twips to the pixel this is 348 by 423. Equal minimum and maximum sizes then keep the
    // user from resizing it.
    QCOMPARE(d.size(), QSize(twips(5220), twips(6345)));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QCOMPARE(d.txtDirectory()->geometry(), twipsRect(105, 525, 3060, 330));
    QCOMPARE(d.dirDirectory()->geometry(), twipsRect(105, 1365, 3060, 2790));
    QCOMPARE(d.drvDrives()->geometry(), twipsRect(105, 4725, 3060, 315));
    QCOMPARE(d.cboExtensions()->geometry(), twipsRect(105, 5670, 3060, 315));
    QCOMPARE(d.cmdOk()->geometry(), twipsRect(3570, 4935, 1485, 540));
    QCOMPARE(d.Command1()->geometry(), twipsRect(3570, 5670, 1485, 540));
    QCOMPARE(d.cmdOk()->text(), QString("&Ok"));
    QCOMPARE(d.Command1()->text(), QString("&Cancel"));

    // Left edge, width and height are the same for all four labels, so just the caption and the
    // top, in twips, are listed.
    const struct {
        const char *caption;
        int top;
    } labels[] = {{"Directory Chosen :", 105}, {"Choose Directory :", 945}, {"Choose Drive :", 4305},
                  {"Choose Extension :", 5250}};
    const QList<QLabel *> found = d.findChildren<QLabel *>();
    QCOMPARE(found.size(), 4);
    for (const auto &expected : labels) {
        QLabel *label = nullptr;
        for (QLabel *candidate : found) {
            // The labels are found by their captions, and the count above makes sure that there
            // are no others.
            if (candidate->text() == QLatin1String(expected.caption))
                label = candidate;
        }
        QVERIFY2(label, expected.caption);
        QCOMPARE(label->geometry(), twipsRect(105, expected.top, 3060, 330));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pointSizeF(), 9.75);
    }
    for (QPushButton *button : {d.cmdOk(), d.Command1()}) {
        QVERIFY(button->font().bold());
        // With neither flag set, Enter presses no button; cancelAndEscapeOnlyHide relies on that.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QVERIFY(!d.txtDirectory()->font().bold());
    QVERIFY(!d.txtDirectory()->isReadOnly());

    QVERIFY(d.cboExtensions()->isEditable());
    QCOMPARE(d.cboExtensions()->currentText(), QString("*.*"));
    QStringList items;
    for (int i = 0; i < d.cboExtensions()->count(); ++i)
        items << d.cboExtensions()->itemText(i);
    QCOMPARE(items, (QStringList{"*.avi", "*.mpg", "*.dat", "*.wav", "*.mp3", "*.mid", "*.asf", "*.*"}));

    // The current folder, as the directory list gives it: no separator added.
    QCOMPARE(d.dirDirectory()->path(), native(m_media));
    QCOMPARE(d.txtDirectory()->text(), native(m_media));
    // The drive is the root of the volume that holds the folder, which need not be the system's
    // root.
    QCOMPARE(d.drvDrives()->drive(), native(QStorageInfo(m_media).rootPath()));
}

void TestSearchDialog::drivesAreReadyFoldersWithTheRootFirst()
{
    const QStringList drives = DriveList::readyDrives();
    QVERIFY(!drives.isEmpty());
    QCOMPARE(drives.first(), native(QDir::rootPath()));
    for (const QString &drive : drives)
        QVERIFY2(QFileInfo(drive).isDir(), qPrintable(drive));
    QCOMPARE(m_dialog->drvDrives()->count(), drives.size());
}

void TestSearchDialog::folderAndDriveChangesSetTheDirectoryText()
{
    FolderSearchDialog &d = *m_dialog;
    DirectoryList *dir = d.dirDirectory();

    // Opening a folder listed under the open one, by a double-click.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Gives null when the name is absent and also when it occurs more than once, so a non-null
    // result is the one item of that name.
    auto itemNamed = [dir](const QString &name) -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> items = dir->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return items.size() == 1 ? items.first() : nullptr;
    };
    QVERIFY(itemNamed("sub"));
    QVERIFY(itemNamed("folder.mp3"));
    QVERIFY(!itemNamed("b.mp3"));
    // The open folder is an item itself, with its subfolders below it and the folders above it as
    // parents.
    QCOMPARE(itemNamed("sub")->parent(), itemNamed("media"));
    // An item scrolled out of view has a rectangle outside the viewport, and the clicks would miss
    // it.
    dir->scrollToItem(itemNamed("sub"));
    const QPoint subPoint = dir->visualItemRect(itemNamed("sub")).center();
    QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, subPoint);
    QCOMPARE(dir->path(), native(m_media)); // a click only picks the item
    QTest::mouseDClick(dir->viewport(), Qt::LeftButton, {}, subPoint);
    QCOMPARE(dir->path(), native(m_media + "/sub"));
    // Changing the folder writes the path with a separator at the end, unlike the text the dialog
    // starts with.
    QCOMPARE(d.txtDirectory()->text(), native(m_media + "/sub") + sep);
    QCOMPARE(itemNamed("t.wav"), nullptr);

    // Back up through the chain of folders above, from the keyboard.
    dir->setFocus();
    // Looked up again by name, so that no item pointer is kept across a change of folder.
    dir->setCurrentItem(itemNamed("media"));
    QTest::keyClick(dir, Qt::Key_Return);
    QCOMPARE(dir->path(), native(m_media));
    QCOMPARE(d.txtDirectory()->text(), native(m_media) + sep);
    // Return opened a folder here and must not have closed the dialog as well.
    QVERIFY(d.isVisible());

    // A folder that cannot be opened changes nothing.
    d.txtDirectory()->setText("typed");
    QVERIFY(!dir->setPath(m_media + "/missing"));
    QVERIFY(!dir->setPath(m_media + "/b.mp3"));
    QCOMPARE(dir->path(), native(m_media));
    QCOMPARE(d.txtDirectory()->text(), QString("typed"));

    // Picking the root drive: its root already ends in the separator.
    const int rootIndex = d.drvDrives()->findData(native(QDir::rootPath()));
    QVERIFY(rootIndex >= 0);
    if (d.drvDrives()->currentIndex() == rootIndex) {
        // The temporary folder lies on the root volume; pick another drive
        // first when there is one, so the change is a change.
        if (d.drvDrives()->count() < 2) {
            // With a single drive there is no change of drive to make, so the root is opened
            // through the directory list and the test ends early.
            dir->setPath(QDir::rootPath());
            QCOMPARE(d.txtDirectory()->text(), native(QDir::rootPath()));
            return;
        }
        // Any other drive will do: the second when the root is first, otherwise the first.
        d.drvDrives()->setCurrentIndex(rootIndex == 0 ? 1 : 0);
        QVERIFY(d.txtDirectory()->text().endsWith(sep));
    }
    d.drvDrives()->setCurrentIndex(rootIndex);
    QCOMPARE(dir->path(), native(QDir::rootPath()));
    // The root is "/" on Unix, so adding a separator without looking would give "//".
    QCOMPARE(d.txtDirectory()->text(), native(QDir::rootPath()));
}

void TestSearchDialog::okEndsTheDirectoryTextWithOneSeparator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    const QString media = native(m_media);
    QTest::newRow("no separator: one is added") << media << media + sep << "*.mp3" << QStringList{"A.mp3", "b.mp3"};
    QTest::newRow("separator: no second") << media + sep << media + sep << "*.wav" << QStringList{"c.wav"};
    // What lies in the root differs between machines, so the pattern is one that nothing there
    // should match. The next row uses it for the same reason.
    QTest::newRow("root") << native(QDir::rootPath()) << native(QDir::rootPath()) << "no file is called this"
                          << QStringList{};
    QTest::newRow("empty: the root") << "" << QString(sep) << "no file is called this" << QStringList{};
}

void TestSearchDialog::okEndsTheDirectoryTextWithOneSeparator()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    // Shown first, so that being hidden at the end is the work of the Ok button.
    m_dialog->show();
    m_dialog->txtDirectory()->setText(typed);
    m_dialog->cboExtensions()->setEditText(pattern);
    m_dialog->cmdOk()->click();

    QCOMPARE(m_dialog->txtDirectory()->text(), after);
    QStringList expected;
    for (const QString &name : names)
        expected << after + name;
    QCOMPARE(texts(*m_list, 1), expected);
    QVERIFY(!m_dialog->isVisible());
}

void TestSearchDialog::okAppendsTheMatchingPlainFiles_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("*.* takes dot-less names, no folders or hidden files")
        << "*.*" << QStringList{"A.mp3", "b.mp3", "c.wav", "noext"};
    QTest::newRow("case does not matter") << "*.MP3" << QStringList{"A.mp3", "b.mp3"};
    QTest::newRow("? is one character") << "?.wav" << QStringList{"c.wav"};
    QTest::newRow("typed, not in the list") << "*.wma" << QStringList{};
    // Read as a character class this would take b.mp3; taken literally it matches no file here.
    QTest::newRow("brackets are not a class") << "[ab].mp3" << QStringList{};
}

void TestSearchDialog::okAppendsTheMatchingPlainFiles()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    // Marks the old entry, so that the count of 1 further down proves both that it kept its mark
    // and that no new entry got one.
    m_list->setMarked(0, true);
    m_dialog->show();
    m_dialog->cboExtensions()->setEditText(pattern);
    m_dialog->cmdOk()->click();
    QVERIFY(!m_dialog->isVisible());

    const QString folder = native(m_media) + sep;
    QStringList expected{"already there"};
    for (const QString &name : names)
        expected << folder + name;
    QCOMPARE(texts(*m_list), expected);
    QCOMPARE(m_list->markedCount(), 1); // the new entries come unmarked

    // A second search of the same folder appends the same entries again.
    m_dialog->show();
    m_dialog->cmdOk()->click();
    // For "*.*" four files match, so the list holds 1 + 2 * 4 = 9 entries and the second batch
    // starts at index 5. expected.mid(1) drops the old entry before the comparison.
    QCOMPARE(m_list->count(), 1 + 2 * names.size());
    QCOMPARE(texts(*m_list, 1 + names.size()), expected.mid(1));
}

void TestSearchDialog::searchOfALargeFolderShowsProgressAndCanBeStopped_data()
{
    QTest::addColumn<int>("stopAt"); // the progress call that says stop, from 1; 0 never
    QTest::newRow("searched to the end") << 0;
    QTest::newRow("stopped at the first sign of progress") << 1;
    QTest::newRow("stopped part of the way") << 2;
}

void TestSearchDialog::searchOfALargeFolderShowsProgressAndCanBeStopped()
{
    QFETCH(int, stopAt);
    // Must be enough files for at least two progress calls, or the row that stops at the second
    // would never stop.
    constexpr int kFiles = 10000;
    QTemporaryDir large;
    QVERIFY(large.isValid());
    for (int i = 0; i < kFiles; ++i) {
        // Padded to five digits, so 7 becomes 00007.mp3. Order by name is then order by number,
        // and 09999.mp3 comes last.
        QFile file(large.filePath(QStringLiteral("%1.mp3").arg(i, 5, 10, QLatin1Char('0'))));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ScriptedProgress progress;
    progress.stopAt = stopAt;
    // The progress object is handed over in the constructor, so init's dialog cannot be used, and
    // this one needs its own connection to the list.
    FolderSearchDialog dialog(&progress);
    connect(&dialog, &FolderSearchDialog::entriesFound, m_list, &EntryList::appendAll);
    dialog.show();
    dialog.txtDirectory()->setText(native(large.path()));
    // The whole search runs inside this click; the checks below do not wait for anything.
    dialog.cmdOk()->click();

    QVERIFY(!dialog.isVisible());
    QCOMPARE(progress.begun, QStringList{QStringLiteral("Searching \"%1\"...").arg(native(large.path()) + sep)});
    QCOMPARE(progress.ended, 1);
    QVERIFY(progress.advances.size() >= (stopAt == 0 ? 2 : stopAt));
    if (stopAt == 0) {
        // One old entry plus 10000 files puts the last file at index 10000, which is kFiles.
        QCOMPARE(m_list->count(), 1 + kFiles);
        QCOMPARE(m_list->text(kFiles), native(large.path()) + sep + QStringLiteral("09999.mp3"));
    } else {
        // Stopped: nothing appended.
        QCOMPARE(progress.advances.size(), stopAt);
        QCOMPARE(texts(*m_list), QStringList{"already there"});
        QCOMPARE(dialog.leftOut(), 0);
    }
}

void TestSearchDialog::badInputAppendsNothing_data()
{
    // "<media>" and "<locked>" are placeholders that the test replaces with real paths; the locked
    // folder also has to be created first.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("no such folder") << "/no/such/folder" << "*.*";
    QTest::newRow("a file, not a folder") << "<media>/b.mp3" << "*.*";
    QTest::newRow("empty pattern") << "<media>" << "";
    QTest::newRow("[") << "<media>" << "[";
    QTest::newRow("]") << "<media>" << "*]";
    QTest::newRow("{") << "<media>" << "{*";
    QTest::newRow("folder without read permission") << "<locked>" << "*.*";
}

void TestSearchDialog::badInputAppendsNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    if (folder == QLatin1String("<locked>")) {
#ifdef Q_OS_UNIX
        const QString locked = m_temp.path() + "/locked";
        QVERIFY(QDir().mkpath(locked));
        QFile file(locked + "/a.mp3");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Done after the file is created, since nothing can be added to the folder afterwards. The
        // file would match "*.*", so an empty result means that the folder could not be read.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        folder = locked;
#else
        QSKIP("folder permissions are a Unix matter here");
#endif
    }
    folder.replace("<media>", m_media);
    m_dialog->show();
    m_dialog->txtDirectory()->setText(native(folder));
    m_dialog->cboExtensions()->setEditText(pattern);
    // The placeholder is gone by now, so the locked row is recognised by the end of its path.
    if (folder.endsWith(QLatin1String("/locked"))) {
#ifdef Q_OS_UNIX
        // Root reads every folder.
        ActingAsNobody nobody;
        // "nobody" lives only inside this block, so it is destroyed before the permissions are put
        // back below.
        QVERIFY(nobody.unprivileged());
        m_dialog->cmdOk()->click();
#endif
    } else {
        m_dialog->cmdOk()->click();
    }
    // Without these permissions the temporary folder could not be emptied and removed at the end.
    // In rows that run before the locked folder exists, the call merely fails and its result is
    // not used.
    QFile::setPermissions(m_temp.path() + "/locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QCOMPARE(texts(*m_list), QStringList{"already there"});
    QVERIFY(!m_dialog->isVisible());
    // A search that fails still adds the separator and hides the dialog, just like one that
    // succeeds.
    QCOMPARE(m_dialog->txtDirectory()->text(), native(folder) + sep);
}

void TestSearchDialog::cancelAndEscapeOnlyHide()
{
    m_dialog->show();
    QTest::keyClick(m_dialog, Qt::Key_Return); // no default button: nothing
    QVERIFY(m_dialog->isVisible());
    m_dialog->Command1()->click();
    QVERIFY(!m_dialog->isVisible());

    m_dialog->show();
    // Sent to the combo box, so the key has to get from the focused field to the dialog.
    QTest::keyClick(m_dialog->cboExtensions(), Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    // Hidden is not closed: the dialog can be shown again, and the folder text has not gained the
    // separator that Ok would add.
    QVERIFY(!m_dialog->unloaded());
    QCOMPARE(texts(*m_list), QStringList{"already there"});
    QCOMPARE(m_dialog->txtDirectory()->text(), native(m_media));
}

void TestSearchDialog::searchFromTheMainWindowKeepsOrRenewsTheDialog()
{
    ScriptedMessageBoxes messages;
    ScriptedFileDialog fileDialog;
    RecordingProgram program;
    MainWindow window(MainWindow::Services{&messages, &fileDialog, &program});
    window.show();
    const QString media = native(m_media);
    const QString sub = native(m_media + "/sub");
    // Turns null by itself when the dialog is destroyed, which tells a hidden dialog from an
    // unloaded one.
    QPointer<FolderSearchDialog> first;
    // With no playlist file, a search starts in the home folder, not in the
    // program's current one.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_media));
    // Home is now media and the current folder its parent, so the path the dialog opens on shows
    // which of the two was used.
    QVERIFY(QDir::setCurrent(m_temp.path()));
    // Runs on every way out, including the early return of a failed check, so later code gets the
    // real home folder back.
    auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });

    // Cancel after moving to another folder: nothing is appended, yet the
    // document counts as modified; the list is empty, so it stays empty.
    whileShown([&](FolderSearchDialog *d) {
        first = d;
        QVERIFY(d->isModal());
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        QCOMPARE(d->parentWidget(), nullptr);
        QCOMPARE(d->txtDirectory()->text(), media);
        QVERIFY(d->dirDirectory()->setPath(m_media + "/sub"));
        d->cboExtensions()->setEditText("*.wav");
        d->Command1()->click();
    });
    // Returns once the dialog has been hidden, so the results can be checked on the next lines.
    commandAction(window, "actionSearch")->trigger();
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    QCOMPARE(window.session().list().count(), 0);
    QCOMPARE(window.session().state().modified, true);
    QCOMPARE(window.session().state().listEmpty, true);

    // Shown again as it was left; "&Ok" searches there.
    whileShown([&](FolderSearchDialog *d) {
        QCOMPARE(d, first.data());
        QCOMPARE(d->txtDirectory()->text(), sub + sep);
        QCOMPARE(d->dirDirectory()->path(), sub);
        QCOMPARE(d->cboExtensions()->currentText(), QString("*.wav"));
        QCOMPARE(d->cboExtensions()->count(), 8);
        d->cmdOk()->click();
    });
    // Cleared, because the cancelled search left it set and the check below would otherwise prove
    // nothing.
    window.session().state().modified = false;
    window.cmdActions(4)->click(); // the "Sea&rch" button
    // The folder sub also holds s.mp3, which "*.wav" leaves out.
    QCOMPARE(texts(window.session().list()), QStringList{sub + sep + "t.wav"});
    QCOMPARE(window.session().state().modified, true);
    QCOMPARE(window.session().state().listEmpty, false);

    // The close box unloads it ...
    whileShown([](FolderSearchDialog *d) { d->close(); });
    commandAction(window, "actionSearch")->trigger();
    QVERIFY(first.isNull());

    // ... and the next search loads it afresh, in the open playlist's
    // folder.
    window.session().state().untitled = false;
    window.session().state().currentFile = native(m_media + "/sub/list.m3u");
    whileShown([&](FolderSearchDialog *d) {
        QCOMPARE(d->txtDirectory()->text(), sub);
        QCOMPARE(d->dirDirectory()->path(), sub);
        QCOMPARE(d->cboExtensions()->currentText(), QString("*.*"));
        QCOMPARE(d->cboExtensions()->count(), 8);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    commandAction(window, "actionSearch")->trigger();
    // Still the one entry from the earlier search, as Escape appends nothing.
    QCOMPARE(window.session().list().count(), 1);

    // A playlist whose folder has gone: the home folder again.
    whileShown([](FolderSearchDialog *d) { d->close(); });
    // Unloads the dialog again first, since one that was merely hidden would come back with its
    // old folder and not look for a new one.
    commandAction(window, "actionSearch")->trigger();
    // No folder called "gone" was ever made, so the dialog has to fall back to the home folder,
    // which is media here.
    window.session().state().currentFile = native(m_media + "/gone/list.m3u");
    whileShown([&](FolderSearchDialog *d) {
        QCOMPARE(d->dirDirectory()->path(), media);
        d->Command1()->click();
    });
    commandAction(window, "actionSearch")->trigger();
}

QTEST_MAIN(TestSearchDialog)
#include "test_search_dialog.moc"
