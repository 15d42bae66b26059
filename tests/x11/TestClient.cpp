/*
 * Sends raw XCB requests on a connection of its own, so that a test can set up windows and
 * properties independently of the drivers. createWindow leaves its requests in the output buffer,
 * the mapping, destroying and property methods flush, and sync waits until the server has
 * processed them. The silent manager builds on such a client: start takes the root's redirect,
 * completes a check window and only then announces it on the root. It keeps the client, because
 * closing the connection would give up the redirect and destroy the check window.
 */
#include "TestClient.h"

#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <cstring>

namespace movlet::test {

std::unique_ptr<TestClient> TestClient::connect(const std::string& display)
{
    std::unique_ptr<TestClient> client(new TestClient());
    client->conn = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be queried. The early
    // return destroys the client, and its destructor releases that object.
    if (xcb_connection_has_error(client->conn)) {
        return nullptr;
    }
    client->rootWindow = xcb_setup_roots_iterator(xcb_get_setup(client->conn)).data->root;
    return client;
}

TestClient::~TestClient()
{
    if (conn) {
        xcb_disconnect(conn);
    }
}

xcb_atom_t TestClient::atom(const char* name) const
{
    // The 0 makes the server create a name it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request fails. Each call costs a round trip.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

xcb_window_t TestClient::createWindow(const Geometry& g, bool overrideRedirect)
{
    const xcb_window_t window = xcb_generate_id(conn);
    const std::uint32_t values[] = {overrideRedirect ? 1u : 0u};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, rootWindow, g.x, g.y, g.width, g.height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    // WM_CLASS holds two strings, each ended by a NUL. Adding the NULs as characters keeps them in
    // the size: 11 + 1 + 10 + 1 = 23 bytes.
    const std::string cls = std::string("movlet-test") + '\0' + "MovletTest" + '\0';
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(cls.size()), cls.data());
    return window;
}

void TestClient::map(xcb_window_t window)
{
    xcb_map_window(conn, window);
    xcb_flush(conn);
}

void TestClient::unmap(xcb_window_t window)
{
    xcb_unmap_window(conn, window);
    xcb_flush(conn);
}

void TestClient::destroy(xcb_window_t window)
{
    xcb_destroy_window(conn, window);
    xcb_flush(conn);
}

void TestClient::set32(xcb_window_t window, const char* property, xcb_atom_t type,
                       const std::vector<std::uint32_t>& values)
{
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    xcb_flush(conn);
}

void TestClient::setRaw(xcb_window_t window, const char* property, xcb_atom_t type, std::uint8_t format,
                        const std::string& bytes)
{
    // The protocol counts in units of the format, not in bytes: 6 bytes at format 16 are 3 units,
    // and 7 bytes at format 32 are 1, the rest being dropped. The format must be at least 8, or
    // the divisor is zero.
    const auto units = static_cast<std::uint32_t>(bytes.size() / (format / 8));
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, atom(property), type, format, units, bytes.data());
    xcb_flush(conn);
}

void TestClient::setSizeLimits(xcb_window_t window, std::uint32_t minWidth, std::uint32_t minHeight,
                               std::uint32_t maxWidth, std::uint32_t maxHeight)
{
    // Starts zeroed because each setter adds its own flag, and only flagged fields count as hints.
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_min_size(&hints, static_cast<std::int32_t>(minWidth), static_cast<std::int32_t>(minHeight));
    xcb_icccm_size_hints_set_max_size(&hints, static_cast<std::int32_t>(maxWidth), static_cast<std::int32_t>(maxHeight));
    xcb_icccm_set_wm_normal_hints(conn, window, &hints);
    xcb_flush(conn);
}

void TestClient::makeDock(xcb_window_t window, const std::vector<std::uint32_t>& strutPartial)
{
    set32(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {atom("_NET_WM_WINDOW_TYPE_DOCK")});
    set32(window, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, strutPartial);
}

void TestClient::sync()
{
    // The server handles one connection's requests in order, so this reply proves the earlier ones
    // are done. It says nothing about other connections.
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

std::unique_ptr<SilentWindowManager> SilentWindowManager::start(const std::string& display)
{
    auto client = TestClient::connect(display);
    if (!client) {
        return nullptr;
    }
    xcb_connection_t* c = client->connection();
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // Only one client may select SubstructureRedirect on a window. The checked request waits for
    // the server's verdict, so a running manager shows up here as an error.
    if (xcb_generic_error_t* error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, client->root(), XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        return nullptr;
    }
    const xcb_window_t check = client->createWindow({-10, -10, 1, 1}, true);
    client->set32(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    const std::string name = "silent";
    client->setRaw(check, "_NET_WM_NAME", client->atom("UTF8_STRING"), 8, name);
    std::vector<std::uint32_t> supported;
    for (const char* a : {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW",
                          "_NET_MOVERESIZE_WINDOW", "_NET_WM_STATE", "_NET_FRAME_EXTENTS",
                          "_NET_REQUEST_FRAME_EXTENTS"}) {
        supported.push_back(client->atom(a));
    }
    // The root is written after the check window names itself, so nobody can follow the root's
    // property to a half-finished window.
    client->set32(client->root(), "_NET_SUPPORTED", XCB_ATOM_ATOM, supported);
    client->set32(client->root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    client->sync();
    return std::unique_ptr<SilentWindowManager>(new SilentWindowManager(std::move(client)));
}

void SilentWindowManager::publish(const std::vector<xcb_window_t>& clients, xcb_window_t active)
{
    own->set32(own->root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {clients.begin(), clients.end()});
    own->set32(own->root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, {clients.begin(), clients.end()});
    own->set32(own->root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {active});
    own->sync();
}

} // namespace movlet::test
