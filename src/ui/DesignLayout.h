#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

// Lays widgets out where a fixed design puts them, and lets the window grow
// and shrink around that design: each widget keeps the place it was given
// at the design size and says how it follows when the area is larger or
// smaller.
//
// The area is never narrower than the design. It may be lower, by as much
// as the widget that grows in height can give up down to its least height;
// widgets that spread within that widget's band then close up, in
// proportion, so that none of them overlap.
class DesignLayout : public QLayout {
    Q_OBJECT

public:
    enum class Horizontally {
        Stay,      // keeps its place and width
        Grow,      // its width follows the area's
        MoveRight, // keeps its distance from the right edge
        Centre,    // keeps its place relative to the middle
    };
    enum class Vertically {
        Stay,     // keeps its place and height
        Grow,     // its height follows the area's (one widget: the band)
        MoveDown, // keeps its distance from the bottom edge
        Spread,   // keeps its place within the band while the band is at
                  // least its design height, and closes up with it below
    };

    // design: the size of the area the widgets' places were given for.
    // leastGrowHeight: how low the growing widget may become.
    DesignLayout(const QSize &design, int leastGrowHeight, QWidget *parent);
    ~DesignLayout() override;

    // Adds a widget at its present geometry, which is its place at the
    // design size.
    void add(QWidget *widget, Horizontally horizontally, Vertically vertically);

    // QLayout
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Placed {
        QLayoutItem *item;
        QRect design;
        Horizontally horizontally;
        Vertically vertically;
    };

    QRect band() const;

    QSize m_design;
    int m_leastGrowHeight;
    QList<Placed> m_placed;
};
