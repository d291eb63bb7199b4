/*
 * Answers a screen reader's questions about an EntryListView and tells it of changes. Qt calls the
 * factory for a view and gets an EntryListViewAccessible, which makes an EntryAccessible for a row
 * when that row is first asked for and remembers it by its id in m_rows. Entries hold only the
 * view and a row number, so they stay right only while rows keep their places; follow() connects
 * to the list's signals and drops them all when rows change. Mark, playing and missing changes
 * leave the entries in place and only send events, since text and state are read from the list at
 * each question.
 */
#include "ui/EntryListAccessibility.h"

#include "document/EntryList.h"
#include "ui/EntryListView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// One entry of the list. It names its row; what stands in the row is read
// afresh at each question.
class EntryAccessible : public QAccessibleInterface {
public:
    EntryAccessible(EntryListView *view, int row) : m_view(view), m_row(row) {}

    bool isValid() const override
    {
        // The view may be gone, may have no list, or the list may have become shorter than this
        // row. The methods that read the list check this first.
        return m_view && m_view->entryList() && m_row < m_view->entryList()->count();
    }
    // An entry is no QObject, so events about it are built from its interface instead of an
    // object.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return QString();
        // An entry with a title is heard as the row shows it: title, length,
        // then the entry as written; one found missing, with "missing", as
        // the view shows it by a greyed text and a warning sign.
        const EntryList &list = *m_view->entryList();
        // The playing mark is no selection: it is said as a description.
        if (kind == QAccessible::Description)
            return list.playingEntry() == m_row ? QStringLiteral("Playing") : QString();
        // Only name and description are answered; other kinds of text are empty.
        if (kind != QAccessible::Name)
            return QString();
        const QModelIndex index = list.index(m_row);
        const QString path = index.data(Qt::DisplayRole).toString();
        const QString title = index.data(EntryList::TitleRole).toString();
        QStringList parts;
        if (!title.isEmpty()) {
            parts << title;
            // The length is spoken only after a title, and left out when the list has none. A
            // missing entry with a title but no length reads "title, path, missing".
            const QVariant length = index.data(EntryList::LengthRole);
            if (length.isValid())
                parts << EntryList::lengthText(length.toInt());
        }
        parts << path;
        if (index.data(EntryList::MissingRole).toBool())
            parts << QStringLiteral("missing");
        return parts.join(QStringLiteral(", "));
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect place = m_view->visualRect(m_view->entryList()->index(m_row));
        // visualRect() is in viewport coordinates, while assistive technology expects screen
        // coordinates.
        return QRect(m_view->viewport()->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const EntryList &list = *m_view->entryList();
        state.selectable = true;
        state.extSelectable = true;
        state.focusable = true;
        state.selected = list.isMarked(m_row);
        state.focused = list.current() == m_row && m_view->hasFocus();
        // A row scrolled out of the viewport still exists as a child and is merely reported as
        // invisible.
        const QRect shown = m_view->visualRect(list.index(m_row));
        if (!m_view->viewport()->rect().intersects(shown))
            state.invisible = true;
        return state;
    }

private:
    // Becomes null when the view is destroyed, which isValid() then reports.
    QPointer<EntryListView> m_view;
    int m_row;
};

// The list: its entries as children, made when asked for and forgotten
// whenever rows come, go or change places.
class EntryListViewAccessible : public QAccessibleWidget {
public:
    explicit EntryListViewAccessible(EntryListView *view) : QAccessibleWidget(view, QAccessible::List)
    {
        follow();
    }

    // The entries are registered with Qt's accessibility cache, which would keep them after this
    // object is gone.
    ~EntryListViewAccessible() override { forgetRows(); }

    // The cast holds because the factory builds this class only for an object it has found to be
    // an EntryListView.
    EntryListView *view() const { return static_cast<EntryListView *>(widget()); }

    int childCount() const override
    {
        // Asking for the count is also where a list set later is noticed; child() gets the same
        // through its call to this method.
        follow();
        return view()->entryList() ? view()->entryList()->count() : 0;
    }

    QAccessibleInterface *child(int index) const override
    {
        // childCount() has to run before the lookup below: its follow() may empty m_rows when the
        // view has been given another list.
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto known = m_rows.constFind(index); known != m_rows.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto *entry = new EntryAccessible(view(), index);
        // Registering hands the entry to Qt's cache, which owns it from here on; only the id is
        // kept. The same row gives the same interface until forgetRows().
        m_rows.insert(index, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only rows already handed out by child() can be found; for others the answer is -1.
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const EntryList *list = view()->entryList();
        // The focus is reported on the current entry only while the view has the keyboard focus;
        // otherwise Qt's own answer stands.
        if (list && view()->hasFocus() && list->current() >= 0)
            return child(list->current());
        return QAccessibleWidget::focusChild();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiSelectable = true;
        state.extSelectable = true;
        return state;
    }

private:
    // Listens to the list the view shows, also when the view was given it
    // after this was made.
    void follow() const
    {
        EntryList *list = view()->entryList();
        // Without this return each question would connect the signals once more, and every change
        // would be announced several times.
        if (list == m_followed)
            return;
        forgetRows();
        // Only connections made for m_context are cut, so the view's own connections to the old
        // list stay untouched.
        if (m_followed)
            QObject::disconnect(m_followed, nullptr, &m_context, nullptr);
        m_followed = list;
        if (!list)
            return;
        // Rows that come, go or move make the remembered rows stale.
        auto rowsChanged = [this] {
            // Done even when no screen reader is active, because a remembered id would otherwise
            // stand for the wrong row later. After a row is inserted at 0, the entry for row 3
            // would describe what used to be row 2.
            forgetRows();
            if (QAccessible::isActive()) {
                QAccessibleTableModelChangeEvent event(view(), QAccessibleTableModelChangeEvent::ModelReset);
                QAccessible::updateAccessibility(&event);
            }
        };
        QObject::connect(list, &QAbstractItemModel::modelReset, &m_context, rowsChanged);
        QObject::connect(list, &QAbstractItemModel::layoutChanged, &m_context, rowsChanged);
        QObject::connect(list, &QAbstractItemModel::rowsInserted, &m_context, rowsChanged);
        QObject::connect(list, &QAbstractItemModel::rowsRemoved, &m_context, rowsChanged);
        QObject::connect(list, &QAbstractItemModel::rowsMoved, &m_context, rowsChanged);
        // A mark set or cleared: the entry's selected state changed.
        QObject::connect(list, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                             // Nothing needs updating in that case, as the remembered entries hold
                             // no copy of the data.
                             if (!QAccessible::isActive())
                                 return;
                             // The playing mark came or went: the entry's
                             // description changed, not its selection.
                             if (roles == QList<int>{EntryList::PlayingRole}) {
                                 // child() makes the entry if nobody has asked for it yet, unlike
                                 // tellNamesChanged(), which passes over such rows.
                                 QAccessibleEvent event(child(first.row()), QAccessible::DescriptionChanged);
                                 QAccessible::updateAccessibility(&event);
                                 return;
                             }
                             if (roles.contains(EntryList::MissingRole)) {
                                 tellNamesChanged(first.row(), last.row());
                                 return;
                             }
                             // A change over several rows is told once for the whole list instead
                             // of once for each entry.
                             if (first.row() != last.row()) {
                                 QAccessibleEvent event(view(), QAccessible::SelectionWithin);
                                 QAccessible::updateAccessibility(&event);
                                 return;
                             }
                             // The flags say which states changed, not their new values; whether
                             // the entry is now selected is read from its state().
                             QAccessible::State changed;
                             changed.selected = true;
                             QAccessibleStateChangeEvent event(child(first.row()), changed);
                             QAccessible::updateAccessibility(&event);
                         });
    }

    // Entries found missing or found again: their names say so. Only
    // entries a screen reader has asked about are told of.
    void tellNamesChanged(int first, int last) const
    {
        // Goes through the remembered rows, not the range, so a change over rows 0 to 999 with ten
        // rows remembered looks at ten. Both ends of the range count.
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
            if (it.key() < first || it.key() > last)
                continue;
            QAccessibleEvent event(QAccessible::accessibleInterface(it.value()), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }

    void forgetRows() const
    {
        // This deletes the interfaces themselves, so a pointer obtained from child() must not be
        // used after rows have changed.
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
        m_rows.clear();
    }

    // Owns the connections to the list: they end with this.
    mutable QObject m_context;
    mutable QPointer<EntryList> m_followed;
    // Row number to cache id. Mutable, like the members above, because Qt's questions are const
    // methods and yet fill or empty it.
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *entryListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("EntryListView")) {
        if (auto *view = qobject_cast<EntryListView *>(object))
            return new EntryListViewAccessible(view);
    }
    // A null answer tells Qt that this factory does not handle the class, so it goes on looking
    // elsewhere.
    return nullptr;
}

} // namespace

void installEntryListAccessibility()
{
    // The constructor of EntryListView calls this for each view, so all calls but the first end
    // here.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(entryListAccessible);
}
