#pragma once

#include "model/KeyCombo.h"
#include "model/WindowAction.h"

#include <map>

namespace movlet {

using ShortcutTable = std::map<WindowAction, KeyCombo>;

namespace DefaultShortcuts {
// The factory shortcut of every action.
const ShortcutTable& bindings();
} // namespace DefaultShortcuts

} // namespace movlet
