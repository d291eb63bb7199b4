/*
 * Places each widget by shifting or stretching the rectangle it had at the design size. add()
 * records that rectangle with its two rules, and setGeometry() works out how far the area differs
 * from the design and applies the rules to a copy, so repeated resizing never accumulates rounding
 * errors. The rectangle found by band() decides both how far minimumSize() may go below the design
 * height and how spread widgets close up.
 */
#include "ui/DesignLayout.h"

#include <QWidget>

#include <algorithm>

DesignLayout::DesignLayout(const QSize &design, int leastGrowHeight, QWidget *parent)
    : QLayout(parent), m_design(design), m_leastGrowHeight(leastGrowHeight)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// The layout owns its items, so they are deleted here; deleting a QWidgetItem leaves its widget
// alone, which belongs to its parent widget.
DesignLayout::~DesignLayout()
{
    for (const Placed &placed : std::as_const(m_placed))
        delete placed.item;
}

void DesignLayout::add(QWidget *widget, Horizontally horizontally, Vertically vertically)
{
    addChildWidget(widget);
    // The geometry is read once, here, so it must be set before the widget is added.
    m_placed.append({new QWidgetItem(widget), widget->geometry(), horizontally, vertically});
    invalidate();
}

void DesignLayout::addItem(QLayoutItem *item)
{
    // An item added without a rule stays where it is.
    const QRect place = item->widget() ? item->widget()->geometry() : item->geometry();
    m_placed.append({item, place, Horizontally::Stay, Vertically::Stay});
}

QLayoutItem *DesignLayout::itemAt(int index) const
{
    return index >= 0 && index < m_placed.size() ? m_placed.at(index).item : nullptr;
}

QLayoutItem *DesignLayout::takeAt(int index)
{
    if (index < 0 || index >= m_placed.size())
        return nullptr;
    // Ownership of the item passes to the caller, and the items after it move down one index.
    return m_placed.takeAt(index).item;
}

int DesignLayout::count() const
{
    return int(m_placed.size());
}

QRect DesignLayout::band() const
{
    // The first growing widget counts as the band; without one the result is a null rectangle,
    // which isValid() reports as false.
    for (const Placed &placed : m_placed) {
        if (placed.vertically == Vertically::Grow)
            return placed.design;
    }
    return QRect();
}

QSize DesignLayout::sizeHint() const
{
    return m_design;
}

QSize DesignLayout::minimumSize() const
{
    const QRect grow = band();
    // A band 200 high with a least height of 80 can give up 120, so a design 400 high may shrink
    // to 280. Without a band nothing is given up.
    const int giveUp = grow.isValid() ? std::max(0, grow.height() - m_leastGrowHeight) : 0;
    return QSize(m_design.width(), m_design.height() - giveUp);
}

void DesignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // dx is never negative, so in a narrower area the widgets keep their design widths and places.
    const int dx = std::max(0, rect.width() - m_design.width());
    const QSize least = minimumSize();
    // dy may be negative, but is held at the minimum height: with a design of 400 and a minimum of
    // 280, an area 250 high still gives -120.
    const int dy = std::max(least.height(), rect.height()) - m_design.height();
    const QRect grow = band();
    for (const Placed &placed : std::as_const(m_placed)) {
        QRect place = placed.design;
        switch (placed.horizontally) {
        case Horizontally::Stay:
            break;
        case Horizontally::Grow:
            place.setWidth(place.width() + dx);
            break;
        case Horizontally::MoveRight:
            place.moveLeft(place.left() + dx);
            break;
        case Horizontally::Centre:
            place.moveLeft(place.left() + dx / 2);
            break;
        }
        switch (placed.vertically) {
        case Vertically::Stay:
            break;
        case Vertically::Grow:
            place.setHeight(place.height() + dy);
            break;
        case Vertically::MoveDown:
            place.moveTop(place.top() + dy);
            break;
        case Vertically::Spread:
            // The height test also keeps the divisor below above zero. Example: in a band at top
            // 100, 200 high, a widget 40 high at top 180 with dy = -80 gets share 80 / 160 = 0.5
            // and moves to top 140.
            if (dy < 0 && grow.height() > place.height()) {
                // Its top keeps its share of the room the band leaves below
                // a widget of its height.
                const double share = double(grow.height() + dy - place.height()) / (grow.height() - place.height());
                place.moveTop(grow.top() + qRound((place.top() - grow.top()) * share));
            }
            break;
        }
        // Each widget gets exactly its place: a layout item would fit it to
        // its size hint and policy, which the design does not follow.
        if (QWidget *widget = placed.item->widget())
            widget->setGeometry(place.translated(rect.topLeft()));
        else
            placed.item->setGeometry(place.translated(rect.topLeft()));
    }
}
