// Renders the program's SVG icon into the PNG sizes that desktop icon
// themes expect: render_icons <icon.svg> <output-dir> <size>...
// Each size goes to <output-dir>/<size>x<size>/apps/<name>.png.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Returns 2 for bad arguments, 1 when a file can't be read or written, and 0 on success. Sizes are
// rendered in turn, so icons written before a failure stay on disk.
int main(int argc, char *argv[])
{
    // Must precede the QGuiApplication constructor, which loads the platform plugin; offscreen
    // needs no display server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as args[0], so five entries means at least one size.
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: render_icons <icon.svg> <output-dir> <name> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icons: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QString outputDir = args.at(2);
    const QString name = args.at(3);
    for (int i = 4; i < args.size(); ++i) {
        // toInt() yields 0 for non-numeric text, so the check below rejects that too.
        const int size = args.at(i).toInt();
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, which would show wherever the icon draws nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        // Both %2 markers take the size: 48 gives <output-dir>/48x48/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outputDir).arg(size);
        // The result is not checked here; a missing directory makes the save below fail.
        QDir().mkpath(dir);
        if (!image.save(QStringLiteral("%1/%2.png").arg(dir, name))) {
            std::fprintf(stderr, "render_icons: cannot write into %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
