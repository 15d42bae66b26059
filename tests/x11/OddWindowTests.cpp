#include "TestClient.h"
#include "X11TestSupport.h"
#include "geometry/FrameWritePlanner.h"
#include "geometry/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace movlet;
using namespace movlet::test;

namespace {

using Clock = std::chrono::steady_clock;

// Actions on odd windows must end quickly with a clear outcome whatever the window says.
constexpr auto actionBound = std::chrono::milliseconds(1500);

const AXUIElement* elementOf(const std::shared_ptr<WindowHandle>& handle)
{
    const auto* ax = dynamic_cast<const AccessibilityWindowProvider::AXHandle*>(handle.get());
    return ax ? &ax->element : nullptr;
}

class OddWindowsUnderOpenbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        x = startOpenbox(&error);
        ASSERT_TRUE(x) << error;
        client = TestClient::connect(x->display());
        ASSERT_TRUE(client);
        // A managed xterm shows openbox is past its start-up, which loses map
        // requests sent during it; the odd windows come after.
        auto managed = x->spawnXterm({"-geometry", "80x24+200+150"});
        ASSERT_TRUE(managed);
        xterm = *managed;
        drivers = Drivers::connect(*x);
    }

    // Maps `w` and waits until openbox manages and focuses it.
    bool mapManaged(xcb_window_t w)
    {
        client->map(w);
        return x->waitUntil([&] {
            const auto list = x->clientList();
            return std::find(list.begin(), list.end(), w) != list.end() && x->activeWindow() == w
                && !x->property32(w, "_NET_FRAME_EXTENTS").empty();
        });
    }

    std::unique_ptr<XSession> x;
    std::unique_ptr<TestClient> client;
    XSession::Client xterm;
    Drivers drivers;
};

TEST_F(OddWindowsUnderOpenbox, WindowsOfFixedOrTinySizeAreOnlyMoved)
{
    struct Case {
        const char* what;
        TestClient::Geometry geometry;
        std::uint32_t minWidth, minHeight, maxWidth, maxHeight;
        bool sizeSettable;
    };
    const Case cases[] = {
        {"fixed 300 x 200", {100, 100, 300, 200}, 300, 200, 300, 200, false},
        // X has no windows of size 0; hints may still claim it.
        {"hints fixing the size at 0 x 0", {100, 100, 1, 1}, 0, 0, 0, 0, false},
        {"1 x 1 without limits", {100, 100, 1, 1}, 0, 0, 100000, 100000, true},
    };
    const DisplayInfo display = drivers.screens->orderedDisplays().at(0);
    for (const Case& c : cases) {
        const xcb_window_t w = client->createWindow(c.geometry);
        client->setSizeLimits(w, c.minWidth, c.minHeight, c.maxWidth, c.maxHeight);
        ASSERT_TRUE(mapManaged(w)) << c.what;
        const auto handle = drivers.windows->focusedWindow();
        ASSERT_TRUE(handle) << c.what;
        ASSERT_EQ(elementOf(handle)->window, w) << c.what;
        EXPECT_EQ(drivers.accessibility->isAttributeSettable(*elementOf(handle), AXAttribute::size).settable,
                  c.sizeSettable)
            << c.what;
        const auto before = drivers.windows->frame(*handle);
        ASSERT_TRUE(before) << c.what;

        const CGRect target = *FrameCalculator(true).frame(WindowAction::left, display, *before,
                                                           Preferences{}.layoutConfig(), CenterResizeMode::keepSize());
        const auto start = Clock::now();
        EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::applied(target)) << c.what;
        EXPECT_LT(Clock::now() - start, actionBound) << c.what;
        // The size stays where it cannot be set; the window then sits where the controller anchors it in the target.
        const CGRect expected = c.sizeSettable
            ? target
            : CGRect{FrameWritePlanner::anchoredOrigin(before->size, target, display.visibleFrame), before->size};
        std::optional<CGRect> after;
        // openbox may answer the last write after the action has returned.
        EXPECT_TRUE(x->waitUntil([&] {
            after = drivers.windows->frame(*handle);
            return after && after->approximatelyEquals(expected, c.sizeSettable ? 2 : 0);
        })) << c.what << ": " << (after ? rectText(*after) : "no frame");
        client->destroy(w);
        ASSERT_TRUE(x->waitUntil([&] { return x->clientList().size() == 1; })) << c.what;
    }
}

TEST_F(OddWindowsUnderOpenbox, AbsurdFrameExtentsAreIgnoredUntilTheManagerRestatesThem)
{
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);
    const auto real = drivers.windows->frame(*handle);
    ASSERT_TRUE(real);
    const auto extents = x->property32(xterm.window, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u);

    client->set32(xterm.window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {100000, 100000, 100000, 100000});
    client->sync();
    const auto absurd = drivers.windows->frame(*handle);
    ASSERT_TRUE(absurd);
    // No decorations of 100000 px: the frame window openbox put the client in tells the real ones.
    EXPECT_EQ(*absurd, *real);

    const CGRect target{0, 0, 720, 900};
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::applied(target));
    const auto now = drivers.windows->frame(*handle);
    ASSERT_TRUE(now);
    EXPECT_LE(std::abs(now->width() - target.width()), 6);
    EXPECT_LE(std::abs(now->height() - target.height()), 13);
    EXPECT_GE(now->minX(), 0);
    EXPECT_GE(now->minY(), 0);
}

class OddWindowsUnderSilentManager : public SilentManagerTest {};

TEST_F(OddWindowsUnderSilentManager, ActiveWindowThatDoesNotExistMeansNoFocusedWindow)
{
    const xcb_window_t gone = client->createWindow({0, 0, 10, 10});
    client->destroy(gone);
    // A manager lagging behind still lists the window it was told about.
    manager->publish({window, gone}, gone);
    EXPECT_FALSE(drivers.windows->focusedWindow());
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::noFocusedWindow());
    // The stale entry is no application of its own.
    const auto apps = drivers.accessibility->runningApplications();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].localizedName, "MovletTest");

    manager->publish({window}, 0x3fffff0);
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::noFocusedWindow());
}

TEST_F(OddWindowsUnderSilentManager, PropertiesLeftBehindByAManagerThatIsGone)
{
    const xcb_window_t gone = client->createWindow({0, 0, 10, 10});
    client->destroy(gone);
    manager.reset();
    ASSERT_TRUE(x->waitUntil([&] { return !drivers.accessibility->isProcessTrusted(); }));
    // Naming a window that does not exist: nothing to act on, and no manager to prove control.
    client->set32(client->root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {window, gone});
    client->set32(client->root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {gone});
    client->sync();
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::notTrusted());
    // Naming a live window: with nobody to ask, it is configured directly and lands exactly.
    client->set32(client->root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window});
    client->sync();
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::applied({0, 0, 720, 900}));
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);
    EXPECT_EQ(drivers.windows->frame(*handle), (CGRect{0, 0, 720, 900}));
}

TEST_F(OddWindowsUnderSilentManager, ShortAndGarbledPropertiesReadAsAbsent)
{
    const xcb_atom_t cardinal = XCB_ATOM_CARDINAL;
    client->set32(window, "_NET_FRAME_EXTENTS", cardinal, {5, 5});
    client->setRaw(window, "_GTK_FRAME_EXTENTS", cardinal, 8, "garbage!");
    client->setRaw(window, "_NET_WM_STATE", XCB_ATOM_ATOM, 16, "\x01\x02\x03\x04");
    client->set32(window, "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM, {});
    client->setRaw(window, "_NET_WM_PID", cardinal, 8, "12345");
    client->setRaw(window, "WM_CLASS", XCB_ATOM_STRING, 8, "no separators");
    client->set32(window, "WM_NORMAL_HINTS", client->atom("WM_SIZE_HINTS"), {0x30, 10, 10});
    client->sync();
    manager->publish({window}, window);

    const auto apps = drivers.accessibility->runningApplications();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].localizedName, std::nullopt);
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);
    EXPECT_EQ(drivers.windows->frame(*handle), (CGRect{100, 100, 400, 300}));
    // An empty list of allowed actions allows no resize.
    EXPECT_FALSE(drivers.accessibility->isAttributeSettable(*elementOf(handle), AXAttribute::size).settable);
    EXPECT_EQ(drivers.accessibility->copyAttributeValue(*elementOf(handle), AXAttribute::fullScreen).value,
              AXValue{false});

    // The silent manager never moves it, and the outcome says so.
    const auto start = Clock::now();
    const ActionOutcome outcome = drivers.controller->perform(WindowAction::left);
    EXPECT_LT(Clock::now() - start, actionBound);
    EXPECT_EQ(outcome, ActionOutcome::applyFailed({0, 0, 720, 900}));
}

} // namespace
