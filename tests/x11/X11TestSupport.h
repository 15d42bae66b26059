#pragma once

#include "X11Accessibility.h"
#include "X11Connection.h"
#include "TestClient.h"
#include "X11ScreenProvider.h"
#include "XSession.h"
#include "accessibility/AccessibilityWindowProvider.h"
#include "window/WindowController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace movlet::test {

// Movlet's real drivers connected to a session, plus the controller over them.
struct Drivers {
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<X11Accessibility> accessibility;
    std::shared_ptr<X11ScreenProvider> screens;
    std::shared_ptr<AccessibilityWindowProvider> windows;
    std::unique_ptr<WindowController> controller;

    // The controller asks for `preferences` on every action.
    static Drivers connect(const XSession& session, const Preferences& preferences = {},
                           X11Accessibility::Timing timing = {});
};

// Runs `program arguments...` with the session's DISPLAY and a private
// settings folder; returns the exit status and fills `output` with stdout.
int runMovlet(const XSession& session, const std::vector<std::string>& arguments, std::string& output);

// Asks the window manager to add (1) or remove (0) a state, as a pager would.
void changeState(XSession& session, xcb_window_t window, const char* state, std::uint32_t action);

// A manager that publishes what the test tells it and manages nothing, so
// every property of the window is the test's own.
class SilentManagerTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::unique_ptr<XSession> x;
    std::unique_ptr<TestClient> client;
    std::unique_ptr<SilentWindowManager> manager;
    xcb_window_t window = 0;
    Drivers drivers;
};

} // namespace movlet::test
