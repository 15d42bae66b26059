// Writes the application icon as SVG and PNGs, and the tray's symbolic icon,
// into a hicolor theme tree:
//   movlet_icon_renderer <output folder> <icon name>
#include "AppIconArt.h"
#include "MenuBarIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// Writes the files one after another and stops at the first failure, leaving those already written
// in place. The exit status is 2 for wrong arguments, 1 for a failed write and 0 when everything
// is written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <icon name>\n", argv[0]);
        return 2;
    }
    // Must be set before the application object, which picks its platform plugin while it is
    // constructed. The offscreen plugin lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    const QString scalable = root + QStringLiteral("/scalable/apps");
    QFile svg(scalable + '/' + name + QStringLiteral(".svg"));
    // The order within the condition matters: the folder must exist before the file opens, and the
    // file must be open before the write.
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(movlet::AppIconArt::svg().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    const QString symbolic = root + QStringLiteral("/symbolic/apps");
    // This file is named by MenuBarIcon and not by the command line's icon name, which applies to
    // the application icon only.
    QFile tray(symbolic + '/' + movlet::MenuBarIcon::symbolicName() + QStringLiteral(".svg"));
    if (!QDir().mkpath(symbolic) || !tray.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        tray.write(movlet::MenuBarIcon::symbolicSvg().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(tray.fileName()));
        return 1;
    }
    for (const int pixels : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // arg() replaces both places of %1, so 48 gives "/48x48/apps".
        const QString folder = root + QStringLiteral("/%1x%1/apps").arg(pixels);
        const QString file = folder + '/' + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !movlet::AppIconArt::render(pixels).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
