/*
 * Checks that the text shown for a shortcut's key follows the layout active on the X server. The
 * layout is changed from outside, by setxkbmap or by locking a group over the session's
 * connection. X11HotKeyService picks the change up when its events are dispatched and HotKeyCenter
 * tells its subscribers, after which label() reads the new text through ShortcutText. Nothing
 * changes without dispatching, so the tests go through awaitLabel after each switch.
 */
#include "X11HotKeyService.h"
#include "XSession.h"
#include "XkbHeader.h"
#include "hotkeys/HotKeyCenter.h"
#include "keys/ShortcutText.h"

#include <gtest/gtest.h>

using namespace movlet;
using movlet::test::XSession;

namespace {

// Virtual key codes of the US positions of A, C, M, Y, Z and the semicolon.
constexpr std::uint32_t keyA = 0, keyC = 8, keyM = 46, keyY = 16, keyZ = 6, keySemicolon = 41;

class KeyLabelsOnLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        session = XSession::start({}, &error);
        ASSERT_TRUE(session) << error;
        connection = X11Connection::open(session->display().c_str(), nullptr);
        service = std::make_shared<X11HotKeyService>(connection);
        center = std::make_unique<HotKeyCenter>(service);
        subscription = center->subscribeToKeyLabels([this] { ++told; });
    }

    // Dispatches until the center's labels read `expected` at `keyCode` or the wait ran out.
    bool awaitLabel(std::uint32_t keyCode, const std::string& expected)
    {
        const auto deadline = X11Connection::Clock::now() + std::chrono::seconds(5);
        // The label is compared before any waiting, so text that already matches returns at once
        // without proving a change.
        while (label(keyCode) != expected && X11Connection::Clock::now() < deadline) {
            if (XEvent event = connection->waitForEvent(deadline)) {
                connection->defer(std::move(event));
            }
            service->dispatchPendingEvents();
        }
        return label(keyCode) == expected;
    }

    // The labels are fetched from the center on each call, so a poll never compares against an old
    // copy.
    std::string label(std::uint32_t keyCode) const { return ShortcutText::keyText(keyCode, center->keyLabels()); }

    void setLayout(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{"setxkbmap"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // A failed ASSERT leaves only this helper, not the calling test. spawn does not wait for
        // setxkbmap either; awaitLabel does the waiting.
        ASSERT_GT(session->spawn(argv), 0);
    }

    std::unique_ptr<XSession> session;
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<X11HotKeyService> service;
    std::unique_ptr<HotKeyCenter> center;
    // Declared after the center, so the subscription is destroyed before it.
    Subscription subscription;
    int told = 0;
};

TEST_F(KeyLabelsOnLayouts, LabelsFollowTheLayoutSetBySetxkbmap)
{
    EXPECT_EQ(label(keyZ), "Z");
    EXPECT_EQ(ShortcutText::string({keyM, 0x1900}, center->keyLabels()), "Ctrl+Alt+Super+M");

    struct Case {
        std::vector<std::string> layout;
        // The key the wait watches, then every key checked once it changed.
        std::vector<std::pair<std::uint32_t, std::string>> reads;
    };
    // The order matters: each first entry must differ from what the layout before it gave, or the
    // wait would end too early. The C position, for example, reads C on fr, J on dvorak and C
    // again on us.
    const std::vector<Case> cases{
        {{"de"}, {{keyZ, "Y"}, {keyY, "Z"}, {keySemicolon, "\u00d6"}, {keyM, "M"}}},
        {{"fr"}, {{keyA, "Q"}, {keyM, ","}, {keySemicolon, "M"}, {keyZ, "W"}}},
        {{"us", "-variant", "dvorak"}, {{keyC, "J"}, {keyM, "M"}, {keyZ, ";"}}},
        {{"us"}, {{keyC, "C"}, {keyZ, "Z"}}},
    };
    for (const Case& c : cases) {
        const int before = told;
        setLayout(c.layout);
        ASSERT_TRUE(awaitLabel(c.reads.front().first, c.reads.front().second))
            << c.layout.front() << ": " << label(c.reads.front().first);
        for (const auto& [keyCode, text] : c.reads) {
            EXPECT_EQ(label(keyCode), text) << c.layout.front() << " key " << keyCode;
        }
        EXPECT_GT(told, before) << "subscribers hear of the change";
    }
    EXPECT_EQ(ShortcutText::string({keyM, 0x1900}, center->keyLabels()), "Ctrl+Alt+Super+M");
}

// Two layouts at once: switching to the second group relabels the keys without a new keymap.
TEST_F(KeyLabelsOnLayouts, SwitchingTheActiveGroupRelabels)
{
    // setxkbmap returns once the server took the keymap; the group is locked after that.
    ASSERT_EQ(session->run({"setxkbmap", "-layout", "us,de"}), 0);
    EXPECT_EQ(label(keyZ), "Z") << "the first group is still active";

    xcb_connection_t* other = session->connection();
    // A client has to negotiate the XKB extension before its other XKB requests are accepted, and
    // this connection has not done so in this test.
    XReply<xcb_xkb_use_extension_reply_t> use(
        xcb_xkb_use_extension_reply(other, xcb_xkb_use_extension(other, 1, 0), nullptr));
    ASSERT_TRUE(use && use->supported);
    // The pair 1, 1 says that the group is to be locked and to which one. Groups count from 0, so
    // 1 is "de" in "us,de"; modifiers and latches are left alone.
    xcb_xkb_latch_lock_state(other, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, 1, 0, 0, 0);
    xcb_flush(other);
    // No events were dispatched since the lock request, so this is still the count from before the
    // switch.
    const int before = told;
    ASSERT_TRUE(awaitLabel(keyZ, "Y"));
    EXPECT_EQ(label(keyY), "Z");
    EXPECT_GT(told, before);
}

} // namespace
