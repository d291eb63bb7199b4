#include "ui/EntryListView.h"

#include "document/EntryList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Draws an entry as selected when its mark is set, and with a dotted focus
// frame when it is the current entry of a focused list. The frame is drawn
// here rather than by the style, which shows it only once a key was pressed
// and then faintly: the focus mark must show however the list got the focus.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const auto *view = qobject_cast<const QWidget *>(parent());
        if (!index.data(EntryList::CurrentRole).toBool() || !view || !view->hasFocus())
            return;
        // In the colour of the entry's text, so it shows on a marked entry
        // as on an unmarked one.
        const bool marked = index.data(EntryList::MarkedRole).toBool();
        QPen pen(option.palette.color(QPalette::Active, marked ? QPalette::HighlightedText : QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter->save();
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (index.data(EntryList::MarkedRole).toBool())
            option->state |= QStyle::State_Selected;
    }
};

} // namespace

EntryListView::EntryListView(QWidget *parent) : QListView(parent)
{
    // One row height for all entries keeps layout O(1) per row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new EntryDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
}

void EntryListView::setEntryList(EntryList *list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    setModel(list);
    m_anchor = -1;
    if (m_list) {
        connect(m_list, &EntryList::currentChanged, this, &EntryListView::followCurrent);
        connect(m_list, &QAbstractItemModel::modelReset, this, [this] {
            m_anchor = -1;
            followCurrent(m_list->current());
        });
    }
}

int EntryListView::rowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

int EntryListView::pageRows() const
{
    const int rowHeight = std::max(1, sizeHintForRow(0));
    return std::max(1, viewport()->height() / rowHeight - 1);
}

void EntryListView::followCurrent(int current)
{
    if (!m_list)
        return;
    if (current < 0) {
        // Keep Qt's own notion of the current index in step, without
        // letting it select anything.
        if (selectionModel())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_list->index(current);
    if (selectionModel())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void EntryListView::mousePressEvent(QMouseEvent *event)
{
    if (!m_list || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(event->position().toPoint());
    if (row < 0) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier) {
        const int anchor = m_anchor >= 0 ? m_anchor : row;
        if (mods & Qt::ControlModifier)
            m_list->markRange(anchor, row);
        else
            m_list->markOnlyRange(anchor, row);
    } else if (mods & Qt::ControlModifier) {
        m_list->setMarked(row, !m_list->isMarked(row));
        m_anchor = row;
    } else {
        m_list->markOnlyRange(row, row);
        m_anchor = row;
    }
    m_list->setCurrent(row);
    m_dragging = !(mods & Qt::ControlModifier);
    event->accept();
}

void EntryListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_list || !m_dragging || !(event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    int row = rowAt(event->position().toPoint());
    if (row < 0 && m_list->count() > 0) {
        // Dragging past either end extends to that end.
        row = event->position().y() < 0 ? 0 : m_list->count() - 1;
        if (event->position().y() >= 0 && event->position().y() < viewport()->height())
            row = -1;
    }
    if (row >= 0 && row != m_list->current() && m_anchor >= 0) {
        m_list->markOnlyRange(m_anchor, row);
        m_list->setCurrent(row);
    }
    event->accept();
}

void EntryListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

void EntryListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit entryListDoubleClicked();
    event->accept();
}

void EntryListView::moveFocusTo(int row, Qt::KeyboardModifiers modifiers)
{
    const int last = m_list->count() - 1;
    row = std::clamp(row, 0, last);
    if (modifiers & Qt::ShiftModifier) {
        const int anchor = m_anchor >= 0 ? m_anchor : row;
        if (m_anchor < 0)
            m_anchor = anchor;
        if (modifiers & Qt::ControlModifier)
            m_list->markRange(anchor, row);
        else
            m_list->markOnlyRange(anchor, row);
    } else if (!(modifiers & Qt::ControlModifier)) {
        m_list->markOnlyRange(row, row);
        m_anchor = row;
    }
    m_list->setCurrent(row);
}

void EntryListView::keyPressEvent(QKeyEvent *event)
{
    if (!m_list) {
        event->ignore();
        return;
    }
    const int count = m_list->count();
    const int current = m_list->current();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    int target = -2;
    switch (event->key()) {
    case Qt::Key_Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_PageUp:
        target = current < 0 ? 0 : current - pageRows();
        break;
    case Qt::Key_PageDown:
        target = current < 0 ? 0 : current + pageRows();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Space:
        if (current >= 0 && !(mods & Qt::ShiftModifier)) {
            if (mods & Qt::ControlModifier)
                m_list->setMarked(current, !m_list->isMarked(current));
            else
                m_list->setMarked(current, true);
            m_anchor = current;
        }
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Long entries scroll sideways; the marks stay as they are.
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    case Qt::Key_Delete:
        if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            event->ignore();
            return;
        }
        emit entryListDeletePressed();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter alone is the window's default button.
        if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
            event->ignore();
            return;
        }
        emit entryListPlayPressed();
        event->accept();
        return;
    default:
        // Esc and everything else belong to the window.
        event->ignore();
        return;
    }
    if (count > 0)
        moveFocusTo(target, mods);
    event->accept();
}

void EntryListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    viewport()->update();
}

void EntryListView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}
