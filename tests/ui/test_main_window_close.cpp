#include "support/FakeServices.h"
#include "support/MainWindowFixture.h"
#include "ui/MainWindow.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
    void makeWindow(bool ownProgramEnd = false);
    void editList();

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_main;
    ScriptedMessageBoxes *m_messages = nullptr;
    ScriptedFileDialog *m_dialog = nullptr;
    RecordingProgram *m_program = nullptr;
    MainWindow *m_window = nullptr;
};

void TestMainWindowClose::init()
{
    QVERIFY(m_dir.isValid());
}

void TestMainWindowClose::cleanup()
{
    m_main.reset();
}

void TestMainWindowClose::makeWindow(bool ownProgramEnd)
{
    m_main = std::make_unique<MainWindowFixture>(ownProgramEnd);
    m_messages = &m_main->messages;
    m_dialog = &m_main->fileDialog;
    m_program = &m_main->program;
    m_window = m_main->window.get();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindowClose::editList()
{
    // What Add would leave: two entries, modified, untitled.
    m_window->session().list().append("/music/a.mp3");
    m_window->session().list().append("/music/b.mp3");
    m_window->session().state().modified = true;
    m_window->session().state().listEmpty = false;
}

void TestMainWindowClose::unsavedChangesAskYesNoAndYesSaves()
{
    makeWindow();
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
    makeWindow();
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
    makeWindow();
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
    QCOMPARE(m_window->session().list().count(), 2);
    QVERIFY(m_window->session().state().modified);
}

void TestMainWindowClose::closeNeverAsksTwice()
{
    makeWindow(true); // the window's own way of ending the program
    editList();
    m_messages->answers.enqueue(MessageBoxes::No);
    m_window->session().closeProgram();
    QCOMPARE(m_messages->asked.size(), 1);
    QCOMPARE(m_messages->asked.at(0).style, 51);
    // The program is ending; the window closes without a second question.
    QVERIFY(m_window->close());
    QCOMPARE(m_messages->asked.size(), 1);
}

QTEST_MAIN(TestMainWindowClose)
#include "test_main_window_close.moc"
