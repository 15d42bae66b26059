/*
 * Ties a callback's stay in a list to a movable handle. add files the callback under a rising key
 * and returns a handle that erases that key; it holds the list weakly, so cancelling after the
 * list has gone does nothing. deliver walks a copy of the map, so callbacks may subscribe or
 * cancel while it runs.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace movlet {

// Ends a subscription when destroyed. Safe to outlive the publisher.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancelFn(std::move(cancel)) {}
    // A moved-from std::function may still hold its target, so the source is emptied explicitly
    // and only one handle cancels.
    Subscription(Subscription&& other) noexcept : cancelFn(std::exchange(other.cancelFn, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            cancelFn = std::exchange(other.cancelFn, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (cancelFn) {
            // Emptied before the call, so a second or nested cancel does nothing.
            std::exchange(cancelFn, nullptr)();
        }
    }

private:
    std::function<void()> cancelFn;
};

// Subscribers in the order they subscribed; removal during delivery is safe.
template <typename... Args>
class SubscriberList : public std::enable_shared_from_this<SubscriberList<Args...>> {
public:
    Subscription add(std::function<void(Args...)> callback)
    {
        const std::uint64_t key = nextKey++;
        callbacks.emplace(key, std::make_shared<std::function<void(Args...)>>(std::move(callback)));
        // Needs the list to be owned by a shared_ptr; otherwise shared_from_this throws.
        std::weak_ptr<SubscriberList> weak = this->shared_from_this();
        return Subscription([weak, key] {
            if (auto list = weak.lock()) {
                list->callbacks.erase(key);
            }
        });
    }

    void deliver(Args... args)
    {
        const auto snapshot = callbacks;
        for (const auto& [key, callback] : snapshot) {
            // One cancelled earlier in this round is skipped; one added during it waits for the
            // next. The snapshot keeps a callback alive while it cancels itself.
            if (callbacks.contains(key)) {
                (*callback)(args...);
            }
        }
    }

private:
    std::map<std::uint64_t, std::shared_ptr<std::function<void(Args...)>>> callbacks;
    std::uint64_t nextKey = 0;
};

} // namespace movlet
