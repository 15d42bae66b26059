/*
 * Finds the window that owns an X selection whose name ends in the screen number, when built with
 * XCB. screenNumber reads that number from DISPLAY, and screenSelectionOwner then asks the server
 * twice: name to atom, then atom to owner. qtX11Connection lends out Qt's own connection, which
 * callers must not close.
 */
#if MOVLET_HAVE_XCB
#include "ScreenSelection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace movlet {

namespace {

// The screen part of DISPLAY (":0.1" -> 1), 0 when there is none.
int screenNumber()
{
    const char* display = std::getenv("DISPLAY");
    const std::string name = display ? display : "";
    const auto colon = name.rfind(':');
    const auto dot = name.rfind('.');
    // A dot in front of the colon belongs to the host name: "a.b:0" has no screen part and gives
    // 0.
    if (colon == std::string::npos || dot == std::string::npos || dot < colon) {
        return 0;
    }
    return std::atoi(name.c_str() + dot + 1);
}

} // namespace

xcb_connection_t* qtX11Connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t screenSelectionOwner(xcb_connection_t* connection, std::string_view prefix)
{
    const std::string selection = std::string(prefix) + std::to_string(screenNumber());
    // The 1 asks for an existing atom only, so looking does not create the name on the server. XCB
    // replies are allocated with malloc, hence std::free as the deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 1, std::uint16_t(selection.size()), selection.c_str()),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return XCB_WINDOW_NONE; // nobody ever interned it, so nobody owns it
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    // A failed request gives a null reply and counts as no owner.
    return owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace movlet
#endif
