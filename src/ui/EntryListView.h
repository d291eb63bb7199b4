#pragma once

#include <QListView>

class EntryList;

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
class EntryListView : public QListView {
    Q_OBJECT

public:
    explicit EntryListView(QWidget *parent = nullptr);

    void setEntryList(EntryList *list);
    EntryList *entryList() const { return m_list; }

signals:
    // A double-click anywhere in the list, on an entry or not.
    void entryListDoubleClicked();
    // Delete: remove the marked entries.
    void entryListDeletePressed();
    // Ctrl+Return (or Ctrl+Enter on the keypad): play the focused entry, as
    // a double-click does.
    void entryListPlayPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int rowAt(const QPoint &pos) const;
    int pageRows() const;
    void followCurrent(int current);
    void moveFocusTo(int row, Qt::KeyboardModifiers modifiers);

    EntryList *m_list = nullptr;
    int m_anchor = -1;
    bool m_dragging = false;
};
