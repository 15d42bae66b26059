#include "X11ScreenProvider.h"

#include "UsableArea.h"

#include <xcb/randr.h>

namespace movlet {

namespace {

// The root's size now: it grows and shrinks with RandR, the connection's set-up keeps the first.
CGSize rootSize(X11Connection& x)
{
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), x.root()), nullptr));
    if (!geometry) {
        return {static_cast<CGFloat>(x.screen().width_in_pixels), static_cast<CGFloat>(x.screen().height_in_pixels)};
    }
    return {static_cast<CGFloat>(geometry->width), static_cast<CGFloat>(geometry->height)};
}

// Each monitor's id and frame (visibleFrame the same).
std::vector<DisplayInfo> monitors(X11Connection& x, const CGSize& rootSize)
{
    const CGRect root{{0, 0}, rootSize};
    std::vector<DisplayInfo> result;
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
                result.push_back({id, frame, frame});
            }
        }
    }
    if (result.empty()) {
        result.push_back({static_cast<std::intptr_t>(x.root()), root, root});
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
    // resized (xrandr --setmonitor sends only that), the work area, RandR.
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
    x->setLayoutFollower([this] { follow(); });
}

X11ScreenProvider::~X11ScreenProvider()
{
    x->setLayoutFollower(nullptr);
}

void X11ScreenProvider::follow() const
{
    auto changes = x->takeLayoutChanges();
    if (!last) {
        return; // the first reading reads everything
    }
    if (changes.everything) {
        last.reset();
        return;
    }
    if (changes.empty()) {
        return;
    }
    if (changes.workArea) {
        last->workArea = last->monitors.size() == 1 ? workArea(*x) : std::nullopt;
    }
    if (changes.anyStruts) {
        // The manager reckons its work area from every window's struts: one
        // that set its own while not watched shows here.
        last->struts.scan(*x, last->root);
    } else {
        last->struts.update(*x, last->root, changes.windows);
    }
    reckonDisplays();
}

void X11ScreenProvider::reckonDisplays() const
{
    x->flush();
    const auto reserved = last->struts.struts();
    last->displays.clear();
    for (const DisplayInfo& m : last->monitors) {
        CGRect visible = usableArea(m.frame, reserved, static_cast<std::uint32_t>(last->root.width),
                                    static_cast<std::uint32_t>(last->root.height));
        if (last->workArea) {
            const CGRect narrowed = visible.intersection(*last->workArea);
            if (!narrowed.isNull() && narrowed.width() > 0 && narrowed.height() > 0) {
                visible = narrowed;
            }
        }
        last->displays.push_back({m.id, m.frame, visible});
    }
}

std::vector<DisplayInfo> X11ScreenProvider::displays() const
{
    if (!x->alive()) {
        last.reset();
        return {};
    }
    x->takeInPendingEvents();
    follow();
    if (!last) {
        last.emplace();
        last->root = rootSize(*x);
        last->monitors = monitors(*x, last->root);
        // Panels drawn by the window manager itself (fluxbox's toolbar) show only
        // in the work area, which is trustworthy for a single monitor alone.
        last->workArea = last->monitors.size() == 1 ? workArea(*x) : std::nullopt;
        last->struts.scan(*x, last->root);
        reckonDisplays();
    }
    return last->displays;
}

} // namespace movlet
