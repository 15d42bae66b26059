#pragma once

#include <QIcon>

#include <functional>

namespace movlet {

// An icon made on its first use rather than at once. A themed icon reads and
// parses the icon theme's index the first time any is looked up, which costs
// start-up several milliseconds for icons nobody sees until a menu or window
// opens. `make` must not return a null icon: this one never reports null.
QIcon deferredIcon(std::function<QIcon()> make);
// The same with a theme name of its own, asked for once and without making
// the icon: the name a tray host looks up (empty: none).
QIcon deferredIcon(std::function<QIcon()> make, std::function<QString()> name);

} // namespace movlet
