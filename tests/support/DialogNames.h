/*
 * Turns message box styles and file dialog flags into text for test logs, writing values it has no
 * name for as numbers.
 */
#pragma once

#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"

#include <QString>
#include <QStringList>

// The names of message box styles and file dialog flags, for the logs that
// tests compare.

// A style by its names, such as "YesNoCancel | Exclamation".
inline QString styleName(int style)
{
    QString buttons;
    // The style packs buttons and icon together, so each part is masked out before it is compared;
    // bits outside both masks do not show in the result.
    switch (style & MessageBoxes::ButtonsMask) {
    case MessageBoxes::OkOnly:
        buttons = QStringLiteral("OkOnly");
        break;
    case MessageBoxes::YesNoCancel:
        buttons = QStringLiteral("YesNoCancel");
        break;
    case MessageBoxes::YesNo:
        buttons = QStringLiteral("YesNo");
        break;
    default:
        // Decimal keeps an unlisted button value visible in the log.
        buttons = QString::number(style & MessageBoxes::ButtonsMask);
        break;
    }
    switch (style & MessageBoxes::IconMask) {
    // With no icon bits set, the buttons stand alone, without a trailing separator.
    case 0:
        return buttons;
    case MessageBoxes::Critical:
        return buttons + QStringLiteral(" | Critical");
    case MessageBoxes::Exclamation:
        return buttons + QStringLiteral(" | Exclamation");
    default:
        return buttons + QStringLiteral(" | ") + QString::number(style & MessageBoxes::IconMask);
    }
}

// Flags by their names, such as "FileMustExist | NoReadOnly".
inline QString flagNames(qint32 flags)
{
    // Names come out in table order, so reordering the rows changes the text that tests compare.
    static const struct {
        qint32 bit;
        const char *name;
    } kNames[] = {
        {FileDialogControl::OverwritePrompt, "OverwritePrompt"},
        {FileDialogControl::MultiSelect, "MultiSelect"},
        {FileDialogControl::FileMustExist, "FileMustExist"},
        {FileDialogControl::NoReadOnly, "NoReadOnly"},
    };
    QStringList names;
    // Holds the bits not yet named; each match clears its own.
    qint32 rest = flags;
    for (const auto &name : kNames) {
        if (flags & name.bit) {
            names << QString::fromLatin1(name.name);
            rest &= ~name.bit;
        }
    }
    // Leftover bits share one hexadecimal number: 0x10 and 0x20 together give "0x30".
    if (rest != 0)
        names << QStringLiteral("0x%1").arg(rest, 0, 16);
    // The list is empty only when flags is 0, since a set bit adds either a name or the number.
    return names.isEmpty() ? QStringLiteral("0") : names.join(QStringLiteral(" | "));
}
