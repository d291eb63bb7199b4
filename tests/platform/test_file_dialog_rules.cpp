/*
 * Checks the plain functions that turn a file dialog's flag bits, filter text and chosen paths
 * into values, without opening a dialog. Each method ending in _data fills a table, and Qt Test
 * runs the method of the same name once for every row. Cells are fetched by column name and type,
 * so a column renamed or retyped in one of the two must change in the other as well. The rows
 * share no state, so their order does not matter.
 */
#include "platform/FileDialogRules.h"

#include <QDir>
#include <QTest>

// The test tables keep their cells as meta types, so the enums used as columns are declared to Qt
// here. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FileChoice)
Q_DECLARE_METATYPE(ChosenFileProblem)

namespace {

// Descriptions and patterns alternate, split by bars, with a bar after the last pattern too. The
// second description has no blank before its parenthesis, and the expected results keep it that
// way.
const QString kPlaylistFilter =
    QStringLiteral("Play List Files (*.m3u)|*.m3u|Play List Files(*.pls)|*.pls|All Files (*.*)|*.*|");

} // namespace

// The file dialog's rules, apart from the QFileDialog they build.
class TestFileDialogRules : public QObject {
    Q_OBJECT

private slots:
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
};

void TestFileDialogRules::flags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("mustExist");
    QTest::addColumn<bool>("noReadOnly");
    QTest::addColumn<bool>("overwritePrompt");
    QTest::addColumn<bool>("multiSelect");
    QTest::addColumn<FileChoice>("choice");
    // 36864 is 0x8000 + 0x1000, and the row expects exactly two options from it: the file must
    // exist and must not be read-only.
    QTest::newRow("open playlist 36864") << 36864 << false << true << true << false << false << FileChoice::ExistingFile;
    QTest::newRow("save 2") << 2 << true << false << false << true << false << FileChoice::AnyFile;
    // 514 is 512 + 2, so both the prompt and multi-select come out true. Only multi-select shapes
    // the choice here, as the dialog is not saving.
    QTest::newRow("add media 514") << 514 << false << false << false << true << true << FileChoice::ExistingFiles;
    QTest::newRow("open, no flags") << 0 << false << false << false << false << false << FileChoice::AnyFile;
    // The option itself is still reported as set; it is the choice that disregards it, since
    // saving takes one name.
    QTest::newRow("save ignores multi-select") << 512 << true << false << false << false << true << FileChoice::AnyFile;
    QTest::newRow("other bits ignored") << (0x1 | 0x4 | 0x800) << false << false << false << false << false
                                        << FileChoice::AnyFile;
}

void TestFileDialogRules::flags()
{
    QFETCH(int, flags);
    QFETCH(bool, saving);
    const FileDialogOptions options = fileDialogOptions(flags);
    // QTEST compares with the named column of the current row, which is why the expected columns
    // are not fetched above.
    QTEST(options.fileMustExist, "mustExist");
    QTEST(options.noReadOnly, "noReadOnly");
    QTEST(options.overwritePrompt, "overwritePrompt");
    QTEST(options.multiSelect, "multiSelect");
    QTEST(fileChoice(options, saving), "choice");
}

void TestFileDialogRules::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    // A description that already shows its pattern does not get it a second time. "*.*" turns into
    // "*", because in a Qt name filter "*.*" would ask for a dot in the name.
    QTest::newRow("playlist") << kPlaylistFilter
                              << QStringList{"Play List Files (*.m3u)", "Play List Files(*.pls)", "All Files (*)"};
    // Semicolons between patterns become blanks, the separator Qt expects inside the parentheses.
    QTest::newRow("every playlist first") << "Playlists|*.m3u;*.m3u8;*.pls|" + kPlaylistFilter
                                          << QStringList{"Playlists (*.m3u *.m3u8 *.pls)", "Play List Files (*.m3u)",
                                                         "Play List Files(*.pls)", "All Files (*)"};
    QTest::newRow("media, first pieces") << "Avi Files(*.avi)|*.avi|Dat Files (*.dat)|*.dat|"
                                         << QStringList{"Avi Files(*.avi)", "Dat Files (*.dat)"};
    QTest::newRow("description without its pattern") << "Music|*.mp3; *.wav|"
                                                       << QStringList{"Music (*.mp3 *.wav)"};
    QTest::newRow("piece without its pattern left out") << "Text|*.txt|Orphan" << QStringList{"Text (*.txt)"};
    // The text splits into "Nothing", "", "Text" and "*.txt". The empty piece has to count while
    // pairing, or "Nothing" would take "Text" as its pattern.
    QTest::newRow("empty pattern left out") << "Nothing||Text|*.txt|" << QStringList{"Text (*.txt)"};
    QTest::newRow("empty filter") << "" << QStringList{};
}

void TestFileDialogRules::nameFilters()
{
    QFETCH(QString, filter);
    QTEST(fileDialogNameFilters(filter), "nameFilters");
}

void TestFileDialogRules::result_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("fileName");
    // Chosen paths come with forward slashes, while the result uses the platform's separators, so
    // the expected text is converted as well.
    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
    QTest::newRow("one file: its full path") << QStringList{"/music/a b.mp3"} << native("/music/a b.mp3");
    QTest::newRow("three files: folder and names")
        << QStringList{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"} << native("/music") + "|a.mp3|b.mp3|c.mp3";
    QTest::newRow("in the root") << QStringList{"/a.mp3", "/b.mp3"} << native("/") + "|a.mp3|b.mp3";
    // The shared folder is /music, so each name keeps the part of its path below it: x/a.mp3 and
    // y/b.mp3.
    QTest::newRow("from two folders: the folder they share")
        << QStringList{"/music/x/a.mp3", "/music/y/b.mp3"} << native("/music") + "|" + native("x/a.mp3") + "|"
                                                                + native("y/b.mp3");
    QTest::newRow("nothing chosen") << QStringList{} << QString();
}

void TestFileDialogRules::result()
{
    QFETCH(QStringList, chosen);
    QTEST(fileDialogResult(chosen), "fileName");
}

void TestFileDialogRules::chosenFileProblem_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<ChosenFileProblem>("problem");
    QTest::newRow("open: writable file") << 36864 << true << true << true << ChosenFileProblem::None;
    // The file is not writable either, so this row also fixes the order of the answers: Missing
    // comes before ReadOnly.
    QTest::newRow("open: missing") << 36864 << false << false << true << ChosenFileProblem::Missing;
    QTest::newRow("open: read-only file") << 36864 << true << false << true << ChosenFileProblem::ReadOnly;
    // The file alone could be written; the folder is enough to make the answer ReadOnly.
    QTest::newRow("open: write-protected folder") << 36864 << true << true << false << ChosenFileProblem::ReadOnly;
    QTest::newRow("save: new name") << 2 << false << false << true << ChosenFileProblem::None;
    QTest::newRow("save: read-only file, not asked about") << 2 << true << false << false
                                                            << ChosenFileProblem::None;
    QTest::newRow("add: anything the dialog lists") << 514 << true << false << false << ChosenFileProblem::None;
}

void TestFileDialogRules::chosenFileProblem()
{
    QFETCH(int, flags);
    ChosenFileFacts facts;
    QFETCH(bool, exists);
    QFETCH(bool, writable);
    QFETCH(bool, folderWritable);
    facts.exists = exists;
    facts.writable = writable;
    facts.folderWritable = folderWritable;
    // The leading :: reaches the free function. Without it the name would find this test method,
    // which takes no arguments.
    QTEST(::chosenFileProblem(facts, fileDialogOptions(flags)), "problem");
}

void TestFileDialogRules::defaultSuffix_data()
{
    QTest::addColumn<QString>("nameFilter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("one type") << "Play List Files (*.m3u)" << "m3u";
    QTest::newRow("no blank before the parenthesis") << "Play List Files(*.pls)" << "pls";
    QTest::newRow("several types: the first") << "Playlists (*.m3u *.m3u8 *.pls)" << "m3u";
    QTest::newRow("every file") << "All Files (*)" << "";
    // "*.m?u" names no single extension, so the search goes on to "*.pls".
    QTest::newRow("a wildcard in the extension is passed over") << "Odd (*.m?u *.pls)" << "pls";
    // The patterns are in the last pair of parentheses; reading the first pair would find "old"
    // and no extension.
    QTest::newRow("parentheses in the description") << "Lists (old) (*.lst)" << "lst";
    QTest::newRow("no patterns") << "Anything" << "";
}

void TestFileDialogRules::defaultSuffix()
{
    QFETCH(QString, nameFilter);
    QTEST(defaultSuffixOf(nameFilter), "suffix");
}

QTEST_GUILESS_MAIN(TestFileDialogRules)
#include "test_file_dialog_rules.moc"
