#pragma once

#include "platform/FileDialogControl.h"

class QWidget;

// The file dialog over QFileDialog. Each show opens a dialog built from the
// filter and flags set last; the chosen name stays readable until the next
// choice.
class QtFileDialogControl : public FileDialogControl {
public:
    explicit QtFileDialogControl(QWidget *parent) : m_parent(parent) {}

    void setFilter(const QString &filter) override { m_filter = filter; }
    void setFlags(qint32 flags) override { m_flags = flags; }
    void ShowOpen() override { show(false); }
    void ShowSave() override { show(true); }
    void ShowFolder(const QString &startIn) override;
    bool Cancelled() const override { return m_cancelled; }
    QString FileName() const override { return m_fileName; }
    QStringList FileNames() const override { return m_fileNames; }

private:
    void show(bool saving);

    QWidget *m_parent;
    QString m_filter;
    qint32 m_flags = 0;
    bool m_cancelled = true;
    QString m_fileName;
    QStringList m_fileNames;
};
