/*
 * Keeps one frame per window in a map, with a queue of keys beside it that decides which window is
 * dropped. Both must hold the same keys, so insertion and eviction change them together.
 */
#include "window/SnapBackStore.h"

namespace movlet {

void SnapBackStore::record(const CGRect& frame, const WindowIdentity& key)
{
    auto [it, inserted] = frames.insert_or_assign(key, frame);
    // Recording a known window again replaces its frame but keeps its place in the queue; a second
    // entry would break the match between queue and map.
    if (inserted) {
        order.push_back(key);
        evict();
    }
}

void SnapBackStore::evict()
{
    while (order.size() > static_cast<std::size_t>(capacity)) {
        frames.erase(order.front());
        order.pop_front();
    }
}

std::optional<CGRect> SnapBackStore::snapBack(const WindowIdentity& key, const CGRect& current)
{
    auto it = frames.find(key);
    if (it == frames.end()) {
        return std::nullopt;
    }
    const CGRect saved = it->second;
    it->second = current;
    return saved;
}

} // namespace movlet
