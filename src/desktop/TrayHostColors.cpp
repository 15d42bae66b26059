/*
 * Looks up the window that owns the tray selection, reads the colour property from it and turns
 * the first three values into one colour. A step that finds nothing ends the search with no
 * colour, as does a build without XCB.
 */
#include "TrayHostColors.h"

#include "ScreenSelection.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace movlet {

std::optional<QColor> trayHostForeground()
{
#if MOVLET_HAVE_XCB
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return std::nullopt;
    }
    const xcb_window_t tray = screenSelectionOwner(connection, "_NET_SYSTEM_TRAY_S");
    if (tray == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    constexpr std::string_view name = "_NET_SYSTEM_TRAY_COLORS";
    // The 1 means "only if it exists": when no client has interned the name, the reply holds
    // XCB_ATOM_NONE.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.data()),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // Twelve 16-bit channels: normal, error, warning and success colours; the first three are normal.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> colors(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, tray, atom->atom, XCB_ATOM_CARDINAL, 0, 12), nullptr),
        &std::free);
    // Three values of four bytes need 12 bytes; with less, the copy below would read past the
    // reply.
    if (!colors || colors->format != 32 || xcb_get_property_value_length(colors.get()) < 3 * 4) {
        return std::nullopt;
    }
    std::uint32_t rgb[3];
    std::memcpy(rgb, xcb_get_property_value(colors.get()), sizeof rgb);
    // Each channel sits in the low 16 bits of its 32-bit value: 0x0000FFFF becomes 65535, full
    // intensity.
    return QColor::fromRgba64(std::uint16_t(rgb[0]), std::uint16_t(rgb[1]), std::uint16_t(rgb[2]));
#else
    return std::nullopt;
#endif
}

} // namespace movlet
