#pragma once

#include <QFont>
#include <QString>

// Fonts asked for by name; where the system lacks them, its font
// substitution serves a close match.
inline QFont namedFont(const QString &family, double points, bool bold = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

inline QFont sansSerifFont(bool bold)
{
    return namedFont(QStringLiteral("MS Sans Serif"), 9.75, bold);
}
