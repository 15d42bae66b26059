#include "StrutTable.h"

#include <algorithm>

namespace movlet {

namespace {

// So that a strut set later shows as an event. Selected before the
// properties are read, so no change falls in between.
void watchProperties(X11Connection& x, xcb_window_t window, const xcb_get_window_attributes_reply_t& attributes)
{
    if ((attributes.your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
        const std::uint32_t mask = attributes.your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x.get(), window, XCB_CW_EVENT_MASK, &mask);
    }
}

} // namespace

void StrutTable::scan(X11Connection& x, const CGSize& root)
{
    listed = x.property32(x.root(), XAtom::NET_CLIENT_LIST);
    std::vector<xcb_window_t> children;
    XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr));
    if (tree) {
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        children.assign(first, first + xcb_query_tree_children_length(tree.get()));
    }
    std::vector<xcb_window_t> all(listed.begin(), listed.end());
    all.insert(all.end(), children.begin(), children.end());
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(all.size());
    for (const xcb_window_t w : all) {
        cookies.push_back(xcb_get_window_attributes(x.get(), w));
    }
    std::vector<xcb_window_t> candidates(listed.begin(), listed.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        XReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(x.get(), cookies[i], nullptr));
        if (!a) {
            continue;
        }
        if (i >= listed.size() && a->map_state == XCB_MAP_STATE_VIEWABLE
            && std::find(listed.begin(), listed.end(), all[i]) == listed.end()) {
            candidates.push_back(all[i]);
        }
        watchProperties(x, all[i], *a);
    }
    reserving.clear();
    read(x, root, candidates);
}

void StrutTable::update(X11Connection& x, const CGSize& root, std::vector<xcb_window_t> windows)
{
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    std::erase(windows, x.root());
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_query_tree_cookie_t tree;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t w : windows) {
        cookies.push_back({xcb_get_window_attributes(x.get(), w), xcb_query_tree(x.get(), w)});
    }
    std::vector<xcb_window_t> candidates;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        XReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x.get(), cookies[i].attributes, nullptr));
        XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), cookies[i].tree, nullptr));
        if (!a || !tree) {
            reserving.erase(windows[i]); // gone
            continue;
        }
        watchProperties(x, windows[i], *a);
        const bool isListed = std::find(listed.begin(), listed.end(), windows[i]) != listed.end();
        if (isListed || (a->map_state == XCB_MAP_STATE_VIEWABLE && tree->parent == x.root())) {
            candidates.push_back(windows[i]);
        } else {
            reserving.erase(windows[i]);
        }
    }
    read(x, root, candidates);
}

void StrutTable::read(X11Connection& x, const CGSize& root, const std::vector<xcb_window_t>& windows)
{
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t w : windows) {
        cookies.emplace_back(x.requestProperty(w, x.atom(XAtom::NET_WM_STRUT_PARTIAL), 12),
                             x.requestProperty(w, x.atom(XAtom::NET_WM_STRUT), 4));
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        XReply<xcb_get_property_reply_t> partial(xcb_get_property_reply(x.get(), cookies[i].first, nullptr));
        XReply<xcb_get_property_reply_t> plain(xcb_get_property_reply(x.get(), cookies[i].second, nullptr));
        auto values = X11Connection::values32(partial.get());
        if (values.size() < 12) {
            values = X11Connection::values32(plain.get());
        }
        if (const auto strut = Strut::fromValues(values, static_cast<std::uint32_t>(root.width),
                                                 static_cast<std::uint32_t>(root.height))) {
            reserving[windows[i]] = *strut;
        } else {
            reserving.erase(windows[i]);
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
