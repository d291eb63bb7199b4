/*
 * Spells a style number as text by masking out its button set and its icon, with the plain number
 * for a part it has no name for.
 */
#include "platform/MessageBoxes.h"

QString MessageBoxes::styleName(int style)
{
    QString buttons;
    // For 51 the masks give 3 and 48, hence "YesNoCancel | Exclamation".
    switch (style & ButtonsMask) {
    case OkOnly:
        buttons = QStringLiteral("OkOnly");
        break;
    case YesNoCancel:
        buttons = QStringLiteral("YesNoCancel");
        break;
    case YesNo:
        buttons = QStringLiteral("YesNo");
        break;
    default:
        buttons = QString::number(style & ButtonsMask);
        break;
    }
    switch (style & IconMask) {
    case 0:
        return buttons;
    case Critical:
        return buttons + QStringLiteral(" | Critical");
    case Exclamation:
        return buttons + QStringLiteral(" | Exclamation");
    default:
        return buttons + QStringLiteral(" | ") + QString::number(style & IconMask);
    }
}
