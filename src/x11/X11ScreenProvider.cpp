#include "X11ScreenProvider.h"

#include "UsableArea.h"

#include <xcb/randr.h>

#include <algorithm>

namespace movlet {

namespace {

struct Monitor {
    std::intptr_t id;
    CGRect frame;
};

std::vector<Monitor> monitors(X11Connection& x)
{
    const CGRect root{0, 0, static_cast<CGFloat>(x.screen().width_in_pixels),
                      static_cast<CGFloat>(x.screen().height_in_pixels)};
    std::vector<Monitor> result;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(x.get(), &xcb_randr_id);
    if (randr && randr->present) {
        XReply<xcb_randr_get_monitors_reply_t> reply(
            xcb_randr_get_monitors_reply(x.get(), xcb_randr_get_monitors(x.get(), x.root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                // User monitors can outlive a shrunk root: keep only what is on it.
                const CGRect frame = CGRect{static_cast<CGFloat>(m->x), static_cast<CGFloat>(m->y),
                                            static_cast<CGFloat>(m->width), static_cast<CGFloat>(m->height)}
                                         .intersection(root);
                if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0) {
                    continue;
                }
                // The first output's id is stable for a monitor; monitors without one keep their
                // name's atom, moved above every XID since atoms and XIDs can share numbers.
                const std::intptr_t id = xcb_randr_monitor_info_outputs_length(m) > 0
                    ? static_cast<std::intptr_t>(xcb_randr_monitor_info_outputs(m)[0])
                    : (std::intptr_t{1} << 32) | static_cast<std::intptr_t>(m->name);
                result.push_back({id, frame});
            }
        }
    }
    if (result.empty()) {
        result.push_back({static_cast<std::intptr_t>(x.root()), root});
    }
    return result;
}

std::vector<Strut> struts(X11Connection& x)
{
    const auto rootWidth = x.screen().width_in_pixels;
    const auto rootHeight = x.screen().height_in_pixels;
    // Some taskbars are not in the client list: look at the root's mapped children too.
    std::vector<xcb_window_t> candidates;
    for (const std::uint32_t w : x.property32(x.root(), XAtom::NET_CLIENT_LIST)) {
        candidates.push_back(w);
    }
    XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (int i = 0; i < count; ++i) {
            cookies.push_back(xcb_get_window_attributes(x.get(), children[i]));
        }
        for (int i = 0; i < count; ++i) {
            XReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(x.get(), cookies[static_cast<std::size_t>(i)], nullptr));
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE
                && std::find(candidates.begin(), candidates.end(), children[i]) == candidates.end()) {
                candidates.push_back(children[i]);
            }
            // So that a strut set later on an unlisted panel shows as a layout change.
            if (a && (a->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
                const std::uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(x.get(), children[i], XCB_CW_EVENT_MASK, &mask);
            }
        }
    }
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(candidates.size());
    for (const xcb_window_t w : candidates) {
        cookies.emplace_back(x.requestProperty(w, x.atom(XAtom::NET_WM_STRUT_PARTIAL), 12),
                             x.requestProperty(w, x.atom(XAtom::NET_WM_STRUT), 4));
    }
    std::vector<Strut> result;
    for (const auto& [partialCookie, plainCookie] : cookies) {
        XReply<xcb_get_property_reply_t> partial(xcb_get_property_reply(x.get(), partialCookie, nullptr));
        XReply<xcb_get_property_reply_t> plain(xcb_get_property_reply(x.get(), plainCookie, nullptr));
        auto values = X11Connection::values32(partial.get());
        if (values.size() < 12) {
            values = X11Connection::values32(plain.get());
        }
        if (const auto strut = Strut::fromValues(values, rootWidth, rootHeight)) {
            result.push_back(*strut);
        }
    }
    return result;
}

std::optional<CGRect> workArea(X11Connection& x)
{
    const auto area = x.property32(x.root(), XAtom::NET_WORKAREA);
    const auto desktop = x.property32(x.root(), XAtom::NET_CURRENT_DESKTOP);
    const std::size_t index = desktop.empty() ? 0 : desktop[0];
    if (area.size() < 4 * (index + 1)) {
        return std::nullopt;
    }
    return CGRect{static_cast<CGFloat>(area[4 * index]), static_cast<CGFloat>(area[4 * index + 1]),
                  static_cast<CGFloat>(area[4 * index + 2]), static_cast<CGFloat>(area[4 * index + 3])};
}

} // namespace

X11ScreenProvider::X11ScreenProvider(std::shared_ptr<X11Connection> connection) : x(std::move(connection))
{
    // What tells a reading is out of date: windows coming and going, the root
    // resized (xrandr --setmonitor sends only that), root properties, RandR.
    x->selectInput(x->root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                  | XCB_EVENT_MASK_PROPERTY_CHANGE);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(x->get(), &xcb_randr_id);
    if (randr && randr->present) {
        xcb_randr_select_input(x->get(), x->root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                                   | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        x->setRandrFirstEvent(randr->first_event);
    }
    x->flush();
}

std::vector<DisplayInfo> X11ScreenProvider::displays() const
{
    if (!x->alive()) {
        last.reset();
        return {};
    }
    x->takeInPendingEvents();
    const auto now = X11Connection::Clock::now();
    if (last && last->generation == x->layoutGeneration() && now - last->readAt < maximumAge) {
        return last->displays;
    }
    last = Reading{readDisplays(), x->layoutGeneration(), now};
    return last->displays;
}

std::vector<DisplayInfo> X11ScreenProvider::readDisplays() const
{
    const auto list = monitors(*x);
    const auto reserved = struts(*x);
    // Panels drawn by the window manager itself (fluxbox's toolbar) show only
    // in the work area, which is trustworthy for a single monitor alone.
    const auto area = list.size() == 1 ? workArea(*x) : std::nullopt;
    std::vector<DisplayInfo> result;
    for (const Monitor& m : list) {
        CGRect visible = usableArea(m.frame, reserved, x->screen().width_in_pixels, x->screen().height_in_pixels);
        if (area) {
            const CGRect narrowed = visible.intersection(*area);
            if (!narrowed.isNull() && narrowed.width() > 0 && narrowed.height() > 0) {
                visible = narrowed;
            }
        }
        result.push_back({m.id, m.frame, visible});
    }
    return result;
}

} // namespace movlet
