#pragma once

#include <QRect>
#include <QtMath>

// Window layouts are given in twips; 15 twips make one device-independent
// pixel.
constexpr double TwipsPerPixel = 15.0;

inline int twips(int value)
{
    return qRound(value / TwipsPerPixel);
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}
