/*
 * Opens message boxes through QtMessageBoxes::MsgBox and checks what they show, where they stand
 * and what they answer. MsgBox does not return until its box is answered, so each test first gives
 * whenModalShows a callback. That callback copies what it needs from the open box into local
 * variables and clicks a button, which lets MsgBox return; the comparisons come afterwards.
 */
#include "ui/QtMessageBoxes.h"
#include "support/ModalDialogs.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

// The real message boxes: the buttons, default, icon and title each style
// gives, the answer of each button, and prompts shown as they stand.
class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    void styles_data();
    void styles();
    void promptIsPlainText();
    void standsOverTheMiddleOfItsWindow_data();
    void standsOverTheMiddleOfItsWindow();
};

void TestMessageBoxes::styles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    // The columns are plain ints, so sets of buttons are stored as combined flags and compared as
    // one number.
    const int yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    // A style joins a button set and an icon with "|". Here YesNoCancel with Exclamation has to
    // give three buttons, Yes as the default and the Warning icon, and pressing Yes has to return
    // MessageBoxes::Yes.
    QTest::newRow("save question, Yes") << (MessageBoxes::YesNoCancel | MessageBoxes::Exclamation) << "Save?"
                                        << yesNoCancel << int(QMessageBox::Yes) << int(QMessageBox::Warning)
                                        << int(QMessageBox::Yes) << int(MessageBoxes::Yes);
    QTest::newRow("save question, Cancel") << (MessageBoxes::YesNoCancel | MessageBoxes::Exclamation) << "Save?"
                                           << yesNoCancel << int(QMessageBox::Yes) << int(QMessageBox::Warning)
                                           << int(QMessageBox::Cancel) << int(MessageBoxes::Cancel);
    QTest::newRow("two-button question, No") << (MessageBoxes::YesNo | MessageBoxes::Exclamation) << "Save?"
                                             << yesNo << int(QMessageBox::Yes) << int(QMessageBox::Warning)
                                             << int(QMessageBox::No) << int(MessageBoxes::No);
    // The empty title makes styles() expect the application's name in the title bar.
    QTest::newRow("refusal under the application title")
        << (MessageBoxes::OkOnly | MessageBoxes::Critical) << "" << int(QMessageBox::Ok) << int(QMessageBox::Ok)
        << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(MessageBoxes::Ok);
}

void TestMessageBoxes::styles()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(int, press);
    QtMessageBoxes messages(nullptr);
    QString shownTitle;
    int buttons = 0;
    int defaultButton = 0;
    // Starts at -1 because 0 is QMessageBox::NoIcon, so a callback that never ran cannot look like
    // a box without an icon.
    int icon = -1;
    whenModalShows<QMessageBox>([&](QMessageBox *box) {
        shownTitle = box->windowTitle();
        buttons = int(box->standardButtons());
        defaultButton = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0;
        icon = int(box->icon());
        // The button to press has to be one the row's style shows, or button() returns null.
        box->button(QMessageBox::StandardButton(press))->click();
    });
    const int answer = messages.MsgBox(QStringLiteral("Save Open File?"), style, title);
    QCOMPARE(shownTitle, title.isEmpty() ? QStringLiteral("Quorvale") : title);
    QTEST(buttons, "buttons");
    QTEST(defaultButton, "defaultButton");
    QTEST(icon, "icon");
    QTEST(answer, "answer");
}

void TestMessageBoxes::promptIsPlainText()
{
    // A file name is shown as it is spelled, never drawn as markup.
    const QString prompt =
        QStringLiteral("Could not open the playlist \"/tmp/<font color=red size=7>x</font>.m3u\".");
    QtMessageBoxes messages(nullptr);
    // Starts as the opposite of the expected format, so PlainText can only have come from the box.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    whenModalShows<QMessageBox>([&](QMessageBox *box) {
        format = box->textFormat();
        // The box draws its prompt in a child label, next to others such as the icon's, so the
        // labels are searched for the exact text.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text() == prompt)
                shown = label->text();
        }
        box->button(QMessageBox::Ok)->click();
    });
    messages.MsgBox(prompt, MessageBoxes::OkOnly | MessageBoxes::Critical);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, prompt);
}


void TestMessageBoxes::standsOverTheMiddleOfItsWindow_data()
{
    QTest::addColumn<bool>("parentShows");
    QTest::newRow("over the window it belongs to") << true;
    // At start-up, before the main window shows: over the splash.
    QTest::newRow("over the window on screen, before its own shows") << false;
}

void TestMessageBoxes::standsOverTheMiddleOfItsWindow()
{
    QFETCH(bool, parentShows);
    // Clear of the screen's edges (the test screen is 800 by 600), and of
    // its middle, where a box with nothing to stand over goes.
    QWidget main;
    // Centred near (480, 230), while the splash is near (550, 360) and the screen's middle is
    // (400, 300). These lie far more than 4 pixels apart, so a box over the wrong one fails.
    main.resize(560, 420);
    QWidget splash;
    splash.setGeometry(380, 250, 340, 220);
    QWidget &owner = parentShows ? main : splash;
    if (parentShows) {
        main.move(200, 20);
        main.show();
    } else {
        splash.show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // The parent is main in both rows. In the second it is hidden, so the box has to find the
    // visible splash by itself.
    QtMessageBoxes messages(&main);
    QPoint centre;
    whenModalShows<QMessageBox>([&](QMessageBox *box) {
        centre = box->frameGeometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    messages.MsgBox("Could not open the playlist.", MessageBoxes::OkOnly | MessageBoxes::Critical);

    const QPoint off = centre - owner.frameGeometry().center();
    // The horizontal and vertical distances are added: 2 and 2 pass, 3 and 2 do not.
    QVERIFY2(off.manhattanLength() <= 4, qPrintable(QString("%1, %2 from the middle").arg(off.x()).arg(off.y())));
}

QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
