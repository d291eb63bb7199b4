/*
 * The tests fall into two groups. Data-driven slots feed flags, filter text, chosen paths and file
 * facts to the dialog rules and compare what comes back with a table. The others set a filter and
 * flags on a QtFileDialogControl, register a handler with whenModalShows, call ShowOpen or
 * ShowSave, and then read Cancelled and FileName. The handler has to be registered before the show
 * call, because it works the real QFileDialog while that call is running, and it must end by
 * accepting or rejecting the dialog. The files and links the dialogs work on lie in one temporary
 * folder that the slots share.
 */
#include "platform/FileDialogRules.h"
#include "platform/QtFileDialogControl.h"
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

// QTest keeps the cells of its data tables as QVariants, so an enum used as a column type must be
// known to the metatype system. The macro specializes a Qt template and therefore stands outside
// any namespace.
Q_DECLARE_METATYPE(FileChoice)
Q_DECLARE_METATYPE(ChosenFileProblem)

namespace {

// Descriptions and patterns alternate, separated by bars, with a bar at the end. The order of the
// three types matters: the tests of added extensions choose them by index, 0 for m3u, 1 for pls
// and 2 for every file.
const QString kPlaylistFilter =
    QStringLiteral("Play List Files (*.m3u)|*.m3u|Play List Files(*.pls)|*.pls|All Files (*.*)|*.*|");

// Types text into the dialog's file name box, key by key as the user does
// (the dialog reads the box differently while it has the focus), and
// accepts it. Not by Enter: the box's completer may have opened its list
// meanwhile, and would take the key.
void typeName(QFileDialog *dialog, const QString &text)
{
    // This is the object name Qt gives the box in its own widget dialog. A native platform dialog
    // has no such child, so these tests depend on the Qt one being shown.
    auto *nameEdit = dialog->findChild<QLineEdit *>("fileNameEdit");
    // A widget gets the keyboard focus only in an active window, so activation is waited for
    // before the focus is asked for.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    nameEdit->setFocus();
    QTRY_VERIFY(nameEdit->hasFocus());
    nameEdit->clear();
    QTest::keyClicks(nameEdit, text);
    // A lost key or a completion that changed the text shows up here, not later as a puzzling
    // path.
    QCOMPARE(nameEdit->text(), text);
    // QFileDialog declares accept() protected while QDialog has it public. The call is virtual, so
    // through the base class it still runs the file dialog's own checks.
    static_cast<QDialog *>(dialog)->accept();
}

} // namespace

// The file dialog's rules, then the real QFileDialog it builds.
class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // QTest calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name once for each row.
    void flags_data();
    void flags();
    void nameFilters_data();
    void nameFilters();
    void result_data();
    void result();
    void chosenFileProblem_data();
    void chosenFileProblem();
    void defaultSuffix_data();
    void defaultSuffix();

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

private:
    // m_dir/lex with real/, d/, x.m3u, and in d a link lnk to ../real and a
    // decoy x.m3u: the system takes d/lnk/../x.m3u for lex/x.m3u. Returns
    // lex as the system names it.
    QString makeLinkedFolders();

    // It lives as long as the test object and is removed with its contents afterwards, so what one
    // slot or row creates is still there for the next.
    QTemporaryDir m_dir;
};

void TestFileDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The dialog tests pick these files by name: list.m3u for opening, cancelling and overwriting,
    // the two wav files for multiple selection. They stay empty, since only their names and
    // presence matter.
    for (const char *name : {"list.m3u", "a.wav", "b.wav"}) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Flags are sums of bits. The rows for 2 and 512 show those bits alone, bringing overwritePrompt
// and multiSelect; 514 is 512 + 2 and brings both. The choice follows from the options and from
// saving: a save gives AnyFile even with multi-select, while opening gives ExistingFiles for
// multi-select, ExistingFile for mustExist and AnyFile for neither.
void TestFileDialog::flags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("mustExist");
    QTest::addColumn<bool>("noReadOnly");
    QTest::addColumn<bool>("overwritePrompt");
    QTest::addColumn<bool>("multiSelect");
    QTest::addColumn<FileChoice>("choice");
    QTest::newRow("open playlist 36864") << 36864 << false << true << true << false << false << FileChoice::ExistingFile;
    QTest::newRow("save 2") << 2 << true << false << false << true << false << FileChoice::AnyFile;
    QTest::newRow("add media 514") << 514 << false << false << false << true << true << FileChoice::ExistingFiles;
    QTest::newRow("open, no flags") << 0 << false << false << false << false << false << FileChoice::AnyFile;
    QTest::newRow("save ignores multi-select") << 512 << true << false << false << false << true << FileChoice::AnyFile;
    QTest::newRow("other bits ignored") << (0x1 | 0x4 | 0x800) << false << false << false << false << false
                                        << FileChoice::AnyFile;
}

// Two rules are chained here: the number becomes options, and the options together with the saving
// state become the file choice. A wrong option can therefore show up as a wrong choice too.
void TestFileDialog::flags()
{
    QFETCH(int, flags);
    QFETCH(bool, saving);
    const FileDialogOptions options = fileDialogOptions(flags);
    QTEST(options.fileMustExist, "mustExist");
    QTEST(options.noReadOnly, "noReadOnly");
    QTEST(options.overwritePrompt, "overwritePrompt");
    QTEST(options.multiSelect, "multiSelect");
    QTEST(fileChoice(options, saving), "choice");
}

void TestFileDialog::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("playlist") << kPlaylistFilter
                              << QStringList{"Play List Files (*.m3u)", "Play List Files(*.pls)", "All Files (*)"};
    // Semicolons between patterns become blanks, and the description gains the patterns in
    // parentheses because it does not hold them itself. The m3u and pls descriptions already do
    // and stay as they are, while *.* turns into * so that names without a dot match too.
    QTest::newRow("every playlist first") << "Playlists|*.m3u;*.m3u8;*.pls|" + kPlaylistFilter
                                          << QStringList{"Playlists (*.m3u *.m3u8 *.pls)", "Play List Files (*.m3u)",
                                                         "Play List Files(*.pls)", "All Files (*)"};
    QTest::newRow("media, first pieces") << "Avi Files(*.avi)|*.avi|Dat Files (*.dat)|*.dat|"
                                         << QStringList{"Avi Files(*.avi)", "Dat Files (*.dat)"};
    QTest::newRow("description without its pattern") << "Music|*.mp3; *.wav|"
                                                       << QStringList{"Music (*.mp3 *.wav)"};
    QTest::newRow("piece without its pattern left out") << "Text|*.txt|Orphan" << QStringList{"Text (*.txt)"};
    // The empty piece still counts as a pattern. If it were dropped while splitting, "Nothing"
    // would be paired with "Text" and each later pair would be shifted by one.
    QTest::newRow("empty pattern left out") << "Nothing||Text|*.txt|" << QStringList{"Text (*.txt)"};
    QTest::newRow("empty filter") << "" << QStringList{};
}

void TestFileDialog::nameFilters()
{
    QFETCH(QString, filter);
    QTEST(fileDialogNameFilters(filter), "nameFilters");
}

void TestFileDialog::result_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("fileName");
    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
    QTest::newRow("one file: its full path") << QStringList{"/music/a b.mp3"} << native("/music/a b.mp3");
    QTest::newRow("three files: folder and names")
        << QStringList{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"} << native("/music") + "|a.mp3|b.mp3|c.mp3";
    QTest::newRow("in the root") << QStringList{"/a.mp3", "/b.mp3"} << native("/") + "|a.mp3|b.mp3";
    // The folder is the deepest one common to all the files, and the names are relative to it:
    // /music/x/a.mp3 and /music/y/b.mp3 give /music, then x/a.mp3 and y/b.mp3.
    QTest::newRow("from two folders: the folder they share")
        << QStringList{"/music/x/a.mp3", "/music/y/b.mp3"} << native("/music") + "|" + native("x/a.mp3") + "|"
                                                                + native("y/b.mp3");
    QTest::newRow("nothing chosen") << QStringList{} << QString();
}

void TestFileDialog::result()
{
    QFETCH(QStringList, chosen);
    QTEST(fileDialogResult(chosen), "fileName");
}

// Existence is decided before writability: the missing file is also not writable, yet the answer
// is Missing. With 36864 a write-protected folder counts as ReadOnly even if the file itself can
// be written. Flags 2 and 514 ask for neither check, so the same facts give None.
void TestFileDialog::chosenFileProblem_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<ChosenFileProblem>("problem");
    QTest::newRow("open: writable file") << 36864 << true << true << true << ChosenFileProblem::None;
    QTest::newRow("open: missing") << 36864 << false << false << true << ChosenFileProblem::Missing;
    QTest::newRow("open: read-only file") << 36864 << true << false << true << ChosenFileProblem::ReadOnly;
    QTest::newRow("open: write-protected folder") << 36864 << true << true << false << ChosenFileProblem::ReadOnly;
    QTest::newRow("save: new name") << 2 << false << false << true << ChosenFileProblem::None;
    QTest::newRow("save: read-only file, not asked about") << 2 << true << false << false
                                                            << ChosenFileProblem::None;
    QTest::newRow("add: anything the dialog lists") << 514 << true << false << false << ChosenFileProblem::None;
}

void TestFileDialog::chosenFileProblem()
{
    QFETCH(int, flags);
    ChosenFileFacts facts;
    QFETCH(bool, exists);
    QFETCH(bool, writable);
    QFETCH(bool, folderWritable);
    facts.exists = exists;
    facts.writable = writable;
    facts.folderWritable = folderWritable;
    // The leading :: is needed because inside the class this slot's own name hides the free
    // function. The facts are filled in by hand, so no file on disk takes part.
    QTEST(::chosenFileProblem(facts, fileDialogOptions(flags)), "problem");
}

// The suffix comes from the first pattern in the last parentheses whose extension is plain text.
// "Odd (*.m?u *.pls)" skips m?u and gives pls; "Lists (old) (*.lst)" gives lst; a bare * or a
// filter without parentheses gives an empty suffix.
void TestFileDialog::defaultSuffix_data()
{
    QTest::addColumn<QString>("nameFilter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("one type") << "Play List Files (*.m3u)" << "m3u";
    QTest::newRow("no blank before the parenthesis") << "Play List Files(*.pls)" << "pls";
    QTest::newRow("several types: the first") << "Playlists (*.m3u *.m3u8 *.pls)" << "m3u";
    QTest::newRow("every file") << "All Files (*)" << "";
    QTest::newRow("a wildcard in the extension is passed over") << "Odd (*.m?u *.pls)" << "pls";
    QTest::newRow("parentheses in the description") << "Lists (old) (*.lst)" << "lst";
    QTest::newRow("no patterns") << "Anything" << "";
}

void TestFileDialog::defaultSuffix()
{
    QFETCH(QString, nameFilter);
    QTEST(defaultSuffixOf(nameFilter), "suffix");
}

void TestFileDialog::openOffersThePlaylistTypesAndReturnsThePath()
{
    QtFileDialogControl control(nullptr);
    control.setFilter(kPlaylistFilter);
    control.setFlags(36864);
    const QString path = m_dir.filePath("list.m3u");
    QStringList seenFilters;
    // These start at values the test does not expect, so the checks below fail if the handler
    // never runs.
    bool opening = false;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        seenFilters = dialog->nameFilters();
        opening = dialog->acceptMode() == QFileDialog::AcceptOpen;
        mode = dialog->fileMode();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowOpen();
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
        // A file is selected first, so that Cancelled can only come from the rejection and not
        // from an empty choice.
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
    QString asked;
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        mode = dialog->fileMode();
        if (confirms) {
            // The question box runs inside the dialog's accept(), which returns only once it is
            // answered. Its handler must therefore be in place before accept() is called below.
            whenModalShows<QMessageBox>([&](QMessageBox *box) {
                asked = box->text();
                box->button(QMessageBox::Yes)->click();
            });
        }
        dialog->setDirectory(m_dir.path());
        // An existing file: only the flag makes the dialog ask.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("list.m3u");
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowSave();
    QVERIFY(saving);
    QCOMPARE(mode, QFileDialog::AnyFile);
    // This checks both directions: flag 2 must have asked, and flag 0 must have replaced the name
    // silently, leaving the text empty.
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
        // QFileDialog reads several names from its box when each is put in double quotes.
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("\"a.wav\" \"b.wav\"");
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowOpen();
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    QVERIFY(!control.Cancelled());
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(QDir(m_dir.path()).absolutePath()) + "|a.wav|b.wav");

    // One file picked: its full path.
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir.path());
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText("b.wav");
        static_cast<QDialog *>(dialog)->accept();
    });
    // The same control is shown a second time, so its earlier folder-and-names result must be
    // replaced by the new path.
    control.ShowOpen();
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(m_dir.filePath("b.wav")));
}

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
        // accept() has returned by now. A refused name leaves the dialog visible and its result
        // not Accepted, which is what tells a refusal from a normal close.
        stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        // The dialog is still open after the refusal, so it has to be closed here for ShowOpen to
        // return.
        dialog->reject();
    });
    control.ShowOpen();
    QVERIFY(warning.startsWith("missing.m3u"));
    QVERIFY(stayedOpen);
    QVERIFY(control.Cancelled());
}

// The added extension is that of the chosen type, so "mix" becomes mix.m3u or mix.pls, and stays
// "mix" under the type for every file. A name with a dot is left alone, even if its extension
// belongs to another type.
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
    control.setFlags(2);
    whenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir.path());
        // The dialog selects a type by its text, so the index is looked up in its own list. No
        // question box is expected in these rows, as none of the saved names is among the files
        // set up at the start.
        dialog->selectNameFilter(dialog->nameFilters().at(type));
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(typed);
        static_cast<QDialog *>(dialog)->accept();
    });
    control.ShowSave();
    QVERIFY(!control.Cancelled());
    QCOMPARE(control.FileName(), QDir::toNativeSeparators(m_dir.filePath(saved)));
}

// The folders are built on the first call and reused by later rows and slots. An empty string
// means that a step failed, which callers check before using the path.
QString TestFileDialog::makeLinkedFolders()
{
    QDir dir(m_dir.path());
    if (!dir.exists("lex")) {
        if (!dir.mkpath("lex/real") || !dir.mkpath("lex/d"))
            return {};
        // The canonical path exists only once the folder does, so it is taken after mkpath. It
        // also resolves links in the temporary folder's own path, which would otherwise upset the
        // comparisons.
        const QString lex = QFileInfo(m_dir.filePath("lex")).canonicalFilePath();
        for (const QString &name : {lex + "/x.m3u", lex + "/d/x.m3u"}) {
            QFile file(name);
            if (!file.open(QIODevice::WriteOnly))
                return {};
        }
        // A relative link target counts from the folder holding the link, so ../real seen from
        // lex/d is lex/real.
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

// From lex/d, cutting "lnk/.." out of the typed text would lead to the decoy lex/d/x.m3u.
// Following the link first goes to lex/real and then up to lex, giving lex/x.m3u. Both files
// exist, so a wrong reading would be accepted without complaint and only the path comparison
// reveals it.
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

// Accepting a folder's name moves the dialog into that folder and leaves it open. Read as mere
// text, "lnk/.." would mean lex/d, where the dialog already is; arriving in lex shows that the
// link was followed.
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
        // The folder is read while the dialog is still open, before the rejection that lets
        // ShowOpen return.
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    control.ShowOpen();
    QVERIFY(control.Cancelled());
    QCOMPARE(opened, lex);
}

// This main creates a QApplication, which the real dialogs and message boxes need.
QTEST_MAIN(TestFileDialog)
#include "test_file_dialog.moc"
