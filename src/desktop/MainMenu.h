#pragma once

#include <QString>

#include <memory>

class QMenu;
class QWidget;

namespace movlet::MainMenu {

// An untitled menu holding the application, Edit and Window menus with their
// standard shortcuts. Their items act on the active window and its focused
// control. "Hide Others" and "Show All" are left out: on X11 one client does
// not hide the others. A plain menu rather than a menu bar: X11 has no
// application-wide bar to hold it, and a bar widget costs start-up its style
// and the image plug-ins for its overflow button.
std::unique_ptr<QMenu> build(const QString& appName);

// X11 has no global menu bar: the items' shortcuts work inside `window` instead.
void installShortcuts(const QMenu& mainMenu, QWidget& window);

} // namespace movlet::MainMenu
