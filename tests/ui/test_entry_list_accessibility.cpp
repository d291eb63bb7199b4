#include "document/EntryList.h"
#include "support/FakeServices.h"
#include "ui/EntryListView.h"
#include "ui/FolderSearchDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QBitArray>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each entry's text and states as the list describes them: "[x]" for a
// selected entry, "*" after the focused one.
QStringList described(QAccessibleInterface *list)
{
    QStringList rows;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *entry = list->child(i);
        if (!entry)
            return {QStringLiteral("no child %1").arg(i)};
        const QAccessible::State state = entry->state();
        QString row = state.selected ? "[" + entry->text(QAccessible::Name) + "]" : entry->text(QAccessible::Name);
        if (state.focused)
            row += "*";
        rows << row;
    }
    return rows;
}

} // namespace

// What assistive technology learns of the entry list through Qt's
// accessibility interfaces: each entry's text, whether it is selected
// (marked) and whether it has the focus; and the search dialog's boxes with
// the labels that name them.
class TestEntryListAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entriesTellTheirMarksAndFocus();
    void theStatesFollowTheList();
    void titledEntriesAreHeardWithTitleAndLength();
    void missingEntriesAreMarkedAndTold();
    void thePlayingEntryIsSaid();
    void searchDialogBoxesAreNamedByTheirLabels_data();
    void searchDialogBoxesAreNamedByTheirLabels();

private:
    EntryList *m_list = nullptr;
    EntryListView *m_view = nullptr;
};

void TestEntryListAccessibility::init()
{
    m_list = new EntryList;
    for (const char *name : {"one.mp3", "two.mp3", "three.mp3", "four.mp3"})
        m_list->append(QString::fromLatin1(name));
    m_view = new EntryListView;
    m_view->setEntryList(m_list);
    m_view->resize(300, 200);
    m_view->show();
    m_view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view));
    m_view->setFocus();
    QVERIFY(m_view->hasFocus());
}

void TestEntryListAccessibility::cleanup()
{
    delete m_view;
    delete m_list;
}

void TestEntryListAccessibility::entriesTellTheirMarksAndFocus()
{
    m_list->setMarked(1, true);
    m_list->setMarked(3, true);
    m_list->setCurrent(2);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QVERIFY(list->state().multiSelectable);
    QCOMPARE(list->childCount(), 4);
    QCOMPARE(described(list), (QStringList{"one.mp3", "[two.mp3]", "three.mp3*", "[four.mp3]"}));
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *entry = list->child(i);
        QCOMPARE(entry->role(), QAccessible::ListItem);
        QVERIFY(entry->state().selectable);
        QCOMPARE(entry->parent(), list);
        QCOMPARE(list->indexOfChild(entry), i);
        // Where the entry is drawn.
        const QRect drawn = m_view->visualRect(m_list->index(i));
        QCOMPARE(entry->rect(), QRect(m_view->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
        QCOMPARE(list->childAt(entry->rect().center().x(), entry->rect().center().y()), entry);
    }
    QCOMPARE(list->focusChild(), list->child(2));

    // Focus is the list's keyboard focus: elsewhere, no entry has it.
    m_view->clearFocus();
    QCOMPARE(described(list), (QStringList{"one.mp3", "[two.mp3]", "three.mp3", "[four.mp3]"}));
}

void TestEntryListAccessibility::theStatesFollowTheList()
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
    QCOMPARE(described(list), (QStringList{"one.mp3", "two.mp3", "three.mp3", "four.mp3"}));

    // A click marks only that entry and gives it the focus.
    const QRect second = m_view->visualRect(m_list->index(1));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(described(list), (QStringList{"one.mp3", "[two.mp3]*", "three.mp3", "four.mp3"}));
    QTest::keyClick(m_view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(described(list), (QStringList{"one.mp3", "[two.mp3]", "[three.mp3]*", "four.mp3"}));

    // Rows that go: the rows told before describe what stands there now.
    m_list->removeAt(0);
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(described(list), (QStringList{"[two.mp3]", "[three.mp3]*", "four.mp3"}));
    // The whole list replaced.
    EntryStore fresh;
    m_list->replaceAll(std::move(fresh));
    QCOMPARE(list->childCount(), 0);
    QCOMPARE(list->child(0), nullptr);
    m_list->append(QStringLiteral("five.mp3"));
    QCOMPARE(described(list), QStringList{"five.mp3"});
}

void TestEntryListAccessibility::titledEntriesAreHeardWithTitleAndLength()
{
    EntryStore entries;
    EntryStoreSink sink(entries);
    sink.appendListLine(QStringLiteral("#EXTM3U"));
    sink.appendInfoLine(QStringLiteral("#EXTINF:75,Artist - Song"), 11, 75000);
    sink.appendEntry(QStringLiteral("/m/a.mp3"));
    sink.appendInfoLine(QStringLiteral("#EXTINF:-1,Radio"), 11, kUnknownLength);
    sink.appendEntry(QStringLiteral("http://r/s"));
    sink.appendEntry(QStringLiteral("/m/b.mp3"));
    sink.endOfEntries();
    m_list->replaceAll(std::move(entries));
    m_list->setMarked(0, true);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
    QCOMPARE(described(list), (QStringList{"[Artist - Song, 1:15, /m/a.mp3]", "Radio, http://r/s", "/m/b.mp3"}));
}

void TestEntryListAccessibility::searchDialogBoxesAreNamedByTheirLabels_data()
{
    // Item views are read by a name of their own; the other boxes point to
    // their label (on Linux a combo box's name is its text).
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name"); // empty: read through the label
    QTest::newRow("folder text") << "txtDirectory" << "Directory Chosen :" << "";
    QTest::newRow("folders") << "dirDirectory" << "Choose Directory :" << "Choose Directory";
    QTest::newRow("drives") << "drvDrives" << "Choose Drive :" << "";
    QTest::newRow("pattern") << "cboExtensions" << "Choose Extension :" << "";
}

void TestEntryListAccessibility::searchDialogBoxesAreNamedByTheirLabels()
{
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(QString, name);
    FolderSearchDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *widget = dialog.findChild<QWidget *>(box);
    QVERIFY(widget);

    // The label says which box it names ...
    QLabel *labelWidget = nullptr;
    for (QLabel *candidate : dialog.findChildren<QLabel *>()) {
        if (candidate->text() == label)
            labelWidget = candidate;
    }
    QVERIFY(labelWidget);
    QCOMPARE(labelWidget->buddy(), widget);
    // ... and the box is read out by it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    if (!name.isEmpty()) {
        QCOMPARE(accessible->text(QAccessible::Name), name);
    } else {
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.at(0).first->object(), labelWidget);
        QCOMPARE(labels.at(0).first->text(QAccessible::Name), label);
    }
}

void TestEntryListAccessibility::missingEntriesAreMarkedAndTold()
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
    // The rows as drawn before any entry is found missing.
    auto drawnRow = [this](int row) {
        const QImage shot = m_view->viewport()->grab().toImage();
        return shot.copy(m_view->visualRect(m_list->index(row)));
    };
    m_list->setMarked(2, true);
    const QImage presentLook = drawnRow(1);
    const QImage markedLook = drawnRow(2);

    QBitArray found(3);
    found.setBit(1);
    found.setBit(2);
    m_list->setMissing(0, found);
    QCOMPARE(described(list), (QStringList{"one.mp3", "two.mp3, missing", "[three.mp3, missing]", "four.mp3"}));
    // Drawn otherwise than when present, marked or not.
    QVERIFY(drawnRow(1) != presentLook);
    QVERIFY(drawnRow(2) != markedLook);

    // Found again: as before.
    m_list->setMissing(1, QBitArray(1));
    QCOMPARE(described(list), (QStringList{"one.mp3", "two.mp3", "[three.mp3, missing]", "four.mp3"}));
    QCOMPARE(drawnRow(1), presentLook);
}

void TestEntryListAccessibility::thePlayingEntryIsSaid()
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
    m_list->setMarked(1, true);
    m_list->setPlayRow(2);
    auto descriptions = [&] {
        QStringList out;
        for (int i = 0; i < list->childCount(); ++i)
            out << list->child(i)->text(QAccessible::Description);
        return out;
    };
    QCOMPARE(descriptions(), (QStringList{"", "", "Playing", ""}));
    // Playing is not selected, and the selection stays the user's.
    QCOMPARE(described(list), (QStringList{"one.mp3", "[two.mp3]", "three.mp3", "four.mp3"}));
    m_list->setPlayRow(0);
    QCOMPARE(descriptions(), (QStringList{"Playing", "", "", ""}));
    // The playing entry removed: no entry plays any more.
    m_list->removeAt(0);
    QCOMPARE(descriptions(), (QStringList{"", "", ""}));
}

QTEST_MAIN(TestEntryListAccessibility)
#include "test_entry_list_accessibility.moc"
