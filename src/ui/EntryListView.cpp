#include "ui/EntryListView.h"

#include "document/EntryList.h"
#include "ui/EntryListAccessibility.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>

namespace {

// What a drag of the marked entries carries: not the entries, which stay in
// the list, but which view in which process they come from.
const QString kMarkedEntriesFormat = QStringLiteral("application/x-quorvale-marked-entries");

// Before the text of the entry being played (see showPlayingMark()).
const QString kPlayingMark = QStringLiteral("\u25B6 ");

// An entry found to name no existing file: its text greyed, as the palette
// greys disabled text, and a warning sign before it, which keeps its own
// colours in any palette. A marked entry keeps the highlighted text's colour
// so that it stays readable on the highlight.
void showAsMissing(QStyleOptionViewItem *option, const QWidget *view)
{
    if (!(option->state & QStyle::State_Selected)) {
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    }
    const QStyle *style = view ? view->style() : QApplication::style();
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, view);
    // As high as the text, so a row with the sign is no higher than one
    // without.
    const int side = option->fontMetrics.height();
    option->decorationSize = QSize(side, side);
}

// Draws an entry as selected when its mark is set, and with a dotted focus
// frame when it is the current entry of a focused list. The frame is drawn
// here rather than by the style, which shows it only once a key was pressed
// and then faintly: the focus mark must show however the list got the focus.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        paintEntryText(painter, option, index);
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
    // The row itself: the entry as written alone, or, for an entry that
    // has a title, the title, its length and the entry. The entry keeps the
    // right half of the row, so the path the user edits and Save writes is
    // always in view; the title is cut short to its column.
    void paintEntryText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const QString title = index.data(EntryList::TitleRole).toString();
        if (title.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        QString path = row.text;
        QString shownTitle = title;
        // On a titled row the playing mark goes before the title.
        if (index.data(EntryList::PlayingRole).toBool() && path.startsWith(kPlayingMark)) {
            path.remove(0, kPlayingMark.size());
            shownTitle.prepend(kPlayingMark);
        }
        row.text.clear();
        const QWidget *view = row.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);

        // Three columns at the same places on every titled row: the title,
        // the length, and the entry from the middle of the row on.
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &row, view).adjusted(2, 0, -2, 0);
        const QFontMetrics metrics(row.font);
        const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
        const QVariant length = index.data(EntryList::LengthRole);
        const QString lengthText = length.isValid() ? EntryList::lengthText(length.toInt()) : QString();
        const int lengthWidth = metrics.horizontalAdvance(QStringLiteral("00:00"));
        const int pathWidth = std::max(area.width() / 2, 0);
        const int titleWidth = std::max(0, area.width() - pathWidth - lengthWidth - 2 * gap);

        painter->save();
        painter->setFont(row.font);
        const bool marked = row.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = row.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
        painter->setPen(row.palette.color(group, marked ? QPalette::HighlightedText : QPalette::Text));
        QRect place = area;
        place.setWidth(titleWidth);
        painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(shownTitle, Qt::ElideRight, titleWidth));
        place.moveLeft(place.right() + 1 + gap);
        place.setWidth(lengthWidth);
        painter->drawText(place, Qt::AlignRight | Qt::AlignVCenter, lengthText);
        place.setLeft(place.right() + 1 + gap);
        place.setRight(area.right());
        painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(path, Qt::ElideMiddle, place.width()));
        painter->restore();
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (index.data(EntryList::MarkedRole).toBool())
            option->state |= QStyle::State_Selected;
        if (index.data(EntryList::MissingRole).toBool())
            showAsMissing(option, qobject_cast<const QWidget *>(parent()));
        showPlayingMark(option, index);
    }

private:
    // The entry being played: a play symbol before its text, and the text
    // in bold. Both are drawn in the row's own text colour, so the mark
    // shows in any palette, marked or not, and never looks like the
    // selection.
    static void showPlayingMark(QStyleOptionViewItem *option, const QModelIndex &index)
    {
        if (!index.data(EntryList::PlayingRole).toBool())
            return;
        option->text.prepend(kPlayingMark);
        option->font.setBold(true);
        option->fontMetrics = QFontMetrics(option->font);
    }
};

} // namespace

EntryListView::EntryListView(QWidget *parent) : QListView(parent)
{
    // The marks are not Qt's selection; screen readers learn them from a
    // description of the list's own.
    installEntryListAccessibility();
    // One row height for all entries keeps layout O(1) per row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new EntryDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Drops arrive at the viewport; the view handles them itself.
    viewport()->setAcceptDrops(true);
    m_dragScroll.setInterval(50);
    connect(&m_dragScroll, &QTimer::timeout, this, &EntryListView::scrollWhileDragging);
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
    m_pressedOnMark = -1;
    if (mods & Qt::ShiftModifier) {
        const int anchor = m_anchor >= 0 ? m_anchor : row;
        if (mods & Qt::ControlModifier)
            m_list->markRange(anchor, row);
        else
            m_list->markOnlyRange(anchor, row);
    } else if (mods & Qt::ControlModifier) {
        m_list->setMarked(row, !m_list->isMarked(row));
        m_anchor = row;
    } else if (m_list->isMarked(row)) {
        // The marks must stay until it is clear whether this is a click or
        // the start of a drag of the marked entries.
        m_pressedOnMark = row;
        m_pressPos = event->position().toPoint();
    } else {
        m_list->markOnlyRange(row, row);
        m_anchor = row;
    }
    m_list->setCurrent(row);
    m_dragging = !(mods & Qt::ControlModifier) && m_pressedOnMark < 0;
    event->accept();
}

void EntryListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_list && m_pressedOnMark >= 0) {
        const QPoint moved = event->position().toPoint() - m_pressPos;
        if ((event->buttons() & Qt::LeftButton) && moved.manhattanLength() >= QApplication::startDragDistance()) {
            m_pressedOnMark = -1;
            dragMarkedEntries();
        }
        event->accept();
        return;
    }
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
    if (m_list && m_pressedOnMark >= 0) {
        // No drag after all: a plain click.
        m_list->markOnlyRange(m_pressedOnMark, m_pressedOnMark);
        m_anchor = m_pressedOnMark;
    }
    m_pressedOnMark = -1;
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

QByteArray EntryListView::dragToken() const
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':'
           + QByteArray::number(quintptr(this), 16);
}

QMimeData *EntryListView::markedEntriesData() const
{
    auto *data = new QMimeData;
    data->setData(kMarkedEntriesFormat, dragToken());
    return data;
}

void EntryListView::dragMarkedEntries()
{
    auto *drag = new QDrag(this);
    drag->setMimeData(markedEntriesData());
    // Runs until the entries are dropped or the drag is given up; the drop
    // itself is handled by dropEvent.
    drag->exec(Qt::MoveAction);
}

EntryListView::Drop EntryListView::dropKind(const QDropEvent *event) const
{
    if (!m_list)
        return Drop::None;
    const QMimeData *data = event->mimeData();
    if (data->hasFormat(kMarkedEntriesFormat))
        return data->data(kMarkedEntriesFormat) == dragToken() ? Drop::MarkedEntries : Drop::None;
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        for (const QUrl &url : urls) {
            if (url.isLocalFile())
                return Drop::Files;
        }
    }
    return Drop::None;
}

// Files from elsewhere are only ever copied from: accepting a move would
// tell the file manager to delete what was dropped.
static bool acceptWithoutMove(QDropEvent *event)
{
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

int EntryListView::dropRowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return pos.y() < 0 ? 0 : m_list->count();
    const QRect rect = visualRect(index);
    return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void EntryListView::setDropRow(int row)
{
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    viewport()->update();
}

void EntryListView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void EntryListView::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (dropKind(event)) {
    case Drop::MarkedEntries:
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setDropRow(dropRowAt(pos));
        // Near the top or the bottom the list scrolls, so the entries can
        // be taken anywhere in a long list.
        m_dragPos = pos;
        m_dragScrollStep = pos.y() < autoScrollMargin()                            ? -1
                           : viewport()->height() - pos.y() < autoScrollMargin() ? 1
                                                                                  : 0;
        if (m_dragScrollStep == 0) {
            m_dragScroll.stop();
        } else if (!m_dragScroll.isActive()) {
            m_dragScrollTicks = 0;
            m_dragScroll.start();
        }
        return;
    case Drop::Files:
        acceptWithoutMove(event);
        return;
    case Drop::None:
        event->ignore();
        return;
    }
}

void EntryListView::scrollWhileDragging()
{
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    m_dragScrollTicks = std::min(m_dragScrollTicks + 1, std::max(1, bar->pageStep()));
    bar->setValue(before + m_dragScrollStep * m_dragScrollTicks * bar->singleStep());
    if (bar->value() == before)
        m_dragScroll.stop();
    setDropRow(dropRowAt(m_dragPos));
}

void EntryListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragScroll.stop();
    setDropRow(-1);
    event->accept();
}

void EntryListView::dropEvent(QDropEvent *event)
{
    m_dragScroll.stop();
    setDropRow(-1);
    const Drop kind = dropKind(event);
    // The command runs once the drop is over: it may ask the user
    // something, and the source of the drag is waiting meanwhile.
    if (kind == Drop::MarkedEntries) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        const int row = dropRowAt(event->position().toPoint());
        QMetaObject::invokeMethod(this, [this, row] { emit markedEntriesDropped(row); }, Qt::QueuedConnection);
    } else if (kind == Drop::Files && acceptWithoutMove(event)) {
        QStringList paths;
        const QList<QUrl> urls = event->mimeData()->urls();
        for (const QUrl &url : urls) {
            if (url.isLocalFile())
                paths << QDir::toNativeSeparators(url.toLocalFile());
        }
        QMetaObject::invokeMethod(this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
    } else {
        event->ignore();
    }
}

void EntryListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (m_dropRow < 0 || !m_list)
        return;
    // A line where the dragged entries would land.
    const int count = m_list->count();
    int y = 0;
    if (m_dropRow < count)
        y = visualRect(m_list->index(m_dropRow)).top();
    else if (count > 0)
        y = visualRect(m_list->index(count - 1)).bottom() + 1;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}
