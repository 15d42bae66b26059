#include "TestClient.h"
#include "X11TestSupport.h"
#include "geometry/NumberText.h"

#include <gtest/gtest.h>
#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

using namespace movlet;
using namespace movlet::test;

namespace {

const CGRect monitorA{0, 0, 1440, 900};
const CGRect monitorB{1440, 0, 960, 1080};

// Xvfb can only split its framebuffer: a 2400 x 1080 screen becomes a
// 1440 x 900 monitor holding the output and a 960 x 1080 one beside it.
class TwoMonitors : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        XSession::Options options;
        options.width = 2400;
        options.height = 1080;
        options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
        std::string error;
        session() = XSession::start(options, &error);
        if (!session()) {
            return;
        }
        const std::string xrandr = "DISPLAY=" + session()->display() + " timeout 10 xrandr --setmonitor ";
        if (std::system((xrandr + "A 1440/381x900/238+0+0 screen").c_str()) != 0
            || std::system((xrandr + "B 960/254x1080/286+1440+0 none").c_str()) != 0) {
            session().reset();
        }
    }
    static void TearDownTestSuite() { session().reset(); }
    static std::unique_ptr<XSession>& session()
    {
        static std::unique_ptr<XSession> s;
        return s;
    }

    void SetUp() override
    {
        ASSERT_TRUE(session()) << "no two-monitor session";
        x = session().get();
        drivers = Drivers::connect(*x);
        ASSERT_TRUE(x->waitUntil([&] { return drivers.screens->displays().size() == 2; }));
        client = TestClient::connect(x->display());
        ASSERT_TRUE(client);
    }

    std::vector<DisplayInfo> displays() const { return drivers.screens->orderedDisplays(); }
    std::optional<CGRect> focusedFrame(Drivers& d)
    {
        const auto handle = d.windows->focusedWindow();
        return handle ? d.windows->frame(*handle) : std::nullopt;
    }
    bool listed(xcb_window_t window) const
    {
        const auto list = x->clientList();
        return std::find(list.begin(), list.end(), window) != list.end();
    }

    XSession* x = nullptr;
    Drivers drivers;
    std::unique_ptr<TestClient> client;
};

TEST_F(TwoMonitors, ListsBothMonitorsLeftToRightWithStableIds)
{
    const auto first = displays();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].frame, monitorA);
    EXPECT_EQ(first[1].frame, monitorB);
    EXPECT_EQ(first[0].visibleFrame, monitorA);
    EXPECT_EQ(first[1].visibleFrame, monitorB);
    EXPECT_NE(first[0].id, first[1].id);
    // Another connection, a later read: the same ids.
    const auto again = Drivers::connect(*x).screens->orderedDisplays();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].id, first[0].id);
    EXPECT_EQ(again[1].id, first[1].id);
}

TEST_F(TwoMonitors, MonitorNamedLikeAnOutputIdKeepsAnIdOfItsOwn)
{
    // A monitor without outputs is known by its name's atom; name B after
    // the atom whose number is A's output id, and the two must still differ.
    xcb_connection_t* c = client->connection();
    std::unique_ptr<xcb_randr_get_monitors_reply_t, decltype(&std::free)> monitors(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, client->root(), 1), nullptr), &std::free);
    ASSERT_TRUE(monitors);
    xcb_randr_output_t output = 0;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        if (xcb_randr_monitor_info_outputs_length(it.data) > 0) {
            output = xcb_randr_monitor_info_outputs(it.data)[0];
        }
    }
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> name(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, output), nullptr), &std::free);
    if (!name) {
        GTEST_SKIP() << "no atom has the number of the output id " << output;
    }
    const std::string atomName(xcb_get_atom_name_name(name.get()),
                               static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
    const std::string xrandr = "DISPLAY=" + x->display() + " timeout 10 xrandr ";
    ASSERT_EQ(std::system((xrandr + "--delmonitor B").c_str()), 0);
    ASSERT_EQ(std::system((xrandr + "--setmonitor '" + atomName + "' 960/254x1080/286+1440+0 none").c_str()), 0);
    ASSERT_TRUE(x->waitUntil([&] { return displays().size() == 2; }));
    const auto list = displays();
    EXPECT_EQ(list[1].frame, monitorB);
    EXPECT_NE(list[0].id, list[1].id);
}

TEST_F(TwoMonitors, DisplayMovesWrapAroundInBothDirections)
{
    auto xterm = x->spawnXterm({"-geometry", "80x24+200+150"});
    ASSERT_TRUE(xterm);
    const auto list = displays();
    ASSERT_EQ(list.size(), 2u);
    struct Step {
        WindowAction action;
        std::size_t from, to;
    };
    // Next from the last display and previous from the first wrap around.
    const Step steps[] = {{WindowAction::nextMonitor, 0, 1},
                          {WindowAction::nextMonitor, 1, 0},
                          {WindowAction::previousMonitor, 0, 1},
                          {WindowAction::previousMonitor, 1, 0}};
    for (const bool proportional : {true, false}) {
        Preferences preferences;
        preferences.resizeProportionally = proportional;
        Drivers d = Drivers::connect(*x, preferences);
        for (const Step& step : steps) {
            const auto current = focusedFrame(d);
            ASSERT_TRUE(current);
            const CGRect expected =
                FrameCalculator(true).frameMovingToDisplay(*current, list[step.from], list[step.to], proportional);
            EXPECT_EQ(d.controller->perform(step.action), ActionOutcome::movedToDisplay(expected, list[step.to].id))
                << rawValue(step.action) << " proportional " << proportional;
            // On the other display, xterm's size rounded to its 6 x 13 cells; the window
            // manager may answer the last write after the action has returned.
            std::optional<CGRect> now;
            EXPECT_TRUE(x->waitUntil([&] {
                now = focusedFrame(d);
                const auto on = now ? displayContaining(list, *now) : std::nullopt;
                return on && on->id == list[step.to].id && std::abs(now->width() - expected.width()) <= 6
                    && std::abs(now->height() - expected.height()) <= 13;
            })) << rawValue(step.action) << ": " << (now ? rectText(*now) : "no frame");
            ASSERT_TRUE(now);
        }
    }
    x->stopProcess(xterm->pid);
}

TEST_F(TwoMonitors, StrutsReduceOnlyTheMonitorTheyReachInto)
{
    constexpr std::uint32_t minus30 = 0xffffffe2;
    struct Case {
        const char* what;
        TestClient::Geometry geometry;
        bool managed; // a dock the window manager lists, or a bare mapped child of the root
        std::vector<std::uint32_t> strutPartial;
        CGRect visibleA, visibleB;
    };
    const Case cases[] = {
        {"dock on top of B", {1440, 0, 960, 30}, true,
         {0, 0, 30, 0, 0, 0, 0, 0, 1440, 2399, 0, 0}, monitorA, {1440, 30, 960, 1050}},
        // 210 from the root's bottom edge is 30 above A's, which ends at 900.
        {"unlisted panel at the bottom of A", {0, 870, 1440, 30}, false,
         {0, 0, 0, 210, 0, 0, 0, 0, 0, 0, 0, 1439}, {0, 0, 1440, 870}, monitorB},
        {"left strut of A", {0, 0, 40, 900}, true,
         {40, 0, 0, 0, 0, 899, 0, 0, 0, 0, 0, 0}, {40, 0, 1400, 900}, monitorB},
        {"strut taller than B", {1440, 0, 960, 30}, true,
         {0, 0, 2000, 0, 0, 0, 0, 0, 1440, 2399, 0, 0}, monitorA, monitorB},
        {"negative struts", {0, 0, 30, 30}, false,
         {minus30, minus30, minus30, minus30, 0, 1079, 0, 1079, 0, 2399, 0, 2399}, monitorA, monitorB},
    };
    for (const Case& c : cases) {
        const xcb_window_t w = client->createWindow(c.geometry, !c.managed);
        client->makeDock(w, c.strutPartial);
        client->map(w);
        client->sync();
        if (c.managed) {
            ASSERT_TRUE(x->waitUntil([&] { return listed(w); })) << c.what;
        }
        const auto list = displays();
        ASSERT_EQ(list.size(), 2u) << c.what;
        EXPECT_EQ(list[0].visibleFrame, c.visibleA) << c.what;
        EXPECT_EQ(list[1].visibleFrame, c.visibleB) << c.what;
        client->destroy(w);
        client->sync();
        ASSERT_TRUE(x->waitUntil([&] { return !listed(w); })) << c.what;
    }
}

TEST_F(TwoMonitors, PlainStrutCoversWholeEdgesOfTheRootOnly)
{
    // _NET_WM_STRUT without the partial form spans the whole root edge: a
    // left strut reaches A, which touches the root's left edge, but not B.
    const xcb_window_t w = client->createWindow({0, 0, 50, 1080}, true);
    client->set32(w, "_NET_WM_STRUT", XCB_ATOM_CARDINAL, {50, 0, 0, 0});
    client->map(w);
    client->sync();
    const auto list = displays();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].visibleFrame, (CGRect{50, 0, 1390, 900}));
    EXPECT_EQ(list[1].visibleFrame, monitorB);
    client->destroy(w);
}

TEST_F(TwoMonitors, StrutsThatComeAndGoAreSeenByTheNextReading)
{
    // Readings are kept until events name a change; a change must still show at once,
    // for an unlisted panel (override-redirect) and for one the window manager lists.
    const std::vector<std::uint32_t> bottom210{0, 0, 0, 210, 0, 0, 0, 0, 0, 0, 0, 1439};
    for (const bool unlisted : {true, false}) {
        const xcb_window_t w = client->createWindow({0, 870, 1440, 30}, unlisted);
        // A listed window comes and goes with the window manager's list.
        const auto listedAs = [&](bool wanted) {
            return x->waitUntil([&] {
                const auto clients = x->clientList();
                return unlisted || (std::find(clients.begin(), clients.end(), w) != clients.end()) == wanted;
            });
        };
        client->map(w);
        ASSERT_TRUE(listedAs(true));
        ASSERT_EQ(displays()[0].visibleFrame, monitorA) << unlisted;
        client->makeDock(w, bottom210);
        client->sync();
        // A managed window's later struts show through the manager's work area.
        ASSERT_TRUE(unlisted || x->waitUntil([&] {
            const auto area = x->property32(x->root(), "_NET_WORKAREA");
            return area.size() >= 4 && area[3] == 870;
        }));
        EXPECT_EQ(displays()[0].visibleFrame, (CGRect{0, 0, 1440, 870})) << unlisted;
        client->destroy(w);
        client->sync();
        ASSERT_TRUE(listedAs(false));
        EXPECT_EQ(displays()[0].visibleFrame, monitorA) << unlisted;
    }
    // A panel that comes with its strut already set, and one that is only unmapped.
    const xcb_window_t panel = client->createWindow({0, 870, 1440, 30}, true);
    client->makeDock(panel, bottom210);
    client->sync();
    ASSERT_EQ(displays()[0].visibleFrame, monitorA);
    client->map(panel);
    client->sync();
    EXPECT_EQ(displays()[0].visibleFrame, (CGRect{0, 0, 1440, 870}));
    client->unmap(panel);
    client->sync();
    EXPECT_EQ(displays()[0].visibleFrame, monitorA);
    client->destroy(panel);
}

} // namespace
