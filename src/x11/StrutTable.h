#pragma once

#include "UsableArea.h"
#include "X11Connection.h"

#include <map>
#include <utility>
#include <vector>

namespace movlet {

// The struts of the docks and panels that reserve space: read from every
// candidate once (the listed clients and the root's mapped children, since
// some taskbars are not listed), then kept up to date window by window as
// events name them. Only docks, windows with struts and unmanaged children of
// the root report their property changes: others' titles wake nobody.
class StrutTable {
public:
    void scan(X11Connection& x, const CGSize& root);
    // Reads the windows that came and forgets those that went, in event order.
    void update(X11Connection& x, const CGSize& root, const std::vector<std::pair<xcb_window_t, bool>>& windows);

    std::vector<Strut> struts() const;

private:
    // Sets the struts of `windows` as they are now; those without lose theirs.
    void read(X11Connection& x, const CGSize& root, const std::vector<xcb_window_t>& windows);

    std::map<xcb_window_t, Strut> reserving;
};

} // namespace movlet
