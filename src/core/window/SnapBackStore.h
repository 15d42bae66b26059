#pragma once

#include "geometry/Geometry.h"
#include "window/WindowProviding.h"

#include <deque>
#include <optional>
#include <unordered_map>

namespace movlet {

// The frame each moved window had before its last move, for a bounded number
// of windows; the window recorded first is forgotten first.
class SnapBackStore {
public:
    explicit SnapBackStore(int capacity) : capacity(capacity < 1 ? 1 : capacity) {}

    void record(const CGRect& frame, const WindowIdentity& key);
    // Swaps: returns the saved frame and keeps `current` as the next one to return to.
    std::optional<CGRect> snapBack(const WindowIdentity& key, const CGRect& current);
    bool hasRecord(const WindowIdentity& key) const { return frames.contains(key); }

    const std::deque<WindowIdentity>& recordOrder() const { return order; }
    int maximumCount() const { return capacity; }

private:
    void evict();

    std::unordered_map<WindowIdentity, CGRect> frames;
    std::deque<WindowIdentity> order;
    int capacity;
};

} // namespace movlet
