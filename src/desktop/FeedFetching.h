#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace movlet {

// The network half of update checks: one download of the feed at a time.
// Kept behind this interface so Qt's network library is loaded only when a check runs.
class FeedFetching {
public:
    struct Request {
        QUrl url;
        QString userAgent;
        std::chrono::milliseconds timeout;
        qint64 maximumSize = 0;
    };
    struct Response {
        enum class Outcome { received, oversized, timedOut, unreachable };
        Outcome outcome = Outcome::unreachable;
        QByteArray body;  // received: at most maximumSize + 1 bytes
        QString error;    // unreachable: why
    };
    using Done = std::function<void(const Response&)>;

    // Drops a download in flight without calling back.
    virtual ~FeedFetching() = default;
    // `done` is called once, from the event loop.
    virtual void get(const Request& request, Done done) = 0;
};

// Makes a fetcher, or says in `error` why there is none.
using FeedFetcherFactory = std::function<std::unique_ptr<FeedFetching>(QString* error)>;

// The name under which the network module hands out its fetcher.
inline constexpr const char* feedFetcherEntryPoint = "movlet_create_feed_fetcher";

} // namespace movlet
