/*
 * Sends key presses through the XTest extension and checks which registered hot keys reach the
 * handler, and what registration returns when another client holds a combo. Two connections take
 * part: the service's own makes the grabs and receives events, while the session's sends the fake
 * keys and plays the competing application. A press goes from waitForEvent through defer to
 * dispatchPendingEvents, which calls recordPress and so fills `presses`. The last test puts a
 * HotKeyCenter on top and changes the key codes under it.
 */
#include "X11HotKeyService.h"
#include "XSession.h"
#include "hotkeys/HotKeyCenter.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>

using namespace movlet;
using movlet::test::XSession;

namespace {

// Ctrl+Option+Command+Left: the default shortcut of `left`.
constexpr KeyCombo leftCombo{123, 0x1900};
// These are X key codes in evdev numbering, as XTest and core grabs take them. A KeyCombo holds
// virtual key codes instead, so Left is 113 here but 123 in leftCombo.
constexpr xcb_keycode_t controlKey = 37, altKey = 64, superKey = 133, leftKey = 113, numLockKey = 77;

// userData is the fixture's `presses`, handed over in SetUp. Only the id is kept, so a hot key
// registered as {0x4D564C54, 7} is recorded as 7.
std::int32_t recordPress(const HotKeyEvent* event, void* userData)
{
    static_cast<std::vector<std::uint32_t>*>(userData)->push_back(event->directObject->id);
    return HotKeyStatus::noErr;
}

// Keys go down in the given order and up in reverse, so the modifiers are held for as long as the
// last key is. The flush is needed because xcb buffers requests, and the tests then wait on a
// different connection.
void tap(xcb_connection_t* c, std::initializer_list<xcb_keycode_t> keys)
{
    for (const auto k : keys) {
        xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(c);
}

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        XSession::Options options;
        // openbox runs without key bindings, so that its own grabs cannot get in the way of those
        // the tests make.
        options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
        std::string error;
        session = XSession::start(options, &error);
        ASSERT_TRUE(session) << error;
        connection = X11Connection::open(session->display().c_str(), nullptr);
        service = std::make_unique<X11HotKeyService>(connection);
        service->installEventHandler(recordPress, &presses);
    }

    // Dispatches until `count` presses arrived or the wait ran out.
    bool awaitPresses(std::size_t count)
    {
        const auto deadline = X11Connection::Clock::now() + std::chrono::seconds(3);
        while (presses.size() < count && X11Connection::Clock::now() < deadline) {
            // waitForEvent takes the event off the connection, so it is given back through defer
            // for dispatchPendingEvents to handle. At the deadline the event is empty and the loop
            // ends.
            if (XEvent event = connection->waitForEvent(deadline)) {
                connection->defer(std::move(event));
            }
            service->dispatchPendingEvents();
        }
        return presses.size() >= count;
    }

    // Members are destroyed in reverse order, so the service and its connection go before the
    // session they talk to.
    std::unique_ptr<XSession> session;
    std::shared_ptr<X11Connection> connection;
    std::unique_ptr<X11HotKeyService> service;
    std::vector<std::uint32_t> presses;
};

TEST_F(HotKeys, PressThroughXTestArrivesByIdAlsoWithNumLockOn)
{
    ASSERT_EQ(service->registerHotKey(leftCombo, {0x4D564C54, 7}).status, HotKeyStatus::noErr);
    tap(session->connection(), {controlKey, altKey, superKey, leftKey});
    ASSERT_TRUE(awaitPresses(1));
    EXPECT_EQ(presses, std::vector<std::uint32_t>{7});

    // Num Lock stays on after this tap and adds a modifier bit to the next press. A core grab
    // matches the exact modifier state, so a grab of the plain combo alone would miss it.
    tap(session->connection(), {numLockKey});
    tap(session->connection(), {controlKey, altKey, superKey, leftKey});
    ASSERT_TRUE(awaitPresses(2));
    EXPECT_EQ(presses, (std::vector<std::uint32_t>{7, 7}));
}

TEST_F(HotKeys, ComboGrabbedByAnotherClientIsRefused)
{
    // The session's own connection plays the other application.
    xcb_connection_t* other = session->connection();
    // The checked request waits for the server's verdict, so the rival grab is in place before the
    // service tries on its own connection. A null error means the grab succeeded.
    XReply<xcb_generic_error_t> error(xcb_request_check(
        other, xcb_grab_key_checked(other, 1, session->root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4,
                                    leftKey, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    ASSERT_FALSE(error);
    EXPECT_EQ(service->registerHotKey(leftCombo, {0, 1}).status, HotKeyStatus::eventHotKeyExistsErr);
    // Right is free and still registers.
    EXPECT_EQ(service->registerHotKey({124, 0x1900}, {0, 2}).status, HotKeyStatus::noErr);
}

TEST_F(HotKeys, OneRefusedComboInABatchFailsAloneAndLeavesNoGrabBehind)
{
    constexpr xcb_keycode_t rightKey = 114;
    constexpr std::uint16_t heldModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    xcb_connection_t* other = session->connection();
    // The rival holds only the state without lock modifiers. That one conflict has to refuse the
    // combo as a whole, while the results stay in the order of the requests.
    XReply<xcb_generic_error_t> error(xcb_request_check(
        other, xcb_grab_key_checked(other, 1, session->root(), heldModifiers, leftKey, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC)));
    ASSERT_FALSE(error);
    const auto results = service->registerHotKeys({{leftCombo, {0, 1}}, {{124, 0x1900}, {0, 2}}});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status, HotKeyStatus::eventHotKeyExistsErr);
    EXPECT_EQ(results[1].status, HotKeyStatus::noErr);

    // The other application lets go; the refused combo's other grabs were released, so only
    // right fires. Events come in order: a press of left would arrive before right's.
    xcb_ungrab_key(other, leftKey, session->root(), heldModifiers);
    xcb_flush(other);
    // The taps use the same connection as the ungrab, so the server has released the rival grab
    // before it sees them.
    tap(other, {controlKey, altKey, superKey, leftKey});
    tap(other, {controlKey, altKey, superKey, rightKey});
    ASSERT_TRUE(awaitPresses(1));
    EXPECT_EQ(presses, std::vector<std::uint32_t>{2});
}

// The keyboard's key codes change (xfree86 numbers Left 100 where evdev says 113), and another
// client already holds Ctrl+Alt+Super on the new code: the regrab is refused and the center says so.
TEST_F(HotKeys, AComboTakenMeanwhileIsRefusedAfterAKeyboardChange)
{
    constexpr xcb_keycode_t xfree86Left = 100;
    constexpr std::uint16_t heldModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    // The fixture's service is dropped first, so that two services do not share this connection's
    // events.
    service.reset();
    auto shared = std::make_shared<X11HotKeyService>(connection);
    HotKeyCenter center(shared);
    int told = 0;
    // Subscribing before registration means that `told` counts the notices from registering as
    // well as those from the keyboard change.
    const Subscription subscription = center.subscribeToRefusals([&] { ++told; });
    ASSERT_TRUE(center.registerShortcuts({{WindowAction::left, leftCombo}, {WindowAction::right, {124, 0x1900}}}, true)
                    .empty());
    xcb_connection_t* other = session->connection();
    XReply<xcb_generic_error_t> error(xcb_request_check(
        other, xcb_grab_key_checked(other, 1, session->root(), heldModifiers, xfree86Left, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC)));
    ASSERT_FALSE(error);

    // spawn does not wait for setxkbmap to finish, so the loop below dispatches events until a
    // refusal shows up or five seconds have passed.
    const pid_t setxkbmap = session->spawn({"setxkbmap", "-keycodes", "xfree86"});
    ASSERT_GT(setxkbmap, 0);
    const auto deadline = X11Connection::Clock::now() + std::chrono::seconds(5);
    while (center.refusals().empty() && X11Connection::Clock::now() < deadline) {
        if (XEvent event = connection->waitForEvent(deadline)) {
            connection->defer(std::move(event));
        }
        shared->dispatchPendingEvents();
    }
    EXPECT_EQ(center.refusals(), (std::map<WindowAction, std::string>{{WindowAction::left, ""}}));
    EXPECT_EQ(told, 2);
    // The ids follow the order of registration: 1 is left, 2 is right. The refusal of one must
    // leave the other's id valid.
    EXPECT_FALSE(center.action(1)) << "left is no longer live";
    EXPECT_EQ(center.action(2), WindowAction::right) << "right was regrabbed on its new code";
}

} // namespace
