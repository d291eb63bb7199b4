/*
 * Drives the file dialog control through real modal QFileDialogs and checks what it reports back.
 * A case sets up a control, hands whenModalShows a function that plays the user, and then calls
 * ShowOpen, ShowSave or ShowFolder; that function inspects the dialog, fills it in and accepts or
 * rejects it before the call returns. What it saw is kept in locals of the case and compared
 * afterwards, together with Cancelled and FileName. The cases share one temporary folder, so what
 * one of them creates there is still present for the next.
 */
#include "ui/QtFileDialogControl.h"
#include "support/ModalDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <unistd.h>

namespace {

// Captions and patterns take turns between the bars, which gives three types. Their places 0, 1
// and 2 are the indexes that the "type" column of the extension cases uses, so a type added or
// moved here changes those rows too.
const QString kPlaylistFilter =
    QStringLiteral("Play List Files (*.m3u)|*.m3u|Play List Files(*.pls)|*.pls|All Files (*.*)|*.*|");

// Types text into the dialog's file name box, key by key as the user does
// (the dialog reads the box differently while it has the focus), and
// accepts it. Not by Enter: the box's completer may have opened its list
// meanwhile, and would take the key.
void typeName(QFileDialog *dialog, const QString &text)
{
    // Found by the object name that Qt's own widget dialog gives its box; a native dialog of the
    // platform would have no such child.
    auto *nameEdit = dialog->findChild<QLineEdit *>("fileNameEdit");
    // The window has to be active before the box can really hold the keyboard focus, hence the
    // wait between the two steps.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    nameEdit->setFocus();
    QTRY_VERIFY(nameEdit->hasFocus());
    nameEdit->clear();
    QTest::keyClicks(nameEdit, text);
    // Makes sure that neither lost keys nor a completion changed the text before it is accepted.
    QCOMPARE(nameEdit->text(), text);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the cast
    // still runs the file dialog's own accept with its checks on the name.
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

// The real QFileDialog the file dialog's rules build (their own cases are
// in tests/platform).
class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void openOffersThePlaylistTypesAndReturnsThePath();
    void cancelling();
    void saveAsksBeforeOverwritingOnlyWithItsFlag_data();
    void saveAsksBeforeOverwritingOnlyWithItsFlag();
    void multiSelectReturnsFolderAndNames();
    void aMissingFileIsTurnedAwayAndTheDialogStaysOpen();
    void aSavedNameWithoutExtensionGetsThatOfTheChosenType_data();
    void aSavedNameWithoutExtensionGetsThatOfTheChosenType();
    void typedPathThroughALinkAndDotDot_data();
    void typedPathThroughALinkAndDotDot();
    void typedFolderThroughALinkAndDotDotIsOpened();
    void folderDialogStartsWhereAskedAndReturnsTheFolder();

private:
    // m_dir/lex with real/, d/, x.m3u, and in d a link lnk to ../real and a
    // decoy x.m3u: the system takes d/lnk/../x.m3u for lex/x.m3u. Returns
    // lex as the system names it.
    QString makeLinkedFolders();

    // Shared by all cases and removed with the test object.
    QTemporaryDir m_dir;
};

// Runs once, before the first case. The files stay empty because the dialog only looks at whether
// they exist, not at what is in them.
void TestFileDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *name : {"list.m3u", "a.wav", "b.wav"}) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestFileDialog::openOffersThePlaylistTypesAndReturnsThePath()
{
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    control.setFlags(36864);
    const QString path = m_dir.filePath("list.m3u");
    QStringList seenFilters;
    bool opening = false;
    // Starts on a value the check below does not expect, so the check fails if the function for
    // the dialog never ran.
    QFileDialog::FileMode mode = QFileDialog::Directory;
    // Has to be set up before ShowOpen: the checks right after that call already read what this
    // function recorded.
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        seenFilters = dialog->nameFilters();
        opening = dialog->acceptMode() == QFileDialog::AcceptOpen;
        mode = dialog->fileMode();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowOpen();
    // The captions keep their own text, but the pattern "*.*" has become "*", which in Qt also
    // matches names without a dot.
    QCOMPARE(seenFilters, (QStringList{"Play List Files (*.m3u)", "Play List Files(*.pls)", "All Files (*)"}));
    QVERIFY(opening);
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QVERIFY(!control.Cancelled());
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(path));
}

void TestFileDialog::cancelling()
{
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    control.setFlags(36864);
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        // A file is chosen before the dialog is turned down, so a control that looked at the
        // selection alone would not pass as cancelled.
        dialog->selectFile(m_dir.filePath("list.m3u"));
        dialog->reject();
    });
    control.ShowOpen();
    QVERIFY(control.Cancelled());
}

void TestFileDialog::saveAsksBeforeOverwritingOnlyWithItsFlag_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("2") << 2 << true;
    QTest::newRow("0") << 0 << false;
}

void TestFileDialog::saveAsksBeforeOverwritingOnlyWithItsFlag()
{
    QFETCH(int, flags);
    QFETCH(bool, confirms);
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    control.setFlags(flags);
    bool saving = false;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    // Stays empty when no message box comes up, which is how the row without confirmation is told
    // from the other.
    QString asked;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        mode = dialog->fileMode();
        // The box opens inside accept(), so its answer must be arranged before that. In the row
        // with flags 0 nothing is arranged, because no box may come.
        if (confirms) {
            whenModalShows<QMessageBox>([&](QMessageBox *box) {
                asked = box->text();
                // Yes lets the accept() that is waiting on the box go on and close the dialog.
                box->button(QMessageBox::Yes)->click();
            });
        }
        // The bare name typed below is looked up in the dialog's folder, so the folder must be set
        // first.
        dialog->setDirectory(m_dir.path());
        // An existing file: only the flag makes the dialog ask.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("list.m3u");
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowSave();
    QVERIFY(saving);
    QCOMPARE(mode, QFileDialog::AnyFile);
    QCOMPARE(!asked.isEmpty(), confirms);
    QVERIFY(!control.Cancelled());
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(m_dir.filePath("list.m3u")));
}

void TestFileDialog::multiSelectReturnsFolderAndNames()
{
    QtFileDialogControl control(nullptr);
    control.setFilter("Wav Files (*.wav)|*.wav|All Files (*.*)|*.*|");
    control.setFlags(514);
    QFileDialog::FileMode mode = QFileDialog::Directory;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        mode = dialog->fileMode();
        dialog->setDirectory(m_dir.path());
        // Several names go into the box in quotes with a space between them, the form Qt's dialog
        // itself uses for a multiple selection.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("\"a.wav\" \"b.wav\"");
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowOpen();
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    QVERIFY(!control.Cancelled());
    // The folder comes once, then the bare names, with bars between: for a folder /tmp/t the
    // result is "/tmp/t|a.wav|b.wav".
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(QDir(m_dir.path()).absolutePath()) + "|a.wav|b.wav");

    // One file picked: its full path.
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir.path());
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("b.wav");
        static_cast<QDialog *>(dialog)->accept();
    });
    // The same control is shown a second time, so this also checks that the new result replaces
    // the list of names from the first.
    control.ShowOpen();
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(m_dir.filePath("b.wav")));
}

// Accepts a name that does not exist in a dialog for opening. The warning box opens and is
// answered inside accept(), and afterwards the dialog must still be there for another try.
void TestFileDialog::aMissingFileIsTurnedAwayAndTheDialogStaysOpen()
{
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    control.setFlags(36864);
    QString warning;
    bool stayedOpen = false;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        whenModalShows<QMessageBox>([&](QMessageBox *box) {
            warning = box->text();
            box->accept();
        });
        dialog->setDirectory(m_dir.path());
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("missing.m3u");
        static_cast<QDialog *>(dialog)->accept();
        // Read between accept() and reject(): once reject() has run, the dialog is hidden either
        // way and this would say nothing.
        stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        // The dialog is still open at this point, and ShowOpen returns only when it is closed.
        dialog->reject();
    });
    control.ShowOpen();
    QVERIFY(warning.startsWith("missing.m3u"));
    QVERIFY(stayedOpen);
    QVERIFY(control.Cancelled());
}

// Each row gives the chosen type, the text typed and the name expected back. With type 1 "mix"
// becomes "mix.pls", while "mix.m3u" stays as it is although the pls type is chosen.
void TestFileDialog::aSavedNameWithoutExtensionGetsThatOfTheChosenType_data()
{
    QTest::addColumn<int>("type"); // index in the dialog's type list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("m3u, the first type") << 0 << "mix" << "mix.m3u";
    QTest::newRow("pls chosen") << 1 << "mix" << "mix.pls";
    QTest::newRow("every file: as typed") << 2 << "mix" << "mix";
    QTest::newRow("an extension of its own is kept") << 1 << "mix.m3u" << "mix.m3u";
    QTest::newRow("any dot counts as one") << 0 << "mix.old" << "mix.old";
}

void TestFileDialog::aSavedNameWithoutExtensionGetsThatOfTheChosenType()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    // The same flags make the dialog ask about an existing file in the overwriting case. No box is
    // arranged here because none of the expected names exists: the dialog returns a name and
    // creates no file.
    control.setFlags(2);
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir.path());
        // The type is selected by its full caption, so the text is taken from the dialog's own
        // list instead of being spelled out again.
        dialog->selectNameFilter(dialog->nameFilters().at(type));
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(typed);
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowSave();
    QVERIFY(!control.Cancelled());
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(m_dir.filePath(saved)));
}

// Builds the folders on the first call and finds them ready on later ones. An empty string means
// that a step failed, so callers check for it before they use the path.
QString TestFileDialog::makeLinkedFolders()
{
    QDir dir(m_dir.path());
    // Making the link a second time would fail because its name is taken, and several rows and
    // cases call this.
    if (!dir.exists("lex")) {
        if (!dir.mkpath("lex/real") || !dir.mkpath("lex/d"))
            return {};
        // The temporary folder may itself be reached through a link. Resolving that here keeps the
        // paths the cases compare free of it.
        const QString lex = QFileInfo(m_dir.filePath("lex")).canonicalFilePath();
        for (const QString &name : {lex + "/x.m3u", lex + "/d/x.m3u"}) {
            QFile file(name);
            if (!file.open(QIODevice::WriteOnly))
                return {};
        }
        // A relative target counts from the folder that holds the link, so ../real inside lex/d
        // leads to lex/real.
        if (::symlink("../real", QFile::encodeName(lex + "/d/lnk").constData()) != 0)
            return {};
    }
    return QFileInfo(m_dir.filePath("lex")).canonicalFilePath();
}

void TestFileDialog::typedPathThroughALinkAndDotDot_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("open") << 36864;
    QTest::newRow("save, asking before replacing") << 2;
}

// Following the link first, d/lnk is lex/real, its parent is lex, and the file is lex/x.m3u.
// Shortening "lnk/.." as mere text would give lex/d/x.m3u instead, which exists as well, so a
// wrong answer shows up as the wrong path and not as a missing file.
void TestFileDialog::typedPathThroughALinkAndDotDot()
{
    QFETCH(int, flags);
    const QString lex = makeLinkedFolders();
    QVERIFY(!lex.isEmpty());
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    control.setFlags(flags);
    QString asked;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        // The question about replacing comes up inside the accept() that typeName makes, so the
        // answer has to be ready before typeName is called.
        if (flags == 2) {
            whenModalShows<QMessageBox>([&](QMessageBox *box) {
                asked = box->text();
                box->button(QMessageBox::Yes)->click();
            });
        }
        dialog->setDirectory(lex + "/d");
        typeName(dialog, "lnk/../x.m3u");
    });
    if (flags == 2)
        control.ShowSave();
    else
        control.ShowOpen();
    QVERIFY(!control.Cancelled());
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(lex + "/x.m3u"));
    if (flags == 2)
        QVERIFY2(asked.contains("x.m3u"), qPrintable(asked));
}

// Accepting a folder in a dialog for files should enter it and leave the dialog open. Taken as
// text, "lnk/.." would be the folder d where the dialog already stands, so only the system's
// reading moves it to lex.
void TestFileDialog::typedFolderThroughALinkAndDotDotIsOpened()
{
    const QString lex = makeLinkedFolders();
    QVERIFY(!lex.isEmpty());
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    control.setFlags(36864);
    QString opened;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(lex + "/d");
        typeName(dialog, "lnk/..");
        // Read while the dialog is still open; the reject() after it only ends ShowOpen.
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    control.ShowOpen();
    QVERIFY(control.Cancelled());
    QCOMPARE(opened, lex);
}

void TestFileDialog::folderDialogStartsWhereAskedAndReturnsTheFolder()
{
    QVERIFY(QDir(m_dir.path()).mkpath("start/inner"));
    const QString start = m_dir.filePath("start");
    QtFileDialogControl control(nullptr);
    QString startedIn;
    bool foldersOnly = false;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        // Must be read before setDirectory moves the dialog on, or the start folder would be lost.
        startedIn = dialog->directory().absolutePath();
        foldersOnly = dialog->fileMode() == QFileDialog::Directory;
        dialog->setDirectory(start + "/inner");
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowFolder(start);
    QCOMPARE(startedIn, start);
    QVERIFY(foldersOnly);
    QVERIFY(!control.Cancelled());
    // The result is the folder the dialog stood in when accepted, not the one it was started with.
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(start + "/inner"));
}

// Supplies main() with a QApplication and runs the private slots in order. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFileDialog)
#include "test_file_dialog.moc"
