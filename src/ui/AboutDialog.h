#pragma once

#include <QDialog>

#include <memory>

class FileExistsTest;
class MessageBoxes;
class ProgramLauncher;
class QFrame;
class QLabel;
class QPushButton;
class Registry;
class SystemInfoTool;

// What a test may put in place of the about window's real message boxes,
// registry, program launch and file test; null means the real one.
struct frmAboutServices {
    MessageBoxes *messages = nullptr;
    Registry *registry = nullptr;
    ProgramLauncher *launcher = nullptr;
    FileExistsTest *fileExists = nullptr;
};

// The about window: the title, the version, what the program does, a
// disclaimer, OK and a button that starts the system information tool. It
// keeps nothing between showings; each showing makes a new one.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    using Services = frmAboutServices;

    explicit AboutDialog(const Services &services = Services(), QWidget *parent = nullptr);
    ~AboutDialog() override;

    // The controls, by their names.
    QLabel *picIcon() const { return m_picIcon; }
    QLabel *lblTitle() const { return m_lblTitle; }
    QLabel *lblVersion() const { return m_lblVersion; }
    QLabel *lblDescription() const { return m_lblDescription; }
    QLabel *lblDisclaimer() const { return m_lblDisclaimer; }
    // Index 0 is the light line, index 1 the shadow line above it.
    QFrame *Line1(int index) const;
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdSysInfo() const { return m_cmdSysInfo; }

    // Starts the system information tool, or tells the user it cannot.
    void StartSysInfo();

protected:
    // Esc and the close box press OK, the cancel button.
    void reject() override;

private:
    void buildControls();
    void showTitleAndVersion();
    void closeWithOk();
    void showSystemInfo();

    // Services
    std::unique_ptr<MessageBoxes> m_ownMessages;
    std::unique_ptr<Registry> m_ownRegistry;
    std::unique_ptr<ProgramLauncher> m_ownLauncher;
    std::unique_ptr<FileExistsTest> m_ownFileExists;
    MessageBoxes &m_messages;
    std::unique_ptr<SystemInfoTool> m_sysInfo;

    // Controls
    QLabel *m_picIcon = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblDescription = nullptr;
    QLabel *m_lblDisclaimer = nullptr;
    QFrame *m_line1[2] = {nullptr, nullptr};
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdSysInfo = nullptr;
};
