#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QTimer;
class MainWindow;

// The start-up window. After three seconds, or at once when its bare area is
// clicked, it shows the main window and closes; a key that produces a
// character closes it without showing the main window, which ends the
// program.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    // Makes the main window when it is time to show it.
    using MainWindowFactory = std::function<MainWindow *()>;

    explicit SplashWindow(MainWindowFactory makeMain, QWidget *parent = nullptr);

    QFrame *Frame1() const { return m_frame1; }
    QTimer *Timer1() const { return m_timer1; }
    QLabel *lblProductName() const { return m_lblProductName; }
    QLabel *lblCompanyProduct() const { return m_lblCompanyProduct; }
    QLabel *imgLogo() const { return m_imgLogo; }
    // The main window this splash window showed, if it did.
    MainWindow *shownMain() const { return m_shownMain; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProductName();
    void timerElapsed();
    void frameClicked();
    void handOver();
    static bool producesCharacter(const QKeyEvent *event);

    MainWindowFactory m_makeMain;
    MainWindow *m_shownMain = nullptr;
    QFrame *m_frame1 = nullptr;
    QTimer *m_timer1 = nullptr;
    QLabel *m_imgLogo = nullptr;
    QLabel *m_lblCompanyProduct = nullptr;
    QLabel *m_lblProductName = nullptr;
    QLabel *m_lblPlatform = nullptr;
    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblCopyright = nullptr;
    QLabel *m_lblCompany = nullptr;
};
