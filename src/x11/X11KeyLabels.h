#pragma once

#include "X11Connection.h"
#include "X11KeyMap.h"
#include "keys/KeyLabels.h"

namespace movlet {

// What every key position reads on the keyboard's current layout: the XKB
// keysym of its key in the active group, at the first level. Empty when the
// server has no XKB.
KeyLabels readKeyLabels(X11Connection& x, const X11KeyMap& keyMap);

} // namespace movlet
