#pragma once

#include <QString>

// Message boxes as the program asks for them: a text, a style made of a
// button set plus an icon, and a title. The commands reach message boxes only
// through this interface so that tests can script the user's answers.
class MessageBoxes {
public:
    // Button sets.
    static constexpr int OkOnly = 0;
    static constexpr int YesNoCancel = 3;
    static constexpr int YesNo = 4;
    // Icons.
    static constexpr int Critical = 16;
    static constexpr int Exclamation = 48;

    // Answers.
    static constexpr int Ok = 1;
    static constexpr int Cancel = 2;
    static constexpr int Yes = 6;
    static constexpr int No = 7;

    virtual ~MessageBoxes() = default;

    // Shows the box modally and returns the answer. An empty title stands for
    // the application title.
    virtual int MsgBox(const QString &prompt, int style, const QString &title = QString()) = 0;
};
