#include "FeedUpdater.h"

#include "app/AppInfo.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace movlet {

using Kind = UpdateCheckResult::Kind;

FeedUpdater::FeedUpdater(UpdateFeedConfig config, QString currentVersion, std::shared_ptr<UpdatePresenting> presenter,
                         Timing timing)
    : config(std::move(config)), currentVersion(std::move(currentVersion)), present(std::move(presenter)),
      timing(timing)
{
    automaticTimer.setSingleShot(true);
    automaticTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&automaticTimer, &QTimer::timeout, this, &FeedUpdater::runAutomaticCheck);
}

FeedUpdater::~FeedUpdater()
{
    if (inFlight) {
        inFlight->abort();
    }
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool enabled)
{
    automatic = enabled;
    if (enabled) {
        scheduleAutomaticCheck();
    } else {
        automaticTimer.stop();
    }
}

void FeedUpdater::checkForUpdates()
{
    if (config.feed.isEmpty()) {
        report({Kind::noFeedConfigured, {}, {}, {}}, true);
        return;
    }
    startCheck(true);
}

void FeedUpdater::scheduleAutomaticCheck()
{
    // No feed, no timer: an idle Movlet never wakes up for nothing.
    if (config.feed.isEmpty() || automaticTimer.isActive()) {
        return;
    }
    using namespace std::chrono;
    milliseconds delay = timing.firstAutomaticCheck;
    if (lastAutomaticCheck) {
        const auto dueIn = duration_cast<milliseconds>(*lastAutomaticCheck + timing.automaticInterval - steady_clock::now());
        delay = std::max(delay, dueIn);
    }
    automaticTimer.start(delay);
}

void FeedUpdater::runAutomaticCheck()
{
    lastAutomaticCheck = std::chrono::steady_clock::now();
    startCheck(false);
    scheduleAutomaticCheck();
}

void FeedUpdater::startCheck(bool userInitiated)
{
    userWaiting = userWaiting || userInitiated;
    if (inFlight) {
        return; // the answer on its way serves this request too
    }
    if (!network) {
        network = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkRequest request(config.feed);
    request.setTransferTimeout(int(timing.requestTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QString::fromLatin1(AppInfo::applicationName), currentVersion));
    request.setRawHeader("Accept", "application/json");
    oversized = false;
    inFlight = network->get(request);
    QNetworkReply* reply = inFlight;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received > UpdateFeed::maximumSize || total > UpdateFeed::maximumSize) {
            oversized = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishCheck(reply); });
}

void FeedUpdater::finishCheck(QNetworkReply* reply)
{
    reply->deleteLater();
    const bool userInitiated = std::exchange(userWaiting, false);
    UpdateCheckResult result{Kind::failed, {}, {}, {}};
    if (oversized) {
        result.error = QStringLiteral("The update feed is larger than expected.");
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        result.error = QStringLiteral("The update server did not answer in time.");
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = QStringLiteral("The update server could not be reached: %1").arg(reply->errorString());
    } else {
        result = UpdateFeed::evaluate(reply->read(UpdateFeed::maximumSize + 1), currentVersion);
    }
    report(result, userInitiated);
}

void FeedUpdater::report(const UpdateCheckResult& result, bool userInitiated)
{
    if (userInitiated) {
        present->showCheckResult(result);
    } else if (result.kind == Kind::newerVersion && result.latestVersion != lastAnnouncedVersion) {
        lastAnnouncedVersion = result.latestVersion;
        present->announceNewerVersion(result);
    }
    emit checkFinished(result, userInitiated);
}

} // namespace movlet
