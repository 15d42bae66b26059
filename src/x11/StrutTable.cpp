/*
 * Keeps a map from window to the screen-edge space it reserves, filled by a full scan and then
 * corrected for the windows that events name. Both paths end in the same read, which queries each
 * window, replaces its entry and subscribes to further changes where they matter. The map holds
 * only windows whose struts could be read, and its values are handed out as a copy.
 */
#include "StrutTable.h"

#include <algorithm>

namespace movlet {

void StrutTable::scan(X11Connection& x, const CGSize& root)
{
    const auto listed = x.property32(x.root(), XAtom::NET_CLIENT_LIST);
    std::vector<xcb_window_t> candidates(listed.begin(), listed.end());
    XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr));
    // Without a tree reply the scan goes on with the listed clients alone.
    if (tree) {
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        candidates.insert(candidates.end(), first, first + xcb_query_tree_children_length(tree.get()));
    }
    // A window can be both a listed client and a child of the root; sorting brings the duplicates
    // together so that each is queried once.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // Windows gone since the last scan are not among the candidates, so only clearing drops their
    // entries.
    reserving.clear();
    read(x, root, candidates);
}

void StrutTable::update(X11Connection& x, const CGSize& root,
                        const std::vector<std::pair<xcb_window_t, bool>>& windows)
{
    // The last event about a window says whether it is still there.
    std::map<xcb_window_t, bool> came;
    // Later pairs overwrite earlier ones: a window that arrived and then went ends as false and is
    // forgotten without being queried.
    for (const auto& [window, arrived] : windows) {
        came[window] = arrived;
    }
    std::vector<xcb_window_t> arrivals;
    for (const auto& [window, arrived] : came) {
        if (arrived && window != x.root()) {
            arrivals.push_back(window);
        } else {
            reserving.erase(window);
        }
    }
    read(x, root, arrivals);
}

void StrutTable::read(X11Connection& x, const CGSize& root, const std::vector<xcb_window_t>& windows)
{
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_query_tree_cookie_t tree;
        xcb_get_property_cookie_t partial, plain, type;
    };
    // All requests go out before the first reply is awaited, so the batch costs about one round
    // trip instead of five for each window.
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t w : windows) {
        cookies.push_back({xcb_get_window_attributes(x.get(), w), xcb_query_tree(x.get(), w),
                           x.requestProperty(w, x.atom(XAtom::NET_WM_STRUT_PARTIAL), 12),
                           x.requestProperty(w, x.atom(XAtom::NET_WM_STRUT), 4),
                           x.requestProperty(w, x.atom(XAtom::NET_WM_WINDOW_TYPE), 16)});
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // All five replies are taken before any early exit below, because xcb holds an unclaimed
        // reply until someone collects it.
        XReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x.get(), cookies[i].attributes, nullptr));
        XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), cookies[i].tree, nullptr));
        XReply<xcb_get_property_reply_t> partial(xcb_get_property_reply(x.get(), cookies[i].partial, nullptr));
        XReply<xcb_get_property_reply_t> plain(xcb_get_property_reply(x.get(), cookies[i].plain, nullptr));
        XReply<xcb_get_property_reply_t> type(xcb_get_property_reply(x.get(), cookies[i].type, nullptr));
        const xcb_window_t w = windows[i];
        // Erasing first means that a window that is gone, unmapped or without struts loses its old
        // entry on every path below.
        reserving.erase(w);
        if (!a || !tree) {
            continue; // gone
        }
        // A child of the root counts while it is mapped; a framed client while it is managed.
        const bool onRoot = tree->parent == x.root();
        if (onRoot && a->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        auto values = X11Connection::values32(partial.get());
        // The partial property has twelve values, the older plain one four; the plain one counts
        // only when the partial is missing or short.
        if (values.size() < 12) {
            values = X11Connection::values32(plain.get());
        }
        const auto strut = Strut::fromValues(values, static_cast<std::uint32_t>(root.width),
                                             static_cast<std::uint32_t>(root.height));
        if (strut) {
            reserving[w] = *strut;
        }
        const auto types = X11Connection::values32(type.get());
        // A dock is watched even with no strut yet, so that one set later is noticed.
        const bool dock = std::find(types.begin(), types.end(), x.atom(XAtom::NET_WM_WINDOW_TYPE_DOCK)) != types.end();
        // Told when its struts change or it goes. Selected after this reading:
        // a change in between shows in the manager's work area, read again then.
        constexpr std::uint32_t watched = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if ((strut || dock || (onRoot && a->override_redirect)) && (a->your_event_mask & watched) != watched) {
            // Setting an event mask replaces this client's previous one, so the bits already
            // selected are carried over; other clients' masks are separate.
            const std::uint32_t mask = a->your_event_mask | watched;
            xcb_change_window_attributes(x.get(), w, XCB_CW_EVENT_MASK, &mask);
        }
    }
}

std::vector<Strut> StrutTable::struts() const
{
    std::vector<Strut> result;
    result.reserve(reserving.size());
    for (const auto& [window, strut] : reserving) {
        result.push_back(strut);
    }
    return result;
}

} // namespace movlet
