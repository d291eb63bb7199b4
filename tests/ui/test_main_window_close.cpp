#include "support/FakeServices.h"
#include "ui/MainWindow.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// Closing the real main window (its close box or Alt+F4) with unsaved
// changes, and Close from the File menu.
class TestMainWindowClose : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unsavedChangesAskYesNoAndYesSaves();
    void unsavedChangesAnsweredNo();
    void aSaveThatCannotWriteKeepsTheWindowOpen();
    // Last: it ends the program for real, which stops any event loop.
    void closeNeverAsksTwice();

private:
    void makeWindow(ProgramControl *program);
    void editList();

    QTemporaryDir m_dir;
    ScriptedMessageBoxes *m_messages = nullptr;
    ScriptedFileDialog *m_dialog = nullptr;
    RecordingProgram *m_program = nullptr;
    MainWindow *m_window = nullptr;
};

void TestMainWindowClose::init()
{
    QVERIFY(m_dir.isValid());
    m_messages = new ScriptedMessageBoxes;
    m_dialog = new ScriptedFileDialog;
    m_program = new RecordingProgram;
}

void TestMainWindowClose::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_messages;
    delete m_dialog;
    delete m_program;
}

void TestMainWindowClose::makeWindow(ProgramControl *program)
{
    m_window = new MainWindow(MainWindow::Services{m_messages, m_dialog, program});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindowClose::editList()
{
    // What Add would leave: two entries, modified, untitled.
    m_window->playList().append("/music/a.mp3");
    m_window->playList().append("/music/b.mp3");
    m_window->state().blnModified = true;
    m_window->state().blnListEmpty = false;
}

void TestMainWindowClose::unsavedChangesAskYesNoAndYesSaves()
{
    makeWindow(m_program);
    editList();
    const QString path = m_dir.filePath("kept.m3u");
    m_messages->answers.enqueue(MessageBoxes::Yes);
    m_dialog->choices.enqueue(path);

    QVERIFY(m_window->close());

    QCOMPARE(m_messages->asked.size(), 1);
    QCOMPARE(m_messages->asked.at(0).prompt, QString("Save Open File?"));
    QCOMPARE(m_messages->asked.at(0).title, QString("Save?"));
    QCOMPARE(m_messages->asked.at(0).style, 52); // Yes/No, exclamation
    // Yes ran Save: untitled, so the save dialog, then the file.
    QCOMPARE(m_dialog->shown.size(), 1);
    QVERIFY(m_dialog->shown.at(0).save);
    QCOMPARE(m_dialog->shown.at(0).flags, 2);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("/music/a.mp3\r\n/music/b.mp3\r\n"));
    QCOMPARE(m_window->txtFileName()->text(), path);
    QCOMPARE(m_program->ended, 1);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindowClose::unsavedChangesAnsweredNo()
{
    makeWindow(m_program);
    editList();
    m_messages->answers.enqueue(MessageBoxes::No);
    QVERIFY(m_window->close());
    QCOMPARE(m_messages->asked.size(), 1);
    QCOMPARE(m_messages->asked.at(0).style, 52);
    QVERIFY(m_dialog->shown.isEmpty());
    QCOMPARE(m_program->ended, 1);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindowClose::aSaveThatCannotWriteKeepsTheWindowOpen()
{
    makeWindow(m_program);
    editList();
    m_messages->answers.enqueue(MessageBoxes::Yes);
    m_dialog->choices.enqueue(m_dir.filePath("no/such/folder/lost.m3u"));

    QVERIFY(!m_window->close());

    // The question, then the message that tells why the file was not written.
    QCOMPARE(m_messages->asked.size(), 2);
    QCOMPARE(m_messages->asked.at(0).style, 52);
    QCOMPARE(m_messages->asked.at(1).style, 16);
    QCOMPARE(m_program->ended, 0);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->playList().count(), 2);
    QVERIFY(m_window->state().blnModified);
}

void TestMainWindowClose::closeNeverAsksTwice()
{
    makeWindow(nullptr); // the window's own way of ending the program
    editList();
    m_messages->answers.enqueue(MessageBoxes::No);
    m_window->CloseProg();
    QCOMPARE(m_messages->asked.size(), 1);
    QCOMPARE(m_messages->asked.at(0).style, 51);
    // The program is ending; the window closes without a second question.
    QVERIFY(m_window->close());
    QCOMPARE(m_messages->asked.size(), 1);
}

QTEST_MAIN(TestMainWindowClose)
#include "test_main_window_close.moc"
