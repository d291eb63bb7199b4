#pragma once

#include "platform/FileDialogControl.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramControl.h"
#include "platform/WorkProgress.h"

#include <QPair>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// Message boxes that answer from a script and record what was asked.
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Asked {
        QString prompt;
        int style;
        QString title;
    };

    QQueue<int> answers;
    QList<Asked> asked;
    // Runs while the box is "showing", to observe the program at that moment.
    std::function<void(const Asked &)> onShow;

    int MsgBox(const QString &prompt, int style, const QString &title = QString()) override
    {
        asked.append({prompt, style, title});
        if (onShow)
            onShow(asked.last());
        if (!answers.isEmpty())
            return answers.dequeue();
        return (style & ButtonsMask) == OkOnly ? Ok : Cancel;
    }
};

// A file dialog whose user picks from a script: each show takes the next
// answer; an empty queue (or a null string) means the user cancelled. The
// files chosen are the next list of fileLists when one is queued, else the
// one file named by the answer.
class ScriptedFileDialog : public FileDialogControl {
public:
    struct Shown {
        bool save;
        bool folder;
        QString filter;
        qint32 flags;
        // Where a folder dialog was asked to start.
        QString startIn;
    };

    QQueue<QString> choices;
    QQueue<QStringList> fileLists;
    QList<Shown> shown;

    void setFilter(const QString &filter) override { m_filter = filter; }
    void setFlags(qint32 flags) override { m_flags = flags; }
    void ShowOpen() override { show(false); }
    void ShowSave() override { show(true); }
    void ShowFolder(const QString &startIn) override { show(false, true, startIn); }
    bool Cancelled() const override { return m_cancelled; }
    QString FileName() const override { return m_fileName; }
    QStringList FileNames() const override { return m_fileNames; }

private:
    void show(bool save, bool folder = false, const QString &startIn = QString())
    {
        shown.append({save, folder, m_filter, m_flags, startIn});
        const QString choice = choices.isEmpty() ? QString() : choices.dequeue();
        m_cancelled = choice.isNull();
        if (!m_cancelled) {
            m_fileName = choice;
            m_fileNames = fileLists.isEmpty() ? QStringList{choice} : fileLists.dequeue();
        }
    }

    QString m_filter;
    qint32 m_flags = 0;
    bool m_cancelled = true;
    QString m_fileName;
    QStringList m_fileNames;
};

// Counts how often the program was ended instead of ending it.
class RecordingProgram : public ProgramControl {
public:
    int ended = 0;
    void End() override { ++ended; }
};

// Progress of long work as a user who stops it at a set point: the advance
// numbered stopAt (from 1) and every later one answer "stop"; 0 never stops.
class ScriptedProgress : public WorkProgress {
public:
    int stopAt = 0;
    QStringList begun;
    QList<QPair<qint64, qint64>> advances;
    int ended = 0;
    // Runs at each advance, to observe the program while the work runs.
    std::function<void()> onAdvance;

    // Per begun work, whether the user was offered to stop it.
    QList<bool> stoppable;
    void begin(const QString &label, Stopping stopping) override
    {
        begun << label;
        stoppable << (stopping == Stopping::Offered);
    }
    bool advance(qint64 done, qint64 total) override
    {
        advances.append({done, total});
        if (onAdvance)
            onAdvance();
        return stopAt == 0 || advances.size() < stopAt;
    }
    void end() override { ++ended; }
};
