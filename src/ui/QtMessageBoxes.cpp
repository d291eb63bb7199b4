#include "ui/QtMessageBoxes.h"

#include "platform/AppInfo.h"
#include "ui/DialogPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Keeps a Yes/No question open until one of its two buttons is pressed: Esc
// and the close box would otherwise count as No.
class AnswerRequired : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            return true;
        }
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Stands over the middle of the program's window.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        centreOverOwner(*this);
    }
};

} // namespace

int QtMessageBoxes::MsgBox(const QString &prompt, int style, const QString &title)
{
    CentredMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? AppInfo::title() : title);
    // Prompts carry file names, which may hold anything: never rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(prompt);

    switch (style & IconMask) {
    case Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }

    // The first button of each set is the default one, as on the platform the
    // program comes from.
    switch (style & ButtonsMask) {
    case YesNoCancel: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    case YesNo: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.installEventFilter(new AnswerRequired(&box));
        break;
    }
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }

    for (;;) {
        box.exec();
        const QAbstractButton *clicked = box.clickedButton();
        const QMessageBox::StandardButton which =
            clicked ? box.standardButton(const_cast<QAbstractButton *>(clicked)) : QMessageBox::NoButton;
        switch (which) {
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::No:
            return No;
        case QMessageBox::Cancel:
            return Cancel;
        case QMessageBox::Ok:
            return Ok;
        default:
            // Closed without a button. Where a Cancel or OK exists that is the
            // answer; a Yes/No question is asked again.
            if ((style & ButtonsMask) == YesNoCancel)
                return Cancel;
            if ((style & ButtonsMask) == YesNo)
                continue;
            return Ok;
        }
    }
}
