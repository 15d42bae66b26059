#pragma once

#include <QString>

#include <memory>

class QMenuBar;
class QWidget;

namespace movlet::MainMenu {

// The application, Edit and Window menus with their standard shortcuts. Their
// items act on the active window and its focused control. "Hide Others" and
// "Show All" are left out: on X11 one client does not hide the others.
std::unique_ptr<QMenuBar> build(const QString& appName);

// X11 has no global menu bar: the items' shortcuts work inside `window` instead.
void installShortcuts(const QMenuBar& mainMenu, QWidget& window);

} // namespace movlet::MainMenu
