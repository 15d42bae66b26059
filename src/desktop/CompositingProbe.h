#pragma once

namespace movlet {

// True when the display blends translucent windows: on X11 when the screen's
// _NET_WM_CM_S<n> selection has an owner; on other platforms always.
bool isCompositingManagerRunning();

} // namespace movlet
