#pragma once

#include "platform/MessageBoxes.h"

class QWidget;

// Message boxes over QMessageBox, parented to the window that asks.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget *parent) : m_parent(parent) {}

    int MsgBox(const QString &prompt, int style, const QString &title = QString()) override;

private:
    QWidget *m_parent;
};
