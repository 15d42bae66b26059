/*
 * Checks how a window is moved and resized through accessibility attributes, against an in-memory
 * tree that logs the calls made to it. The provider finds the focused window through the frontmost
 * process, and setFrame then picks an order of size and position writes from the current and the
 * target frame. The tests compare that log exactly, because the order, the grouping and the
 * switching of the enhanced interface are the behaviour under test. Refusals and missing
 * attributes are planted in the tree beforehand.
 */
#include "accessibility/AccessibilityWindowProvider.h"
#include "accessibility/InMemoryAccessibility.h"

#include <gtest/gtest.h>

using namespace movlet;

namespace {

constexpr std::int32_t pid = 42;
// The application and its window share the process id and differ in the second number, so the log
// can tell writes to the one from writes to the other.
const AXUIElement app{pid, 0};
const AXUIElement window{pid, 7};

struct ProviderFixture : ::testing::Test {
    void SetUp() override
    {
        // focusedWindow needs this chain: a frontmost process, then the focused window attribute
        // on its application element, then the window itself.
        ax->applications = {{pid, "App", ActivationPolicy::regular}};
        ax->frontmostPid = pid;
        ax->setAttribute(app, AXAttribute::focusedWindow, window);
        place({100, 100, 800, 600});
    }
    // Puts the frame straight into the tree. This does not count as a write by the provider, so
    // sets() stays empty after it.
    void place(const CGRect& r)
    {
        ax->setAttribute(window, AXAttribute::position, r.origin);
        ax->setAttribute(window, AXAttribute::size, r.size);
    }
    // The attributes written to the window, in order.
    std::vector<std::string> windowWrites() const
    {
        std::vector<std::string> names;
        for (const auto& call : ax->sets()) {
            if (call.element == window) {
                names.push_back(call.attribute);
            }
        }
        return names;
    }

    // The provider is initialised from the two members above it, so the order of declaration
    // matters. The second display starts at x = 1440, right where the first one ends, and the path
    // given to the provider comes back in its log line.
    std::shared_ptr<InMemoryAccessibility> ax = std::make_shared<InMemoryAccessibility>();
    std::shared_ptr<StaticScreenProvider> screens = std::make_shared<StaticScreenProvider>(std::vector<DisplayInfo>{
        {1, {0, 0, 1440, 900}, {0, 25, 1440, 875}}, {2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}}});
    AccessibilityWindowProvider provider{ax, screens, "/opt/movlet"};
};

TEST_F(ProviderFixture, WriteOrderFollowsThePlanner)
{
    struct Case {
        CGRect current, target;
        std::vector<std::string> writes;
    };
    // Shrinking writes the size first, growing writes the position first. For the other display
    // the size is written again after the move, because the first size write happens while the
    // window is still on the old display.
    const Case cases[] = {
        {{0, 25, 1440, 875}, {0, 25, 720, 875}, {"AXSize", "AXPosition"}},           // shrink
        {{0, 25, 720, 400}, {0, 25, 720, 875}, {"AXPosition", "AXSize"}},            // grow
        {{0, 25, 720, 875}, {1440, 0, 960, 1080}, {"AXSize", "AXPosition", "AXSize"}}, // other display
    };
    for (const auto& c : cases) {
        place(c.current);
        // Drops the calls of the case before, so the order compared below is that of one setFrame.
        ax->clearCalls();
        const auto handle = provider.focusedWindow();
        ASSERT_TRUE(handle);
        EXPECT_TRUE(provider.setFrame(c.target, *handle));
        EXPECT_EQ(windowWrites(), c.writes);
        EXPECT_EQ(provider.frame(*handle), c.target);
    }
}

TEST_F(ProviderFixture, UnreadableFrameWritesSizeThenPosition)
{
    // Without a size the current frame is unknown and no order can be planned from it. The target
    // is on the second display, yet there are two writes and not the three that a known frame on
    // the first display gives.
    ax->removeAttribute(window, AXAttribute::size);
    const auto handle = provider.focusedWindow();
    EXPECT_TRUE(provider.setFrame({1440, 0, 960, 1080}, *handle));
    EXPECT_EQ(windowWrites(), (std::vector<std::string>{"AXSize", "AXPosition"}));
}

TEST_F(ProviderFixture, UnsettableSizeWritesOnlyThePosition)
{
    // The question itself succeeds and the answer is no, which differs from a failed question.
    // Leaving the size out still counts as success.
    ax->setSettable(window, AXAttribute::size, {AXErrorCode::success, false});
    const auto handle = provider.focusedWindow();
    EXPECT_TRUE(provider.setFrame({1440, 0, 960, 1080}, *handle));
    EXPECT_EQ(windowWrites(), std::vector<std::string>{"AXPosition"});
}

TEST_F(ProviderFixture, FullScreenWindowIsNotWritten)
{
    ax->setAttribute(window, AXAttribute::fullScreen, true);
    const auto handle = provider.focusedWindow();
    EXPECT_FALSE(provider.setFrame({0, 25, 720, 875}, *handle));
    // Looks at the writes to every element, so not even the application's attributes may be
    // touched.
    EXPECT_TRUE(ax->sets().empty());
}

TEST_F(ProviderFixture, RefusedSizeStillWritesPositionAndLogsOneLine)
{
    ax->failSet(window, AXAttribute::size, AXErrorCode::cannotComplete);
    const auto handle = provider.focusedWindow();
    ::testing::internal::CaptureStderr();
    // One refused write makes the result false, although the position has been written by then.
    EXPECT_FALSE(provider.setFrame({0, 25, 720, 875}, *handle));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "[Movlet/ax] set size FAILED AXError=-25204 (-25211=apiDisabled/no permission, "
                   "-25204=cannotComplete) bundlePath=/opt/movlet\n");
    // Growing in height: position first; the refused size does not stop it.
    EXPECT_EQ(windowWrites(), (std::vector<std::string>{"AXPosition", "AXSize"}));
}

TEST_F(ProviderFixture, TheWritesOfOneFrameFormOneGroup)
{
    using Kind = InMemoryAccessibility::Call::Kind;
    const auto grouped = [&] {
        std::vector<std::string> marks;
        // Reads by the provider are in the same log and are passed over; the brackets show where
        // the group opens and closes around the writes.
        for (const auto& call : ax->calls()) {
            if (call.element == window && call.kind == Kind::beginGroup) {
                marks.push_back("(");
            } else if (call.element == window && call.kind == Kind::endGroup) {
                marks.push_back(")");
            } else if (call.element == window && call.kind == Kind::set) {
                marks.push_back(call.attribute);
            }
        }
        return marks;
    };
    place({0, 25, 720, 875});
    const auto handle = provider.focusedWindow();
    ASSERT_TRUE(provider.setFrame({1440, 0, 960, 1080}, *handle));
    EXPECT_EQ(grouped(), (std::vector<std::string>{"(", "AXSize", "AXPosition", "AXSize", ")"}));

    // A refusal inside still closes the group.
    ax->clearCalls();
    // The window is now on the second display, so going back takes three writes again. Both size
    // writes are refused but still logged, and the position between them goes through.
    ax->failSet(window, AXAttribute::size, AXErrorCode::cannotComplete);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(provider.setFrame({0, 25, 720, 875}, *handle));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(grouped(), (std::vector<std::string>{"(", "AXSize", "AXPosition", "AXSize", ")"}));
}

TEST_F(ProviderFixture, EnhancedInterfaceIsSwitchedOffAroundTheWritesOnlyWhenOn)
{
    // Only the attribute that is on gets switched. The other one is present but false, and must
    // not show up among the writes.
    ax->setAttribute(app, AXAttribute::enhancedUserInterface, true);
    ax->setAttribute(app, AXAttribute::manualAccessibility, false);
    const auto handle = provider.focusedWindow();
    EXPECT_TRUE(provider.setFrame({0, 25, 720, 875}, *handle));
    std::vector<std::string> order;
    // Takes the writes to the application and to the window together, since what counts is that
    // the switch is off before the first frame write and on again after the last.
    for (const auto& call : ax->sets()) {
        order.push_back(call.attribute + "=" + (std::holds_alternative<bool>(*call.value)
                                                    ? (std::get<bool>(*call.value) ? "true" : "false")
                                                    : "frame"));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"AXEnhancedUserInterface=false", "AXPosition=frame", "AXSize=frame",
                                               "AXEnhancedUserInterface=true"}));
}

TEST_F(ProviderFixture, ProbeReadsTheSystemServiceOrFallsBackToTrust)
{
    // With no system service the trust flag decides. Once there is one, its answer wins both ways:
    // the probe succeeds while trust is false, and fails on apiDisabled while trust is true.
    ax->trusted = false;
    EXPECT_FALSE(provider.probeAccessible());
    ax->service = RunningApplication{99, "openbox", ActivationPolicy::prohibited};
    EXPECT_TRUE(provider.probeAccessible()); // no children: noValue still proves the call works
    ax->failCopy({99, 0}, AXAttribute::children, AXErrorCode::apiDisabled);
    ax->trusted = true;
    EXPECT_FALSE(provider.probeAccessible());
}

TEST_F(ProviderFixture, HandlesForTheSameWindowShareIdentity)
{
    // Two separate calls may give two handles, so sameness is asked of the identity and not of the
    // pointers.
    EXPECT_EQ(provider.focusedWindow()->identity(), provider.focusedWindow()->identity());
    ax->frontmostPid.reset();
    EXPECT_EQ(provider.focusedWindow(), nullptr);
}

} // namespace
