#pragma once

#include "UsableArea.h"
#include "X11Connection.h"

#include <map>
#include <vector>

namespace movlet {

// The struts of the docks and panels that reserve space: read from every
// candidate once (the listed clients and the root's mapped children, since
// some taskbars are not listed), then kept up to date window by window as
// events name them. Every window looked at reports its property changes.
class StrutTable {
public:
    void scan(X11Connection& x, const CGSize& root);
    // Reads again the windows that came, went or changed their struts.
    void update(X11Connection& x, const CGSize& root, std::vector<xcb_window_t> windows);

    std::vector<Strut> struts() const;

private:
    // Sets the struts of `windows` as they are now; those without lose theirs.
    void read(X11Connection& x, const CGSize& root, const std::vector<xcb_window_t>& windows);

    std::vector<std::uint32_t> listed;
    std::map<xcb_window_t, Strut> reserving;
};

} // namespace movlet
