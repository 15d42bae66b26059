/*
 * Exercises window actions from the bottom up: first the fake window provider, then the store of
 * remembered frames, then the controller that uses both. A space action goes straight to the space
 * mover; other actions need trust, a focused window and a readable frame before the settings are
 * read. The controller then works out a target, remembers the old frame, writes, and reads back
 * what the window made of it. The fake adopts accepted writes exactly, while the scripted provider
 * lets a test alter, refuse or lose them. Settings, displays and read counters sit in the shared
 * fixture, so tests can change them between actions.
 */
#include "CoreTestPrinters.h"

#include "window/FakeWindowProvider.h"
#include "window/SnapBackStore.h"
#include "window/SpaceMoving.h"
#include "window/WindowController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace movlet;

namespace {

// NaN compares unequal to everything, itself included, so frames that may hold it are checked with
// isFinite rather than ==.
constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();

using A = WindowAction;

// An id, the full frame and the visible frame, with y growing downwards. The visible frame starts
// 25 points down and is 875 high, and targets are computed from it, not from the full 900.
const DisplayInfo mainDisplay{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}};
const DisplayInfo rightDisplay{2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};
const CGRect startFrame{100, 100, 800, 600};
// The left half of the main display's visible frame: 1440 / 2 = 720 wide and the whole 875 high.
const CGRect leftHalf{0, 25, 720, 875};

// One bad component is enough to fail: a frame with three good numbers and a NaN width is not
// finite.
bool isFinite(const CGRect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
}

// --- FakeWindowProvider ---------------------------------------------------------

TEST(FakeWindowProvider, FocusedOnlyWhenTrustedAndFocused)
{
    EXPECT_NE(FakeWindowProvider(startFrame, true, true).focusedWindow(), nullptr);
    EXPECT_EQ(FakeWindowProvider(startFrame, false, true).focusedWindow(), nullptr);
    EXPECT_EQ(FakeWindowProvider(startFrame, true, false).focusedWindow(), nullptr);

    FakeWindowProvider fake(startFrame, true, true);
    EXPECT_TRUE(fake.probeAccessible());
    // The flag is looked at on each call, so trust withdrawn later takes effect at once on a
    // provider already in use.
    fake.trusted = false;
    EXPECT_FALSE(fake.isTrusted());
    EXPECT_FALSE(fake.probeAccessible());
    EXPECT_EQ(fake.focusedWindow(), nullptr);
}

TEST(FakeWindowProvider, RecordsAcceptedWritesUnchanged)
{
    FakeWindowProvider fake(startFrame, true, true);
    const auto handle = fake.focusedWindow();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->identity(), "fake-window");
    EXPECT_EQ(fake.focusedWindow(), handle) << "the same window every time";
    EXPECT_EQ(fake.lastSetFrame(), std::nullopt);
    EXPECT_EQ(fake.frame(*handle), startFrame);

    // A negative width and fractions go in as they are: the fake neither rounds nor normalizes, so
    // a test sees exactly what was written.
    EXPECT_TRUE(fake.setFrame({1.5, 2.5, -3, 4}, *handle));
    EXPECT_TRUE(fake.setFrame(leftHalf, *handle));
    EXPECT_EQ(fake.setFrames(), (std::vector<CGRect>{{1.5, 2.5, -3, 4}, leftHalf}));
    EXPECT_EQ(fake.lastSetFrame(), leftHalf);
    EXPECT_EQ(fake.currentFrame, leftHalf);
}

TEST(FakeWindowProvider, RefusesWritesWhenToldTo)
{
    FakeWindowProvider fake(startFrame, true, true);
    fake.failsToSetFrame = true;
    const auto handle = fake.focusedWindow();
    EXPECT_FALSE(fake.setFrame(leftHalf, *handle));
    // A refused write leaves no trace in this list, unlike in ScriptedWindows, which logs it
    // before refusing.
    EXPECT_TRUE(fake.setFrames().empty());
    EXPECT_EQ(fake.currentFrame, startFrame);
}

TEST(FakeWindowProvider, OnlyItsOwnHandleObjectCounts)
{
    FakeWindowProvider fake(startFrame, true, true);
    FakeWindowProvider other(startFrame, true, true);
    const auto foreign = other.focusedWindow();
    // Both fakes give the same identity text, so what tells the handles apart is the object
    // itself.
    EXPECT_EQ(foreign->identity(), fake.focusedWindow()->identity());
    EXPECT_EQ(fake.frame(*foreign), std::nullopt);
    EXPECT_FALSE(fake.setFrame(leftHalf, *foreign));
    EXPECT_TRUE(fake.setFrames().empty());
}

TEST(UnsupportedSpaceMover, RefusesEveryDirection)
{
    UnsupportedSpaceMover mover;
    for (const auto direction : {SpaceDirection::previous, SpaceDirection::next, SpaceDirection::above,
                                 SpaceDirection::below}) {
        EXPECT_EQ(mover.moveFocusedWindow(direction), SpaceMoveResult::unsupported);
    }
    EXPECT_EQ(rawValue(SpaceMoveResult::unsupported), "unsupported");
    EXPECT_EQ(rawValue(SpaceMoveResult::attempted), "attempted");
}

// --- SnapBackStore ----------------------------------------------------------------

const CGRect frameA1{1, 1, 10, 10};
const CGRect frameA2{2, 2, 20, 20};
const CGRect frameB{3, 3, 30, 30};

TEST(SnapBackStore, NewStoreKnowsNothing)
{
    SnapBackStore store(200);
    EXPECT_FALSE(store.hasRecord("w"));
    EXPECT_EQ(store.snapBack("w", frameB), std::nullopt);
    EXPECT_FALSE(store.hasRecord("w")) << "a failed snap back records nothing";
}

TEST(SnapBackStore, SnapBackSwapsSoItToggles)
{
    SnapBackStore store(200);
    store.record(frameA1, "w");
    // The stored frame comes out and the one passed in takes its place: frameA1 out and frameB in,
    // then frameB out and frameA1 in.
    EXPECT_EQ(store.snapBack("w", frameB), frameA1);
    EXPECT_EQ(store.snapBack("w", frameA1), frameB);
    EXPECT_EQ(store.snapBack("w", frameB), frameA1);
    EXPECT_EQ(store.recordOrder(), (std::deque<WindowIdentity>{"w"}));
}

TEST(SnapBackStore, RecordingAgainReplacesTheFrameAndKeepsThePlace)
{
    SnapBackStore store(200);
    store.record(frameA1, "w");
    store.record(frameB, "v");
    store.record(frameA2, "w");
    EXPECT_EQ(store.snapBack("w", frameB), frameA2);
    EXPECT_EQ(store.recordOrder(), (std::deque<WindowIdentity>{"w", "v"}));
}

TEST(SnapBackStore, ForgetsTheFirstRecordedWindow)
{
    SnapBackStore store(2);
    store.record(frameA1, "w1");
    store.record(frameA1, "w2");
    store.record(frameA1, "w1"); // no new place in the order
    store.record(frameA1, "w3");
    // With room for 2 the order is w1, w2. Recording w1 again does not move it to the back, so w3
    // pushes out w1 and not w2: the order goes by first record, not by last use.
    EXPECT_FALSE(store.hasRecord("w1"));
    EXPECT_TRUE(store.hasRecord("w2"));
    EXPECT_TRUE(store.hasRecord("w3"));
    EXPECT_EQ(store.recordOrder(), (std::deque<WindowIdentity>{"w2", "w3"}));
}

TEST(SnapBackStore, CapacityBelowOneActsAsOne)
{
    // The smallest int is in the list because negating it or subtracting from it would overflow.
    for (const int capacity : {0, -5, std::numeric_limits<int>::min()}) {
        SnapBackStore store(capacity);
        EXPECT_EQ(store.maximumCount(), 1);
        store.record(frameA1, "w1");
        store.record(frameA2, "w2");
        EXPECT_FALSE(store.hasRecord("w1"));
        EXPECT_EQ(store.snapBack("w2", frameB), frameA2);
    }
}

TEST(SnapBackStore, StaysBoundedUnderManyWindows)
{
    SnapBackStore store(200);
    for (int i = 0; i < 1000; ++i) {
        store.record(frameA1, "w" + std::to_string(i));
    }
    EXPECT_EQ(store.recordOrder().size(), 200u);
    // 1000 - 200 = 800, so w800 is the oldest one left and w799 the last one dropped.
    EXPECT_EQ(store.recordOrder().front(), "w800");
    EXPECT_FALSE(store.hasRecord("w799"));
    EXPECT_TRUE(store.hasRecord("w999"));
}

// --- WindowController against the fake -----------------------------------------

class CountingScreens final : public ScreenProviding {
public:
    std::vector<DisplayInfo> list;
    // Mutable because displays() is const. The count shows that an action asks for the displays
    // once and works from that one list.
    mutable int reads = 0;
    std::vector<DisplayInfo> displays() const override
    {
        ++reads;
        return list;
    }
};

class RecordingSpaceMover final : public SpaceMoving {
public:
    // Owned by the test: the controller takes over the mover, so the calls are logged where the
    // test can still read them. The list has to exist for as long as moves are made.
    std::vector<SpaceDirection>* calls;
    explicit RecordingSpaceMover(std::vector<SpaceDirection>* calls) : calls(calls) {}
    SpaceMoveResult moveFocusedWindow(SpaceDirection direction) override
    {
        calls->push_back(direction);
        return SpaceMoveResult::attempted;
    }
};

// One controller over whatever window provider the test gives it.
class ControllerTest : public testing::Test {
protected:
    // Shared with the controller, so a test can change the display list after the controller is
    // built.
    std::shared_ptr<CountingScreens> screens = std::make_shared<CountingScreens>();
    // Handed out by copy on each read, so a change made here is seen by the next action.
    Preferences preferences;
    int preferenceReads = 0;

    ControllerTest() { screens->list = {mainDisplay}; }

    // The settings callback captures this fixture, so a controller must not be used after the
    // fixture is gone; as a member of a derived fixture it is destroyed first. Without a mover,
    // space actions answer unsupported.
    std::unique_ptr<WindowController> controllerFor(std::shared_ptr<WindowProviding> windows,
                                                    std::unique_ptr<SpaceMoving> mover = nullptr)
    {
        return std::make_unique<WindowController>(
            std::move(windows), screens, FrameCalculator(true), std::make_unique<SnapBackStore>(200),
            mover ? std::move(mover) : std::make_unique<UnsupportedSpaceMover>(), [this] {
                ++preferenceReads;
                return preferences;
            });
    }
};

class FakeControllerTest : public ControllerTest {
protected:
    // Declared before the controller, which is built from it: members are initialized in
    // declaration order.
    std::shared_ptr<FakeWindowProvider> fake = std::make_shared<FakeWindowProvider>(startFrame, true, true);
    std::unique_ptr<WindowController> controller = controllerFor(fake);

    // The text must equal the identity the fake gives its handle, or this would be false whatever
    // was recorded.
    bool hasRecord() const { return controller->snapBackStore().hasRecord("fake-window"); }
};

TEST_F(FakeControllerTest, LeftThenSnapBackTwiceToggles)
{
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    EXPECT_EQ(fake->setFrames(), (std::vector<CGRect>{leftHalf}));

    // Snap back remembers the frame it replaces, so a second one undoes the first.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack(startFrame));
    EXPECT_EQ(fake->currentFrame, startFrame);
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack(leftHalf));
    EXPECT_EQ(fake->setFrames(), (std::vector<CGRect>{leftHalf, startFrame, leftHalf}));
}

TEST_F(FakeControllerTest, AlreadyThereIsAppliedWithoutWriting)
{
    // Off from the left half by 0.6, 0.9, 0.4 and 1 point, so a difference of exactly 1 still
    // counts as there. The outcome reports the target, not the frame the window has.
    fake->currentFrame = {0.6, 25.9, 720.4, 874}; // within 1 point
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    EXPECT_TRUE(fake->setFrames().empty());
    // The record was still made, with the frame the window had.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack({0.6, 25.9, 720.4, 874}));
    EXPECT_TRUE(fake->setFrames().empty());
}

TEST_F(FakeControllerTest, EveryGeometricActionWritesItsTarget)
{
    struct Row {
        WindowAction action;
        CGRect target;
    };
    // The visible height of 875 is odd: half is 437.5, rounded to 438 for the top, and the bottom
    // gets the remaining 437 from y = 25 + 438 = 463, so the halves meet without a gap. For center
    // the width is 0.8 x 1440 = 1152 and the height 0.85 x 875 = 743.75, rounded to 744; that
    // leaves 144 on the left, and y comes to 91.
    const Row rows[] = {
        {A::left, leftHalf},
        {A::right, {720, 25, 720, 875}},
        {A::up, {0, 25, 1440, 438}},
        {A::down, {0, 463, 1440, 437}},
        {A::upperLeft, {0, 25, 720, 438}},
        {A::upperRight, {720, 25, 720, 438}},
        {A::lowerLeft, {0, 463, 720, 437}},
        {A::lowerRight, {720, 463, 720, 437}},
        {A::fullScreen, {0, 25, 1440, 875}},
        // Default settings: 0.8 x 0.85 of the visible frame.
        {A::center, {144, 91, 1152, 744}},
    };
    for (const Row& row : rows) {
        // Starting from the same frame keeps a window from being in place already, which would
        // skip the write.
        fake->currentFrame = startFrame;
        EXPECT_EQ(controller->perform(row.action), ActionOutcome::applied(row.target)) << rawValue(row.action);
        EXPECT_EQ(fake->lastSetFrame(), row.target);
    }
}

TEST_F(FakeControllerTest, UntrustedGivesNotTrustedForEveryNonSpaceAction)
{
    fake->trusted = false;
    for (const WindowAction action : allWindowActions) {
        const ActionOutcome outcome = controller->perform(action);
        // Space actions do not ask for trust, so they reach the mover even here; snapBack counts
        // as geometric and is turned down.
        if (isGeometric(action)) {
            EXPECT_EQ(outcome, ActionOutcome::notTrusted()) << rawValue(action);
        } else {
            EXPECT_EQ(outcome, ActionOutcome::spaceMoved(SpaceMoveResult::unsupported)) << rawValue(action);
        }
    }
    EXPECT_TRUE(fake->setFrames().empty());
    EXPECT_FALSE(hasRecord());
}

TEST_F(FakeControllerTest, NoFocusedWindow)
{
    fake->hasFocusedWindow = false;
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::noFocusedWindow());
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::noFocusedWindow());
    EXPECT_EQ(preferenceReads, 0) << "settings are read only for a window";
}

TEST_F(FakeControllerTest, RefusedWriteIsApplyFailedAndTheRecordStays)
{
    fake->failsToSetFrame = true;
    // The outcome carries the frame that was asked for, not the one the window kept.
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applyFailed(leftHalf));
    EXPECT_TRUE(hasRecord());
    EXPECT_EQ(fake->currentFrame, startFrame);
}

TEST_F(FakeControllerTest, SnapBackWithoutRecordIsUnsupported)
{
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::unsupported());
    EXPECT_TRUE(fake->setFrames().empty());
}

TEST_F(FakeControllerTest, SpaceActionsGoToTheMoverOnly)
{
    std::vector<SpaceDirection> calls;
    // Replaces the fixture's controller, whose mover answers unsupported. Switching trust off as
    // well shows that an attempted move does not depend on it.
    controller = controllerFor(fake, std::make_unique<RecordingSpaceMover>(&calls));
    fake->trusted = false;
    EXPECT_EQ(controller->perform(A::spacePrevious), ActionOutcome::spaceMoved(SpaceMoveResult::attempted));
    EXPECT_EQ(controller->perform(A::spaceNext), ActionOutcome::spaceMoved(SpaceMoveResult::attempted));
    EXPECT_EQ(controller->perform(A::spaceAbove), ActionOutcome::spaceMoved(SpaceMoveResult::attempted));
    EXPECT_EQ(controller->perform(A::spaceBelow), ActionOutcome::spaceMoved(SpaceMoveResult::attempted));
    EXPECT_EQ(calls, (std::vector<SpaceDirection>{SpaceDirection::previous, SpaceDirection::next,
                                                  SpaceDirection::above, SpaceDirection::below}));
    EXPECT_EQ(preferenceReads, 0);
    EXPECT_EQ(screens->reads, 0);
    EXPECT_FALSE(hasRecord());
}

TEST_F(FakeControllerTest, NoDisplaysIsUnsupported)
{
    screens->list.clear();
    for (const A action : {A::left, A::center, A::nextMonitor, A::snapBack}) {
        EXPECT_EQ(controller->perform(action), ActionOutcome::unsupported()) << rawValue(action);
    }
    EXPECT_TRUE(fake->setFrames().empty());
}

TEST_F(FakeControllerTest, DisplayMovesNeedTwoDisplays)
{
    EXPECT_EQ(controller->perform(A::nextMonitor), ActionOutcome::unsupported());
    EXPECT_EQ(controller->perform(A::previousMonitor), ActionOutcome::unsupported());
    EXPECT_FALSE(hasRecord());
}

TEST_F(FakeControllerTest, DisplayMovesWrapAroundInLeftToRightOrder)
{
    screens->list = {rightDisplay, mainDisplay}; // listed out of order on purpose
    preferences.resizeProportionally = false;

    fake->currentFrame = {1540, 100, 720, 400}; // on the right display
    // Offsets are taken from the visible frames: 1540 - 1440 = 100 across and 100 down on the
    // right display become 0 + 100 and 25 + 100 on the main one. The right display is last in the
    // order, so next wraps to the main one.
    EXPECT_EQ(controller->perform(A::nextMonitor), ActionOutcome::movedToDisplay({100, 125, 720, 400}, 1));
    EXPECT_EQ(controller->perform(A::previousMonitor), ActionOutcome::movedToDisplay({1540, 100, 720, 400}, 2));
    EXPECT_EQ(controller->perform(A::previousMonitor), ActionOutcome::movedToDisplay({100, 125, 720, 400}, 1));
    // The record holds the frame before the last move.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack({1540, 100, 720, 400}));
}

TEST_F(FakeControllerTest, SnapBackBringsAFrameLeftOffEveryDisplayOntoOne)
{
    screens->list = {mainDisplay, rightDisplay};
    preferences.resizeProportionally = false;
    fake->currentFrame = {2000, 100, 720, 400};
    ASSERT_EQ(controller->perform(A::left), ActionOutcome::applied({1440, 0, 960, 1080}));
    screens->list = {mainDisplay}; // the right display went away

    // The remembered {2000, 100, 720, 400} lies past the main display's right edge at 1440, so x
    // becomes 1440 - 720 = 720; its size and y already fit. The following snap back takes {1440,
    // 0, 960, 1080}: the height is cut to 875, y moves to 25 and x to 1440 - 960 = 480.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack({720, 100, 720, 400}));
    EXPECT_EQ(fake->currentFrame, (CGRect{720, 100, 720, 400}));
    // The record is the plain swap, the frame before this snap back, off every
    // display too: taken back, it is brought on as well.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack({480, 25, 960, 875}));
    // The record now holds the adjusted frame, which fits the display, so it comes back unchanged.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack({720, 100, 720, 400}));
}

TEST_F(FakeControllerTest, DisplayMoveScalesWhenProportional)
{
    screens->list = {mainDisplay, rightDisplay};
    fake->currentFrame = {100, 125, 720, 400};
    // Offsets and sizes scale by the ratio of the visible frames, 1920 / 1440 across and 1080 /
    // 875 down: x = 1440 + 100 x 4 / 3 = 1573.3, y = 100 x 1.234 = 123.4, width = 720 x 4 / 3 =
    // 960 and height = 400 x 1.234 = 493.7, rounded to whole points.
    EXPECT_EQ(controller->perform(A::nextMonitor), ActionOutcome::movedToDisplay({1573, 123, 960, 494}, 2));
}

TEST_F(FakeControllerTest, DisplayMoveFromAThirdDisplay)
{
    const DisplayInfo middle{7, {1440, 0, 1000, 800}, {1440, 0, 1000, 800}};
    const DisplayInfo far{8, {2440, 0, 1000, 800}, {2440, 0, 1000, 800}};
    screens->list = {far, mainDisplay, middle};
    preferences.resizeProportionally = false;
    // This is 60 points into the middle display. From left to right the displays are main, middle,
    // far, so next gives far at 2440 + 60 = 2500, and one more wraps to main at 0 + 60 and 25 +
    // 100.
    fake->currentFrame = {1500, 100, 400, 300};
    EXPECT_EQ(controller->perform(A::nextMonitor), ActionOutcome::movedToDisplay({2500, 100, 400, 300}, 8));
    EXPECT_EQ(controller->perform(A::nextMonitor), ActionOutcome::movedToDisplay({60, 125, 400, 300}, 1));
}

TEST_F(FakeControllerTest, TheWindowsDisplayIsTheOneWithTheLargestOverlap)
{
    screens->list = {mainDisplay, rightDisplay};
    // Of its 400 points of width, 140 lie on the main display and 260 on the right one. Its origin
    // is on the main display, so choosing by origin would give the other half.
    fake->currentFrame = {1300, 100, 400, 300}; // mostly on the right display
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied({1440, 0, 960, 1080}));
}

TEST_F(FakeControllerTest, EdgesWiderThanTheDisplayGiveUnsupportedWithoutRecord)
{
    // 800 + 700 = 1500 points of margin leave nothing of the 1440-point width. No record is made
    // either, so a rejected action does not disturb what snap back would restore.
    preferences.edgeMargins = {true, 0, 800, 700, 0};
    for (const A action : {A::left, A::right, A::up, A::down, A::upperLeft, A::upperRight, A::lowerLeft,
                           A::lowerRight, A::fullScreen, A::center}) {
        EXPECT_EQ(controller->perform(action), ActionOutcome::unsupported()) << rawValue(action);
    }
    EXPECT_FALSE(hasRecord());
    EXPECT_TRUE(fake->setFrames().empty());
}

TEST_F(FakeControllerTest, SettingsAreReadOncePerActionAndAfresh)
{
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    EXPECT_EQ(preferenceReads, 1);
    EXPECT_EQ(screens->reads, 1);

    preferences.partitionMargins = {true, 10, 0};
    // The gap of 10 is shared by both halves: the right one gives up 5 points on its inner side,
    // 720 + 5 = 725 and 720 - 5 = 715, while its outer edge stays at 1440.
    EXPECT_EQ(controller->perform(A::right), ActionOutcome::applied({725, 25, 715, 875}));
    EXPECT_EQ(preferenceReads, 2);

    preferences.centerResizeEnabled = false;
    fake->currentFrame = {0, 0, 500, 300};
    // Without resizing, the window keeps 500 x 300: x = (1440 - 500) / 2 = 470 and y = 25 + (875 -
    // 300) / 2 = 312.5, rounded to 313.
    EXPECT_EQ(controller->perform(A::center), ActionOutcome::applied({470, 313, 500, 300}));
    EXPECT_EQ(preferenceReads, 3);
    EXPECT_EQ(screens->reads, 3);
}

// --- The write/verify/size-check path with an application of its own mind ------

class ScriptedHandle final : public WindowHandle {
public:
    // A constant text: the handles are new objects on each call, so this is what ties them to one
    // remembered frame.
    WindowIdentity identity() const override { return "scripted"; }
};

// A window whose application decides what it takes from each write, such as
// a terminal that snaps its size to whole character cells.
class ScriptedWindows final : public WindowProviding {
public:
    using Adopt = std::function<CGRect(const CGRect& requested)>;

    CGRect current;
    // Turns a requested frame into the one the window ends up with; the default takes it as it is.
    // It runs for accepted writes only.
    Adopt adopt = [](const CGRect& requested) { return requested; };
    bool trusted = true;
    // Separate from trusted, so a test can let the trust check pass and still have the probe
    // report that access is gone.
    bool probe = true;
    bool acceptsWrites = true;
    int readsLeft = std::numeric_limits<int>::max(); // after these the window vanishes
    std::vector<CGRect> writes;
    int reads = 0;

    explicit ScriptedWindows(CGRect frame) : current(frame) {}

    bool isTrusted() const override { return trusted; }
    bool probeAccessible() override { return probe; }
    // A new handle object every time, naming the same window.
    std::shared_ptr<WindowHandle> focusedWindow() override { return std::make_shared<ScriptedHandle>(); }
    std::optional<CGRect> frame(const WindowHandle&) override
    {
        ++reads;
        // Counts on below zero, so once the reads are used up the later ones fail too. A limit of
        // 2 lets two reads through and fails the third.
        if (readsLeft-- <= 0) {
            return std::nullopt;
        }
        return current;
    }
    bool setFrame(const CGRect& frame, const WindowHandle&) override
    {
        // Logged before the refusal, so the list counts attempts, not successes.
        writes.push_back(frame);
        if (!acceptsWrites) {
            return false;
        }
        current = adopt(frame);
        return true;
    }
};

// Cells of 9 x 17 points plus a 2-point border, origin as asked.
CGRect terminalAdopt(const CGRect& requested)
{
    // Counts the whole cells that fit beside the border: 720 gives floor(718 / 9) = 79 cells and 2
    // + 711 = 713; 875 gives floor(873 / 17) = 51 cells and 2 + 867 = 869.
    const auto cells = [](CGFloat length, CGFloat cell) { return 2 + std::floor((length - 2) / cell) * cell; };
    return {requested.origin, {cells(requested.size.width, 9), cells(requested.size.height, 17)}};
}

class ScriptedControllerTest : public ControllerTest {
protected:
    std::shared_ptr<ScriptedWindows> windows = std::make_shared<ScriptedWindows>(startFrame);
    std::unique_ptr<WindowController> controller = controllerFor(windows);
};

TEST_F(ScriptedControllerTest, KeptSizeIsCentredOnTheTarget)
{
    windows->adopt = terminalAdopt;
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf)) << "the requested frame is reported";
    // Three tries at the target, then the kept 713 x 869 centred on it: x 3.5 rounds to 4.
    EXPECT_EQ(windows->writes, (std::vector<CGRect>{leftHalf, leftHalf, leftHalf, {4, 28, 713, 869}}));
    // Down the screen the centring gives y = 25 + (875 - 869) / 2 = 28. A size of 713 x 869 is
    // already whole cells, so the window takes the fourth write unchanged.
    EXPECT_EQ(windows->current, (CGRect{4, 28, 713, 869}));
    // Two of the reads come before the first write, which leaves three for what follows it.
    EXPECT_EQ(windows->reads, 5) << "at most five frame reads";
    EXPECT_EQ(preferenceReads, 1);
    EXPECT_EQ(screens->reads, 1);
}

TEST_F(ScriptedControllerTest, KeptSizeIsKeptInsideTheVisibleFrame)
{
    windows->adopt = [](const CGRect& r) { return CGRect{r.origin, {std::max<CGFloat>(r.size.width, 1000), 875}}; };
    EXPECT_EQ(controller->perform(A::right), ActionOutcome::applied({720, 25, 720, 875}));
    // Centred on the right half it would poke out: pushed back to the right edge.
    ASSERT_EQ(windows->writes.size(), 4u);
    // Centring gives x = 720 + (720 - 1000) / 2 = 580 and a right edge at 1580, past 1440; pushed
    // back, x is 1440 - 1000 = 440.
    EXPECT_EQ(windows->writes.back(), (CGRect{440, 25, 1000, 875}));
}

TEST_F(ScriptedControllerTest, SizeWithinTwoPointsNeedsNoCorrection)
{
    // The window ends at 718 x 877, off by exactly 2 each way, which still counts as the right
    // size.
    windows->adopt = [](const CGRect& r) { return CGRect{r.origin, {r.size.width - 2, r.size.height + 2}}; };
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    EXPECT_EQ(windows->writes, (std::vector<CGRect>{leftHalf}));
}

TEST_F(ScriptedControllerTest, MovedButSizedWindowIsRetriedOnlyTwice)
{
    // A window manager that pushes every window down by its title bar.
    windows->adopt = [](const CGRect& r) { return CGRect{r.origin.x, r.origin.y + 30, r.size.width, r.size.height}; };
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    // The size is right and just y is off by 30, so there is no kept size to centre and no fourth
    // write follows.
    EXPECT_EQ(windows->writes, (std::vector<CGRect>{leftHalf, leftHalf, leftHalf}));
}

TEST_F(ScriptedControllerTest, KeptSizeAlreadyAtTheAnchorIsNotWrittenAgain)
{
    // The application keeps 700 x 875 and centres itself where the anchor would put it.
    windows->adopt = [](const CGRect& r) {
        // For a request 720 wide, x is 0 + (720 - 700) / 2 = 10, the same place that centring the
        // kept 700 points would give, so a fourth write would change nothing.
        return CGRect{r.origin.x + (r.size.width - 700) / 2, r.origin.y, 700, r.size.height};
    };
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    EXPECT_EQ(windows->writes, (std::vector<CGRect>{leftHalf, leftHalf, leftHalf}));
    EXPECT_EQ(windows->current, (CGRect{10, 25, 700, 875}));
}

TEST_F(ScriptedControllerTest, WindowThatVanishesAfterTheWriteStillReportsSuccess)
{
    windows->readsLeft = 2; // perform's read and the already-there check
    // The read after the first write fails, so there is nothing to compare and no retry. The write
    // itself was accepted, and that decides the outcome.
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    EXPECT_EQ(windows->writes, (std::vector<CGRect>{leftHalf}));
}

TEST_F(ScriptedControllerTest, UnreadableFrameDependsOnTheProbe)
{
    windows->readsLeft = 0;
    // The trust check passes but the read fails, and the probe settles the reason: if it succeeds,
    // the window is taken to be gone; if it fails, trust is.
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::noFocusedWindow());
    windows->probe = false;
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::notTrusted());
    EXPECT_TRUE(windows->writes.empty());
    EXPECT_EQ(preferenceReads, 0);
}

TEST_F(ScriptedControllerTest, RefusedWriteDependsOnTheProbe)
{
    windows->acceptsWrites = false;
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applyFailed(leftHalf));
    windows->probe = false;
    EXPECT_EQ(controller->perform(A::right), ActionOutcome::notTrusted());
    EXPECT_EQ(windows->writes.size(), 2u) << "a refused write is not retried";
}

TEST_F(ScriptedControllerTest, SnapBackFollowsTheIdentityNotTheHandleObject)
{
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    // This action gets a different handle object from the one left used, so a store keyed by
    // object would find nothing.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::snappedBack(startFrame));
    EXPECT_EQ(windows->current, startFrame);
}

// --- Non-finite geometry never reaches a window ----------------------------------

TEST_F(ScriptedControllerTest, NaNReadBackIsNeverWrittenBack)
{
    // NaN makes the window look off target, and centring a NaN size would produce a NaN origin,
    // which must not be sent on.
    windows->adopt = [](const CGRect&) { return CGRect{nan, nan, nan, nan}; };
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    for (const CGRect& w : windows->writes) {
        EXPECT_TRUE(isFinite(w)) << rectText(w);
    }
    EXPECT_LE(windows->writes.size(), 4u);
}

TEST_F(ScriptedControllerTest, InfiniteKeptSizeIsNotAnchored)
{
    // Centring an infinite width would give x = 0 + (720 - inf) / 2 = -inf, so the kept size
    // cannot be used for a further write.
    windows->adopt = [](const CGRect& r) { return CGRect{r.origin.x + 5, r.origin.y, inf, r.size.height}; };
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    for (const CGRect& w : windows->writes) {
        EXPECT_TRUE(isFinite(w)) << rectText(w);
    }
}

TEST_F(ScriptedControllerTest, NaNWindowFrameIsFixedByAGeometricAction)
{
    windows->current = {nan, nan, nan, nan};
    // The half is computed from the display's frame, so a NaN in the old window frame does not
    // spoil the target.
    EXPECT_EQ(controller->perform(A::left), ActionOutcome::applied(leftHalf));
    EXPECT_EQ(windows->current, leftHalf);
    // The remembered frame is unusable, so snap back has nothing to write.
    EXPECT_EQ(controller->perform(A::snapBack), ActionOutcome::unsupported());
    EXPECT_EQ(windows->current, leftHalf);
    for (const CGRect& w : windows->writes) {
        EXPECT_TRUE(isFinite(w)) << rectText(w);
    }
}

TEST_F(ScriptedControllerTest, NonFiniteFramesNeverCrashHangOrGetWritten)
{
    // 1e308 is finite, but adding two such values overflows to infinity, so it reaches arithmetic
    // that a check of the inputs alone would let through.
    const CGFloat values[] = {nan, inf, -inf, 1e308};
    for (const CGFloat v : values) {
        // Bad in each component, in the width alone and in x alone. With 4 values, 3 frames, 3
        // layouts and 17 actions this makes 612 rounds.
        const CGRect frames[] = {{v, v, v, v}, {0, 0, v, 100}, {v, 100, 800, 600}};
        const DisplayInfo broken{9, {0, 0, v, v}, {0, 25, v, v}};
        const std::vector<std::vector<DisplayInfo>> layouts = {
            {mainDisplay, rightDisplay}, {broken, mainDisplay}, {broken}};
        for (const CGRect& frame : frames) {
            for (const auto& layout : layouts) {
                for (const A action : allWindowActions) {
                    // The controller and its store live on through the rounds, so snapBack can
                    // meet a frame remembered under an earlier layout. The window frame is set
                    // again because the action before may have changed it.
                    screens->list = layout;
                    windows->current = frame;
                    windows->writes.clear();
                    (void)controller->perform(action);
                    // Three tries at the target and one centring write are the limit, so a higher
                    // count means that the retries do not settle.
                    EXPECT_LE(windows->writes.size(), 4u);
                    for (const CGRect& w : windows->writes) {
                        EXPECT_TRUE(isFinite(w)) << rawValue(action) << " wrote " << rectText(w);
                    }
                }
            }
        }
    }
}

TEST_F(FakeControllerTest, NonFiniteDisplayMoveIsUnsupported)
{
    screens->list = {mainDisplay, rightDisplay};
    fake->currentFrame = {nan, 100, 800, 600};
    // Unlike left, a display move starts from the old position, and a NaN x leaves no offset to
    // carry over.
    EXPECT_EQ(controller->perform(A::nextMonitor), ActionOutcome::unsupported());
    EXPECT_TRUE(fake->setFrames().empty());
    EXPECT_FALSE(hasRecord());
}

} // namespace
