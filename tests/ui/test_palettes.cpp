/*
 * Measures how well the text of four windows stands out under a dark and a light palette. For each
 * row the test sets the application's palette, builds and shows one window, and has textsOf list
 * its texts as records that can take a text away and put it back. strongestTextContrast grabs the
 * same area with and without the text, takes the pixels that differ for the text, and returns the
 * highest contrast among them. The palette belongs to the whole application, so cleanup puts the
 * original back after each row.
 */
#include "document/EntryList.h"
#include "support/FakeServices.h"
#include "ui/AboutDialog.h"
#include "ui/EntryListView.h"
#include "ui/FolderSearchDialog.h"
#include "ui/MainWindow.h"
#include "ui/SplashWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// WCAG's relative luminance of an sRGB colour.
double luminance(const QColor &colour)
{
    // Undoes the sRGB encoding of one component in the range 0 to 1, with a straight line for the
    // darkest values and a power curve above. The three weights add up to 1, so white gives 1 and
    // black 0.
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give (1 + 0.05) / (0 + 0.05) = 21, the highest ratio there is; equal colours give 1.
    // The 0.05 also keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The classic Windows colours: black on silver and white, a navy highlight.
QPalette lightPalette()
{
    // This constructor takes the button and window colours and derives other roles from them; the
    // calls below replace those that must have a definite colour. setColor without a group sets
    // the active, inactive and disabled colours alike, so the result does not depend on which
    // window has the focus.
    QPalette palette(QColor(192, 192, 192), QColor(192, 192, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    return palette;
}

QPalette darkPalette()
{
    // Close to dark Adwaita: light text on dark grays, a deep blue highlight.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(42, 46, 50));
    palette.setColor(QPalette::WindowText, QColor(252, 252, 252));
    palette.setColor(QPalette::Base, QColor(27, 30, 32));
    palette.setColor(QPalette::AlternateBase, QColor(35, 38, 41));
    palette.setColor(QPalette::Text, QColor(252, 252, 252));
    palette.setColor(QPalette::Button, QColor(49, 54, 59));
    palette.setColor(QPalette::ButtonText, QColor(252, 252, 252));
    palette.setColor(QPalette::BrightText, Qt::white);
    // The near-white highlighted text reaches about 7.4:1 on this blue, so the pair passes by
    // itself, and a failure on a selected row points to the drawing.
    palette.setColor(QPalette::Highlight, QColor(21, 83, 158));
    palette.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    palette.setColor(QPalette::ToolTipBase, QColor(49, 54, 59));
    palette.setColor(QPalette::ToolTipText, QColor(252, 252, 252));
    palette.setColor(QPalette::PlaceholderText, QColor(161, 169, 177));
    // Light and Midlight are brighter than the Window colour, and Mid, Dark and Shadow are darker,
    // so bevels keep their lit and shaded sides.
    palette.setColor(QPalette::Light, QColor(64, 70, 76));
    palette.setColor(QPalette::Midlight, QColor(54, 59, 64));
    palette.setColor(QPalette::Mid, QColor(33, 36, 39));
    palette.setColor(QPalette::Dark, QColor(22, 24, 26));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    return palette;
}

// A widget's text, taken away and put back, so that the pixels the text
// covers can be told from the background under it.
struct TextOf {
    // The widget whose area is grabbed and in whose coordinates "part" is given. It may be a
    // viewport or an enclosing combo box instead of the control that holds the text.
    QWidget *widget;
    QString name;
    // Has to be followed by restore, because later records of the same window expect their texts
    // to be in place.
    std::function<void()> remove;
    std::function<void()> restore;
    QRect part = QRect(); // of the widget, where the text lies; empty: all of it
};

// Every visible, enabled control of the window that shows text.
QList<TextOf> textsOf(QWidget *window)
{
    QList<TextOf> texts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Hidden controls draw nothing to measure, and WCAG sets no contrast for disabled ones.
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                             : widget->objectName();
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty()) {
            const QString text = label->text();
            texts.append({label, name + " \"" + text + "\"", [label] { label->setText(QString()); },
                          [label, text] { label->setText(text); }});
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty()) {
            const QString text = button->text();
            texts.append({button, name + " \"" + text + "\"", [button] { button->setText(QString()); },
                          [button, text] { button->setText(text); }});
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && !edit->text().isEmpty()) {
            const QString text = edit->text();
            QWidget *shown = edit;
            // An editable combo box's text is checked against the box.
            if (qobject_cast<QComboBox *>(edit->parentWidget()))
                shown = edit->parentWidget();
            texts.append({shown, name + " \"" + text + "\"",
                          [edit] {
                              // Without the blocker, code listening for text changes would react
                              // to the edit and could alter the window between the two grabs.
                              const QSignalBlocker quiet(edit);
                              edit->setText(QString());
                          },
                          [edit, text] {
                              const QSignalBlocker quiet(edit);
                              edit->setText(text);
                          }});
        } else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !combo->isEditable()
                                                                   && combo->currentIndex() >= 0) {
            // Editable combo boxes do not get here: their text belongs to a child line edit, which
            // the branch above lists.
            const int index = combo->currentIndex();
            texts.append({combo, name + " \"" + combo->currentText() + "\"",
                          [combo] {
                              const QSignalBlocker quiet(combo);
                              // Index -1 leaves the box without a current item, so its frame and
                              // arrow are drawn without text.
                              combo->setCurrentIndex(-1);
                          },
                          [combo, index] {
                              const QSignalBlocker quiet(combo);
                              combo->setCurrentIndex(index);
                          }});
        } else if (auto *tree = qobject_cast<QTreeWidget *>(widget); tree && tree->topLevelItemCount() > 0) {
            // Shared because remove and restore are separate function objects: the first fills the
            // list that the second reads.
            auto saved = std::make_shared<QList<QPair<QTreeWidgetItem *, QString>>>();
            auto remove = [tree, saved] {
                // This silences the tree's own signals only. The model is a separate object and
                // still tells the view, so the names do vanish from the drawing.
                const QSignalBlocker quiet(tree);
                saved->clear();
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    saved->append({*it, (*it)->text(0)});
                    (*it)->setText(0, QString());
                }
            };
            auto restore = [tree, saved] {
                const QSignalBlocker quiet(tree);
                for (const auto &[item, text] : *saved)
                    item->setText(0, text);
            };
            // Folder by folder: the chosen one is drawn in other colours.
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                // The rectangle is in viewport coordinates, hence the viewport as the record's
                // widget. An item inside a closed folder has a null rectangle, which contains()
                // rejects, as it does a row that is partly scrolled out.
                const QRect shown = tree->visualItemRect(*it);
                if (tree->viewport()->rect().contains(shown) && !(*it)->text(0).isEmpty())
                    texts.append({tree->viewport(), name + " folder " + (*it)->text(0)
                                                        + ((*it)->isSelected() ? " (chosen)" : ""),
                                  remove, restore, shown});
            }
        } else if (auto *list = qobject_cast<EntryListView *>(widget); list && list->entryList()
                                                                      && list->entryList()->count() > 0) {
            EntryList *entries = list->entryList();
            auto saved = std::make_shared<QList<QPair<QString, bool>>>();
            // Rebuilds the list with the same number of rows and the same marks, with or without
            // the texts. A marked row therefore keeps its background in both grabs, and the row
            // rectangles taken earlier still apply.
            auto refill = [entries](const QList<QPair<QString, bool>> &rows, bool withText) {
                entries->clear();
                for (int i = 0; i < rows.size(); ++i) {
                    entries->append(withText ? rows.at(i).first : QString());
                    entries->setMarked(i, rows.at(i).second);
                }
            };
            // Row by row: a marked entry is drawn in other colours.
            for (int row = 0; row < entries->count(); ++row) {
                texts.append({list->viewport(),
                              QStringLiteral("%1 entry %2%3").arg(name).arg(row).arg(entries->isMarked(row) ? " (marked)" : ""),
                              [entries, saved, refill] {
                                  saved->clear();
                                  for (int i = 0; i < entries->count(); ++i)
                                      saved->append({entries->text(i), entries->isMarked(i)});
                                  refill(*saved, false);
                              },
                              [saved, refill] { refill(*saved, true); }, list->visualRect(entries->index(row))});
            }
        }
    }
    return texts;
}

// The strongest contrast between a pixel of the widget's text and the same
// pixel drawn without the text, as the window shows them; 0 when the text
// leaves no pixel changed.
double strongestTextContrast(QWidget *window, const TextOf &text, int *textPixels)
{
    const QRect part = text.part.isEmpty() ? text.widget->rect() : text.part;
    // The grab is made from the window, not the widget, so that whatever shows through behind a
    // label counts as its background.
    const QRect area(text.widget->mapTo(window, part.topLeft()), part.size());
    auto render = [&] {
        window->repaint();
        // RGB32 has no transparency, so two pixels can be compared directly as opaque colours.
        const QImage image = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        return image;
    };
    // The area is fixed before the text goes, so both images have the same size and can be
    // compared pixel by pixel.
    const QImage with = render();
    text.remove();
    const QImage without = render();
    text.restore();
    double strongest = 0;
    *textPixels = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            if (a == b)
                continue;
            ++*textPixels;
            // Smoothed letter edges are blends of text and background and have little contrast.
            // The strongest pixel comes closest to the colour the text is meant to have.
            strongest = std::max(strongest, contrastRatio(QColor(a), QColor(b)));
        }
    }
    return strongest;
}

} // namespace

// Every window follows the desktop's palette: under a dark one as under a
// light one, each text stands out from what it is drawn on, as far as WCAG
// asks of body text (4.5:1), measured on the pixels the windows draw.
class TestPalettes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void textContrastsWithItsBackground_data();
    void textContrastsWithItsBackground();

private:
    QPalette m_original;
};

void TestPalettes::initTestCase()
{
    // Fusion draws with the palette it is given, as desktop styles do.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Saved after the style is set, because a change of style can change the palette too.
    m_original = QApplication::palette();
}

void TestPalettes::cleanup()
{
    QApplication::setPalette(m_original);
}

void TestPalettes::textContrastsWithItsBackground_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("window");
    // Four windows under two palettes give eight rows.
    for (const char *window : {"main", "about", "search", "splash"}) {
        QTest::addRow("dark, %s", window) << true << QString::fromLatin1(window);
        QTest::addRow("light, %s", window) << false << QString::fromLatin1(window);
    }
}

void TestPalettes::textContrastsWithItsBackground()
{
    QFETCH(bool, dark);
    QFETCH(QString, window);
    // Set before the window is built, so that colours read in a constructor also come from this
    // palette.
    QApplication::setPalette(dark ? darkPalette() : lightPalette());

    // These and the folder are declared before "shown", so they are destroyed after the window
    // that uses them.
    ScriptedMessageBoxes messages;
    ScriptedFileDialog dialog;
    RecordingProgram program;
    QTemporaryDir folders;
    std::unique_ptr<QWidget> shown;
    if (window == "main") {
        auto *main = new MainWindow(MainWindow::Services{&messages, &dialog, &program});
        shown.reset(main);
        main->session().list().append(QStringLiteral("/music/Marked entry.mp3"));
        main->session().list().append(QStringLiteral("/music/Plain entry.mp3"));
        // One marked and one plain entry, so that both ways of drawing a row are measured.
        main->session().list().setMarked(0, true);
    } else if (window == "about") {
        shown = std::make_unique<AboutDialog>(AboutDialog::Services{&messages});
    } else if (window == "search") {
        // A shallow folder, so that every folder shown has its name in view.
        QVERIFY(folders.isValid());
        for (const char *name : {"Albums", "Singles"})
            QVERIFY(QDir(folders.path()).mkdir(QString::fromLatin1(name)));
        shown = std::make_unique<FolderSearchDialog>(nullptr, folders.path());
    } else {
        auto *splash = new SplashWindow([] { return nullptr; });
        shown.reset(splash);
    }
    shown->show();
    // textsOf skips invisible widgets, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // A running timer could change or close the splash between the two grabs.
    if (window == "splash")
        static_cast<SplashWindow *>(shown.get())->Timer1()->stop();

    const QList<TextOf> texts = textsOf(shown.get());
    // With an empty list the loop below would pass without having measured anything.
    QVERIFY(texts.size() >= 3);
    for (const TextOf &text : texts) {
        int pixels = 0;
        const double contrast = strongestTextContrast(shown.get(), text, &pixels);
        // Text in exactly its background's colour changes no pixel. It would score 0, and this
        // check names that case apart from weak contrast.
        QVERIFY2(pixels > 0, qPrintable(text.name + " draws no text"));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: contrast %2:1").arg(text.name).arg(contrast, 0, 'f', 2)));
    }
}

QTEST_MAIN(TestPalettes)
#include "test_palettes.moc"
