#pragma once

#include <QList>

class QWidget;

namespace movlet::OwnWindows {

// Movlet's visible windows and dialogs; menus, tooltips and overlays do not count.
QList<QWidget*> visible();

} // namespace movlet::OwnWindows
