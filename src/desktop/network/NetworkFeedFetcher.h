#pragma once

#include "FeedFetching.h"

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

namespace movlet {

// Downloads the feed over HTTP(S); lives in the network module.
class NetworkFeedFetcher final : public FeedFetching {
public:
    ~NetworkFeedFetcher() override;
    void get(const Request& request, Done done) override;

private:
    QNetworkAccessManager network;
    QPointer<QNetworkReply> inFlight;
};

} // namespace movlet
