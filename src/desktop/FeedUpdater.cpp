/*
 * Runs update checks, started by the user or by a single-shot timer, with at most one download at
 * a time. Both kinds go through startCheck, and the answer returns through finishCheck to report,
 * which decides whether the presenter hears of it. A user's request made during a download is kept
 * in userWaiting, so the shared answer counts as theirs.
 */
#include "FeedUpdater.h"

#include "app/AppInfo.h"

#include <algorithm>

namespace movlet {

using Kind = UpdateCheckResult::Kind;

FeedUpdater::FeedUpdater(UpdateFeedConfig config, QString currentVersion, std::shared_ptr<UpdatePresenting> presenter,
                         Timing timing, FeedFetcherFactory makeFetcher)
    : config(std::move(config)), currentVersion(std::move(currentVersion)), present(std::move(presenter)),
      timing(timing), makeFetcher(std::move(makeFetcher))
{
    automaticTimer.setSingleShot(true);
    automaticTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&automaticTimer, &QTimer::timeout, this, &FeedUpdater::runAutomaticCheck);
}

FeedUpdater::~FeedUpdater() = default;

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
        // With the default timing, a check one hour ago gives 23 hours; one 30 hours ago gives -6
        // hours, so std::max picks the two minutes of a first check.
        const auto dueIn = duration_cast<milliseconds>(*lastAutomaticCheck + timing.automaticInterval - steady_clock::now());
        delay = std::max(delay, dueIn);
    }
    automaticTimer.start(delay);
}

void FeedUpdater::runAutomaticCheck()
{
    // Stamped before rescheduling, which counts the next interval from it. The single-shot timer
    // is already inactive here, so it can be started again.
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
    if (!fetcher) {
        QString why;
        fetcher = makeFetcher(&why);
        // A failed attempt leaves fetcher null, so the next check calls the factory again.
        if (!fetcher) {
            report({Kind::failed, {}, {}, QStringLiteral("Update checks are not available: %1").arg(why)},
                   std::exchange(userWaiting, false));
            return;
        }
    }
    inFlight = true;
    fetcher->get({config.feed, QStringLiteral("%1/%2").arg(QString::fromLatin1(AppInfo::applicationName), currentVersion),
                  timing.requestTimeout, UpdateFeed::maximumSize},
                 [this](const FeedFetching::Response& response) { finishCheck(response); });
}

void FeedUpdater::finishCheck(const FeedFetching::Response& response)
{
    using Outcome = FeedFetching::Response::Outcome;
    // Both flags are reset before reporting, so a check started from the presenter or a
    // checkFinished slot begins a new download instead of joining this finished one.
    inFlight = false;
    const bool userInitiated = std::exchange(userWaiting, false);
    UpdateCheckResult result{Kind::failed, {}, {}, {}};
    switch (response.outcome) {
    case Outcome::oversized:
        result.error = QStringLiteral("The update feed is larger than expected.");
        break;
    case Outcome::timedOut:
        result.error = QStringLiteral("The update server did not answer in time.");
        break;
    case Outcome::unreachable:
        result.error = QStringLiteral("The update server could not be reached: %1").arg(response.error);
        break;
    case Outcome::received:
        result = UpdateFeed::evaluate(response.body, currentVersion);
        break;
    }
    report(result, userInitiated);
}

void FeedUpdater::report(const UpdateCheckResult& result, bool userInitiated)
{
    // The user is shown every outcome, failures included. An automatic check speaks up only for a
    // newer version, and not twice in a row for the same one.
    if (userInitiated) {
        present->showCheckResult(result);
    } else if (result.kind == Kind::newerVersion && result.latestVersion != lastAnnouncedVersion) {
        lastAnnouncedVersion = result.latestVersion;
        present->announceNewerVersion(result);
    }
    emit checkFinished(result, userInitiated);
}

} // namespace movlet
