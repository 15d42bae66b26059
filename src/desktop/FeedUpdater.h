/*
 * Holds the state of update checks: the schedule, the download under way and who is waiting for
 * it. The fetcher is created when first needed and then kept, and results leave through the
 * presenter and checkFinished.
 */
#pragma once

#include "FeedFetching.h"
#include "UpdateFeedConfig.h"
#include "UpdatePresenting.h"
#include "platform/UpdaterManaging.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace movlet {

// Update checks against a small JSON feed named in the installed
// configuration. Nothing is downloaded beyond the feed and nothing is
// installed: packages update through the distribution.
class FeedUpdater final : public QObject, public UpdaterManaging {
    Q_OBJECT
public:
    // The first delay is also the shortest one before any scheduled check.
    struct Timing {
        std::chrono::milliseconds firstAutomaticCheck = std::chrono::minutes(2);
        std::chrono::milliseconds automaticInterval = std::chrono::hours(24);
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(15);
    };

    // The fetcher is made on the first check.
    FeedUpdater(UpdateFeedConfig config, QString currentVersion, std::shared_ptr<UpdatePresenting> presenter,
                Timing timing, FeedFetcherFactory makeFetcher);
    ~FeedUpdater() override;

    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    void checkForUpdates() override;

    // Dereferences without a test, so the constructor must be given a presenter.
    UpdatePresenting& presenter() const { return *present; }
    bool isAutomaticCheckScheduled() const { return automaticTimer.isActive(); }

signals:
    // Emitted for every result, after the presenter has been told, even when an automatic check
    // has nothing to announce.
    void checkFinished(const movlet::UpdateCheckResult& result, bool userInitiated);

private:
    void startCheck(bool userInitiated);
    void finishCheck(const FeedFetching::Response& response);
    void report(const UpdateCheckResult& result, bool userInitiated);
    void scheduleAutomaticCheck();
    void runAutomaticCheck();

    UpdateFeedConfig config;
    QString currentVersion;
    std::shared_ptr<UpdatePresenting> present;
    Timing timing;
    bool automatic = false;
    QTimer automaticTimer;
    // Empty until the timer first fires; checks the user starts do not set it.
    std::optional<std::chrono::steady_clock::time_point> lastAutomaticCheck;
    FeedFetcherFactory makeFetcher;
    // Destroying it drops a running download without a callback, so the callback's pointer to this
    // object is not used afterwards.
    std::unique_ptr<FeedFetching> fetcher;
    bool inFlight = false;
    bool userWaiting = false;
    // Kept in memory only, so a restarted program can announce the same version again.
    QString lastAnnouncedVersion;
};

} // namespace movlet
