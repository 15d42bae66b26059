/*
 * Collects the application's visible top-level widgets whose type is exactly Qt::Window or
 * Qt::Dialog, so Qt::Tool and Qt::Popup ones are left out.
 */
#include "OwnWindows.h"

#include <QApplication>
#include <QWidget>

namespace movlet::OwnWindows {

QList<QWidget*> visible()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
            windows.append(widget);
        }
    }
    return windows;
}

} // namespace movlet::OwnWindows
