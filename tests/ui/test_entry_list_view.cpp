#include "document/EntryList.h"
#include "support/EntryListMarks.h"
#include "ui/EntryListView.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

// The list box rules of extended multi-selection, driven through real mouse
// and key events on the view.
class TestEntryListView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickSelectsOnlyThatEntry();
    void ctrlClickTogglesAndShiftClickSelectsFromAnchor();
    void arrowKeys_data();
    void arrowKeys();
    void spaceMarksTheFocusedEntry();
    void doubleClickIsReported();
    void enterAndEscapeAreLeftToTheWindow();
    void marksSetByCommandsAreDrawnFromTheList();
    void thePlayingMarkIsNotTheSelection_data();
    void thePlayingMarkIsNotTheSelection();
    void pressOnAMarkedEntryClicksOnReleaseUnlessItDrags();

private:
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    EntryList *m_list = nullptr;
    EntryListView *m_view = nullptr;
};

void TestEntryListView::init()
{
    m_list = new EntryList;
    for (int i = 0; i < 8; ++i)
        m_list->append(QStringLiteral("entry %1").arg(i));
    m_view = new EntryListView;
    m_view->setEntryList(m_list);
    m_view->resize(300, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->setFocus();
}

void TestEntryListView::cleanup()
{
    delete m_view;
    delete m_list;
}

void TestEntryListView::click(int row, Qt::KeyboardModifiers modifiers)
{
    const QRect rect = m_view->visualRect(m_list->index(row));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void TestEntryListView::clickSelectsOnlyThatEntry()
{
    m_list->setMarked(0, true);
    m_list->setMarked(5, true);
    click(2);
    QCOMPARE(marksOf(*m_list), QString("..x....."));
    QCOMPARE(m_list->current(), 2);
    click(6);
    QCOMPARE(marksOf(*m_list), QString("......x."));
    QCOMPARE(m_list->current(), 6);
}

void TestEntryListView::ctrlClickTogglesAndShiftClickSelectsFromAnchor()
{
    click(1);
    click(3, Qt::ControlModifier);
    QCOMPARE(marksOf(*m_list), QString(".x.x...."));
    click(1, Qt::ControlModifier);
    QCOMPARE(marksOf(*m_list), QString("...x...."));
    // The anchor is the entry last clicked without Shift (1).
    click(4, Qt::ShiftModifier);
    QCOMPARE(marksOf(*m_list), QString(".xxxx..."));
    QCOMPARE(m_list->current(), 4);
    click(0, Qt::ShiftModifier);
    QCOMPARE(marksOf(*m_list), QString("xx......"));
    // Ctrl+Shift adds the range to what is marked.
    click(6);
    click(7, Qt::ControlModifier);
    click(5, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(marksOf(*m_list), QString(".....xxx"));
}

void TestEntryListView::arrowKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("currentAfter");
    QTest::newRow("down") << 2 << int(Qt::Key_Down) << int(Qt::NoModifier) << 1 << "...x...." << 3;
    QTest::newRow("up stops at the top") << 1 << int(Qt::Key_Up) << int(Qt::NoModifier) << 3 << "x......." << 0;
    QTest::newRow("shift down extends") << 2 << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 2 << "..xxx..." << 4;
    QTest::newRow("shift up extends") << 4 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 2 << "..xxx..." << 2;
    QTest::newRow("ctrl moves the focus only") << 2 << int(Qt::Key_Down) << int(Qt::ControlModifier) << 3
                                               << "..x....." << 5;
    QTest::newRow("end") << 2 << int(Qt::Key_End) << int(Qt::NoModifier) << 1 << ".......x" << 7;
    QTest::newRow("shift home") << 2 << int(Qt::Key_Home) << int(Qt::ShiftModifier) << 1 << "xxx....." << 0;
}

void TestEntryListView::arrowKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QString, after);
    QFETCH(int, currentAfter);
    click(start);
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(m_view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(marksOf(*m_list), after);
    QCOMPARE(m_list->current(), currentAfter);
}

void TestEntryListView::spaceMarksTheFocusedEntry()
{
    click(1);
    QTest::keyClick(m_view, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(m_view, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(m_view, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(marksOf(*m_list), QString(".x.x...."));
    QTest::keyClick(m_view, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(marksOf(*m_list), QString(".x......"));
}

void TestEntryListView::doubleClickIsReported()
{
    QSignalSpy spy(m_view, &EntryListView::entryListDoubleClicked);
    const QPoint point = m_view->visualRect(m_list->index(3)).center();
    // A real double-click is a click followed by the double-click event.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_list->current(), 3);
}

void TestEntryListView::enterAndEscapeAreLeftToTheWindow()
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &press);
        QVERIFY2(!press.isAccepted(), qPrintable(QString::number(key)));
    }
}

void TestEntryListView::marksSetByCommandsAreDrawnFromTheList()
{
    // The view keeps no marks of its own: a change in the list is what it
    // shows, and the view's own selection model stays empty.
    m_list->setMarked(4, true);
    m_list->setCurrent(4);
    QCOMPARE(m_view->currentIndex().row(), 4);
    QVERIFY(m_view->selectionModel()->selectedIndexes().isEmpty());
    m_list->clear();
    QCOMPARE(m_list->current(), -1);
    QVERIFY(!m_view->currentIndex().isValid());
}

void TestEntryListView::thePlayingMarkIsNotTheSelection_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(27, 30, 32) << QColor(252, 252, 252);
}

void TestEntryListView::thePlayingMarkIsNotTheSelection()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Highlight, QColor(21, 83, 158));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    m_view->setPalette(palette);
    m_view->clearFocus();
    // Rows of the same text: plain, playing, selected, selected and playing.
    EntryList same;
    for (int i = 0; i < 4; ++i)
        same.append(QStringLiteral("same.mp3"));
    same.setMarked(2, true);
    same.setMarked(3, true);
    m_view->setEntryList(&same);
    auto rowImage = [&](int row) {
        return m_view->viewport()->grab(m_view->visualRect(same.index(row))).toImage();
    };
    auto textPixels = [&](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == text ? 1 : 0;
        }
        return count;
    };
    const QImage plain = rowImage(0);
    const QImage selected = rowImage(2);

    same.setPlayRow(1);
    QVERIFY(same.data(same.index(1), EntryList::PlayingRole).toBool());
    const QImage playing = rowImage(1);
    // Drawn in the palette's own text colour, with more of it than the
    // plain row (the symbol, the bold text), on the plain background.
    QVERIFY(playing != plain);
    QVERIFY(textPixels(playing) > textPixels(plain));
    QCOMPARE(playing.pixelColor(playing.width() - 2, playing.height() / 2), base);
    QVERIFY(playing != selected);

    // A selected entry that plays shows both.
    same.setPlayRow(3);
    QVERIFY(rowImage(3) != selected);
    // The mark moved: the row before is plain again, its selection untouched.
    QCOMPARE(rowImage(1), plain);
    QCOMPARE(same.markedCount(), 2);
    m_view->setEntryList(m_list);
}

void TestEntryListView::pressOnAMarkedEntryClicksOnReleaseUnlessItDrags()
{
    QWidget *viewport = m_view->viewport();
    const QPoint point = m_view->visualRect(m_list->index(3)).center();
    auto mark = [this] {
        m_list->unmarkAll();
        for (int row : {2, 3, 5})
            m_list->setMarked(row, true);
    };

    // The marks stay while the button is down: it may be the start of a
    // drag of all of them. Let go without moving, it is a plain click.
    mark();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(marksOf(*m_list), QString("..xx.x.."));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(marksOf(*m_list), QString("...x...."));
    QCOMPARE(m_list->current(), 3);

    // Moved far enough, it is a drag (which this platform ends at once):
    // the marks stay, and letting go is no click.
    mark();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, point);
    const QPoint away = point + QPoint(0, 3 * QApplication::startDragDistance());
    QMouseEvent move(QEvent::MouseMove, away, viewport->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, away);
    QCOMPARE(marksOf(*m_list), QString("..xx.x.."));

    // A press on an unmarked entry still marks at once, and dragging from
    // there marks the range.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, m_view->visualRect(m_list->index(1)).center());
    QCOMPARE(marksOf(*m_list), QString(".x......"));
    const QPoint down = m_view->visualRect(m_list->index(4)).center();
    QMouseEvent extend(QEvent::MouseMove, down, viewport->mapToGlobal(down), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &extend);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, down);
    QCOMPARE(marksOf(*m_list), QString(".xxxx..."));
}

QTEST_MAIN(TestEntryListView)
#include "test_entry_list_view.moc"
