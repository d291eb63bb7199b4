#pragma once

#include <QString>

// Message boxes as the program asks for them: a text, a style made of a
// button set plus an icon, and a title. The commands reach message boxes only
// through this interface so that tests can script the user's answers.
class MessageBoxes {
public:
    // A style is one button set plus one icon, in the classic values, so
    // YesNoCancel | Exclamation is 51.
    enum Style : int {
        // Button sets.
        OkOnly = 0,
        YesNoCancel = 3,
        YesNo = 4,
        // Icons.
        Critical = 16,
        Exclamation = 48,
        Information = 64,
    };
    static constexpr int ButtonsMask = 0x0F;
    static constexpr int IconMask = 0x70;

    // Answers.
    enum Answer : int {
        Ok = 1,
        Cancel = 2,
        Yes = 6,
        No = 7,
    };

    virtual ~MessageBoxes() = default;

    // Shows the box modally and returns the answer. An empty title stands for
    // the application title.
    virtual int MsgBox(const QString &prompt, int style, const QString &title = QString()) = 0;
};
