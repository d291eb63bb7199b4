#pragma once

#include <QString>

// A one-line text the commands write to, such as the box that shows the
// playlist's path. Commands set it and never read it back.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

// A TextBox that only remembers its text; for the parts of the program, and
// the tests, that need no widget.
class PlainTextBox : public TextBox {
public:
    void setText(const QString &text) override { m_text = text; }
    QString text() const override { return m_text; }

private:
    QString m_text;
};
