// The yardstick: a Qt 6 Widgets program that shows only a tray icon and a menu.
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::black);
    QMenu menu;
    for (const char* title : {"First", "Second", "Third", "Quit"}) {
        menu.addAction(QString::fromLatin1(title));
    }
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setContextMenu(&menu);
    tray.show();
    std::fprintf(stderr, "ready, system tray %s\n", QSystemTrayIcon::isSystemTrayAvailable() ? "available" : "missing");
    return QApplication::exec();
}
