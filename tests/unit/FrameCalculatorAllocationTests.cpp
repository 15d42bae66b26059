// The calculator runs on every action and every preview redraw, so it must
// not touch the heap. This file replaces the global allocation functions of
// the test binary; they count only while `counting` is set.

#include "geometry/FrameCalculator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
std::size_t allocations = 0;

void* allocate(std::size_t size)
{
    if (counting) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace movlet;

// Counts the allocations made by `body` alone.
template <typename Body>
std::size_t allocationsDuring(Body&& body)
{
    allocations = 0;
    counting = true;
    body();
    counting = false;
    return allocations;
}

TEST(FrameCalculatorAllocation, CountingSeesAnAllocation)
{
    // Guards the check itself: a counter that never counts would pass everything.
    // The pointer escapes through a volatile so the pair cannot be optimised away.
    static int* volatile escaped = nullptr;
    const std::size_t seen = allocationsDuring([] { escaped = new int(1); });
    delete escaped;
    EXPECT_EQ(seen, 1u);
}

TEST(FrameCalculatorAllocation, NoActionAllocates)
{
    const DisplayInfo from{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}};
    const DisplayInfo to{2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};
    const LayoutConfig config{{true, 10, 10, 10, 10}, {true, 8, 8}, SplitRatio(0.4, 0.6), SplitRatio(0.3, 0.7)};
    const CenterResizeMode modes[] = {CenterResizeMode::keepSize(), CenterResizeMode::absolute(800, 600),
                                      CenterResizeMode::relative(0.8, 0.85)};
    const CGRect current{100, 100, 800, 600};
    const FrameCalculator calc(true);

    CGFloat sink = 0;
    for (const WindowAction action : allWindowActions) {
        for (const CenterResizeMode& mode : modes) {
            const std::size_t count = allocationsDuring([&] {
                if (const auto r = calc.frame(action, from, current, config, mode)) {
                    sink += r->size.width;
                }
            });
            EXPECT_EQ(count, 0u) << rawValue(action);
        }
    }
    const std::size_t moves = allocationsDuring([&] {
        sink += calc.frameMovingToDisplay(current, from, to, true).size.width;
        sink += calc.frameMovingToDisplay(current, from, to, false).size.width;
        sink += FrameCalculator::clamp({-50, 2000, 3000, 100}, to.visibleFrame).origin.x;
    });
    EXPECT_EQ(moves, 0u);
    EXPECT_GT(sink, 0);
}

} // namespace
