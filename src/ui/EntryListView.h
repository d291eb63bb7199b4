#pragma once

#include <QListView>
#include <QTimer>

class EntryList;
class QMimeData;

// Shows an EntryList and lets the user change its marks with the rules of an
// extended multi-selection list box:
//  - a click marks the entry and unmarks every other one;
//  - Ctrl+click toggles one entry;
//  - Shift+click, Shift+arrow keys and dragging mark the range from the
//    anchor (the entry last clicked without Shift) to the entry reached;
//  - Ctrl+arrow keys move only the focus mark; Space marks the focused
//    entry, Ctrl+Space toggles it.
// Delete and Ctrl+Return are handed on as requests (the window decides what
// they run); Enter, Esc and the Ctrl shortcuts are left to the window.
// The focus mark is the list's current entry. The view draws marks and the
// focus mark from the list itself and never uses Qt's selection model.
//
// Pressing on a marked entry and dragging drags the marked entries; the view
// says where they were dropped and leaves the moving to its owner. A plain
// click on a marked entry still marks only that entry, once the button is
// let go. Files dropped from elsewhere are reported as their local paths.
class EntryListView : public QListView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget *parent = nullptr);

    void setEntryList(EntryList *list);
    EntryList *entryList() const { return m_list; }

    // What a drag of the marked entries from this view carries. Only this
    // view takes it, whichever window or program it is dropped on.
    QMimeData *markedEntriesData() const;

signals:
    // A double-click anywhere in the list, on an entry or not.
    void entryListDoubleClicked();
    // Delete: remove the marked entries.
    void entryListDeletePressed();
    // Ctrl+Return (or Ctrl+Enter on the keypad): play the focused entry, as
    // a double-click does.
    void entryListPlayPressed();
    // Local files or folders dropped on the list, in the order given, each
    // with the platform's separators.
    void filesDropped(const QStringList &paths);
    // The marked entries were dragged in front of entry row (the count: to
    // the end), row counting the entries as they stand.
    void markedEntriesDropped(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Drop { None, Files, MarkedEntries };
    Drop dropKind(const QDropEvent *event) const;
    QByteArray dragToken() const;
    int dropRowAt(const QPoint &pos) const;
    void setDropRow(int row);
    void scrollWhileDragging();
    void dragMarkedEntries();

    int rowAt(const QPoint &pos) const;
    int pageRows() const;
    void followCurrent(int current);
    void moveFocusTo(int row, Qt::KeyboardModifiers modifiers);

    EntryList *m_list = nullptr;
    int m_anchor = -1;
    bool m_dragging = false;
    // A plain press on a marked entry: the start of a drag, or of a click
    // that marks only this entry when the button is let go.
    int m_pressedOnMark = -1;
    QPoint m_pressPos;
    // Where dragged entries would land, while they are over the list.
    int m_dropRow = -1;
    // While dragged entries are held near the top or the bottom, the list
    // scrolls that way, faster the longer they are held there, up to a page
    // a tick.
    QTimer m_dragScroll;
    int m_dragScrollStep = 0;
    int m_dragScrollTicks = 0;
    QPoint m_dragPos;
};
