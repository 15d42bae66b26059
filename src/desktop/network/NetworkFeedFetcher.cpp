/*
 * Sends a GET request and reports its outcome to the callback from the reply's finished signal. A
 * transfer that is too large or too slow ends as a cancelled reply, so a flag shared by the two
 * handlers tells these cases apart. Destroying the fetcher drops the tracked reply without calling
 * back.
 */
#include "NetworkFeedFetcher.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace movlet {

using Outcome = FeedFetching::Response::Outcome;

NetworkFeedFetcher::~NetworkFeedFetcher()
{
    if (inFlight) {
        // Must precede abort(), which emits finished() and would otherwise run the callback during
        // destruction.
        inFlight->disconnect();
        inFlight->abort();
        delete inFlight;
    }
}

void NetworkFeedFetcher::get(const Request& request, Done done)
{
    QNetworkRequest httpRequest(request.url);
    httpRequest.setTransferTimeout(int(request.timeout.count()));
    // Redirects may lead from http to https but not back down to http.
    httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    httpRequest.setMaximumRedirectsAllowed(3);
    httpRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    httpRequest.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    httpRequest.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network.get(httpRequest);
    inFlight = reply;
    const auto oversized = std::make_shared<bool>(false);
    const qint64 maximumSize = request.maximumSize;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, oversized, maximumSize](qint64 received, qint64 total) {
                         // `total` is -1 while the length is unknown, so the received count is
                         // checked as well. A declared length over the limit stops the transfer at
                         // the first report.
                         if (received > maximumSize || total > maximumSize) {
                             *oversized = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, oversized, maximumSize, done = std::move(done)] {
        reply->deleteLater();
        Response response;
        // Tested before the error code, because the abort above also yields OperationCanceledError
        // and would pass for a timeout.
        if (*oversized) {
            response.outcome = Outcome::oversized;
        } else if (reply->error() == QNetworkReply::OperationCanceledError) {
            response.outcome = Outcome::timedOut;
        } else if (reply->error() != QNetworkReply::NoError) {
            response.error = reply->errorString();
        } else {
            response.outcome = Outcome::received;
            // A body of exactly the maximum size arrives whole, and the one extra byte lets a
            // longer one be recognised by its length.
            response.body = reply->read(maximumSize + 1);
        }
        done(response);
    });
}

} // namespace movlet

// C linkage keeps the symbol unmangled, so it can be looked up by this name at run time. The
// caller owns the new object.
extern "C" Q_DECL_EXPORT movlet::FeedFetching* movlet_create_feed_fetcher() { return new movlet::NetworkFeedFetcher; }
