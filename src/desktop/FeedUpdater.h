#pragma once

#include "UpdateFeedConfig.h"
#include "UpdatePresenting.h"
#include "platform/UpdaterManaging.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace movlet {

// Update checks against a small JSON feed named in the installed
// configuration. Nothing is downloaded beyond the feed and nothing is
// installed: packages update through the distribution.
class FeedUpdater final : public QObject, public UpdaterManaging {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds firstAutomaticCheck = std::chrono::minutes(2);
        std::chrono::milliseconds automaticInterval = std::chrono::hours(24);
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(15);
    };

    FeedUpdater(UpdateFeedConfig config, QString currentVersion, std::shared_ptr<UpdatePresenting> presenter,
                Timing timing);
    ~FeedUpdater() override;

    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    void checkForUpdates() override;

    UpdatePresenting& presenter() const { return *present; }
    bool isAutomaticCheckScheduled() const { return automaticTimer.isActive(); }

signals:
    void checkFinished(const movlet::UpdateCheckResult& result, bool userInitiated);

private:
    void startCheck(bool userInitiated);
    void finishCheck(QNetworkReply* reply);
    void report(const UpdateCheckResult& result, bool userInitiated);
    void scheduleAutomaticCheck();
    void runAutomaticCheck();

    UpdateFeedConfig config;
    QString currentVersion;
    std::shared_ptr<UpdatePresenting> present;
    Timing timing;
    bool automatic = false;
    QTimer automaticTimer;
    std::optional<std::chrono::steady_clock::time_point> lastAutomaticCheck;
    std::unique_ptr<QNetworkAccessManager> network; // made on the first check
    QPointer<QNetworkReply> inFlight;
    bool userWaiting = false;
    bool oversized = false;
    QString lastAnnouncedVersion;
};

} // namespace movlet
