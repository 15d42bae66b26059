/*
 * Runs FeedUpdater against a local HTTP server and checks the outcome that reaches its presenter.
 * The fixture ties the parts together: updater() builds the object under test around the shared
 * presenter, and manualCheck() starts a check and waits for checkFinished while the server answers
 * as the test last told it to. Results of manual checks and announcements from automatic ones land
 * in separate lists, so a test can tell them apart. The presenter keeps what it receives, so tests
 * that run several manual checks clear it in between. The final test needs no network and reads
 * feed addresses from a configuration file.
 */
#include "FeedFetcherModule.h"
#include "FeedUpdater.h"
#include "LoopbackHttpServer.h"
#include "TemporaryFolder.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <fstream>

#include <gtest/gtest.h>

namespace movlet {
namespace {

using Kind = UpdateCheckResult::Kind;
using namespace std::chrono_literals;

// Stores copies, so a result can still be read after the updater that reported it is gone.
class RecordingPresenter final : public UpdatePresenting {
public:
    void showCheckResult(const UpdateCheckResult& result) override { shown.push_back(result); }
    void announceNewerVersion(const UpdateCheckResult& result) override { announced.push_back(result); }
    std::vector<UpdateCheckResult> shown;
    std::vector<UpdateCheckResult> announced;
};

class FeedCheck : public testing::Test {
protected:
    // Checks through the network module the program loads.
    std::unique_ptr<FeedUpdater> updater(const QUrl& feed, FeedUpdater::Timing timing = {},
                                         FeedFetcherFactory makeFetcher = [](QString* error) {
                                             // The default takes the module from the folder
                                             // compiled in as MOVLET_FEED_MODULE_DIR. A test
                                             // passes its own factory to make loading fail.
                                             return FeedFetcherModule::load({QStringLiteral(MOVLET_FEED_MODULE_DIR)},
                                                                            error);
                                         })
    {
        // The installed version is 1.0 throughout, so a feed listing 1.0 is up to date while 1.1,
        // 1.10 and 2.0 are newer.
        return std::make_unique<FeedUpdater>(UpdateFeedConfig{"updates.conf", feed}, "1.0", presenter, timing,
                                             std::move(makeFetcher));
    }

    // Starts a manual check and waits for its outcome.
    UpdateCheckResult manualCheck(FeedUpdater& feed)
    {
        // The spy has to exist before the check starts, or a signal sent from within
        // checkForUpdates() would be missed.
        QSignalSpy finished(&feed, &FeedUpdater::checkFinished);
        feed.checkForUpdates();
        // The count is looked at first because a check may finish before checkForUpdates()
        // returns. Calling wait() then would sit out the ten seconds for a second signal that does
        // not come.
        if (finished.isEmpty() && !finished.wait(10000)) {
            ADD_FAILURE() << "no outcome";
            return {};
        }
        // Holds only if the list was empty beforehand, so clear it before calling this again in
        // the same test.
        EXPECT_EQ(presenter->shown.size(), 1u);
        // A failed EXPECT does not leave the function, so the empty list still has to be handled
        // before back().
        return presenter->shown.empty() ? UpdateCheckResult{} : presenter->shown.back();
    }

    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    test::LoopbackHttpServer server;
};

TEST_F(FeedCheck, SameVersionIsUpToDate)
{
    server.respond(200, R"({"releases": [{"version": "1.0", "page": "https://example.org/1.0"}]})");
    // The temporary unique_ptr lives until the end of this full expression, so the updater
    // outlasts the wait inside manualCheck().
    const auto result = manualCheck(*updater(server.url()));
    EXPECT_EQ(result.kind, Kind::upToDate);
    EXPECT_EQ(result.latestVersion, "1.0");
}

TEST_F(FeedCheck, NewestListedReleaseIsOfferedWithItsPage)
{
    // Versions compare part by part as numbers: 1.10 beats 1.2 because 10 is greater than 2,
    // although text order says otherwise. The newest stands in the middle, so taking the first or
    // the last entry would fail.
    server.respond(200, R"({"releases": [{"version": "0.9"}, {"version": "1.10", "page": "https://example.org/1.10"},
                                         {"version": "1.2"}]})");
    const auto result = manualCheck(*updater(server.url()));
    EXPECT_EQ(result.kind, Kind::newerVersion);
    EXPECT_EQ(result.latestVersion, "1.10");
    EXPECT_EQ(result.releasePage, QUrl("https://example.org/1.10"));
}

TEST_F(FeedCheck, APageThatIsNoWebAddressIsDropped)
{
    // Only the page is dropped; the release itself is still offered.
    server.respond(200, R"({"releases": [{"version": "2.0", "page": "file:///etc/passwd"}]})");
    const auto result = manualCheck(*updater(server.url()));
    EXPECT_EQ(result.kind, Kind::newerVersion);
    EXPECT_TRUE(result.releasePage.isEmpty());
}

TEST_F(FeedCheck, MalformedFeedsAreErrors)
{
    // The bodies go wrong at different depths: no JSON at all, releases that are not a list, a
    // version with a suffix, a version that is a number, and an array at the top.
    for (const QByteArray& body : {QByteArray("not json"), QByteArray(R"({"releases": "1.2"})"),
                                  QByteArray(R"({"releases": [{"version": "1.2-beta"}]})"),
                                  QByteArray(R"({"releases": [{"version": 2}]})"), QByteArray(R"([])")}) {
        presenter->shown.clear();
        server.respond(200, body);
        const auto result = manualCheck(*updater(server.url()));
        EXPECT_EQ(result.kind, Kind::failed) << body.constData();
        EXPECT_EQ(result.error, "The update feed is not in the expected form.");
    }
}

TEST_F(FeedCheck, ServerErrorsAndOversizedFeedsAreErrors)
{
    server.respond(404, "{}");
    auto result = manualCheck(*updater(server.url()));
    EXPECT_EQ(result.kind, Kind::failed);
    EXPECT_TRUE(result.error.startsWith("The update server could not be reached")) << result.error.toStdString();

    presenter->shown.clear();
    // One byte over the limit. Blanks are no valid feed either, so the message shows that the size
    // is reported and not the form.
    server.respond(200, QByteArray(UpdateFeed::maximumSize + 1, ' '));
    result = manualCheck(*updater(server.url()));
    EXPECT_EQ(result.kind, Kind::failed);
    EXPECT_EQ(result.error, "The update feed is larger than expected.");
}

TEST_F(FeedCheck, ServerDownIsAnError)
{
    // Port 0 lets the system pick a free port. Closing the socket afterwards leaves an address
    // where most likely nobody listens.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(closed.serverPort()));
    closed.close();
    const auto result = manualCheck(*updater(url));
    EXPECT_EQ(result.kind, Kind::failed);
    EXPECT_TRUE(result.error.startsWith("The update server could not be reached"));
}

TEST_F(FeedCheck, ASilentServerIsGivenUpOnAfterTheTimeout)
{
    server.neverAnswer();
    FeedUpdater::Timing timing;
    // Kept far below the ten seconds manualCheck() waits, so the updater gives up before the test
    // does.
    timing.requestTimeout = 300ms;
    const auto result = manualCheck(*updater(server.url(), timing));
    EXPECT_EQ(result.kind, Kind::failed);
    EXPECT_EQ(result.error, "The update server did not answer in time.");
}

TEST_F(FeedCheck, WithoutTheNetworkModuleTheCheckFailsAndSaysWhy)
{
    QString why;
    EXPECT_EQ(FeedFetcherModule::load({QStringLiteral("/nonexistent")}, &why), nullptr);
    EXPECT_TRUE(why.contains("/nonexistent/")) << why.toStdString();

    // The server has a newer version ready, so the failure can only come from the module that did
    // not load.
    server.respond(200, R"({"releases": [{"version": "1.1"}]})");
    const auto result = manualCheck(*updater(server.url(), {}, [](QString* error) {
        return FeedFetcherModule::load({QStringLiteral("/nonexistent")}, error);
    }));
    EXPECT_EQ(result.kind, Kind::failed);
    EXPECT_TRUE(result.error.startsWith("Update checks are not available: ")) << result.error.toStdString();
}

TEST_F(FeedCheck, WithoutAFeedTheManualCheckSaysSoAndNothingIsScheduled)
{
    auto feed = updater(QUrl());
    // The switch keeps the value it was given even though an empty address leaves nothing to
    // schedule.
    feed->setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(feed->automaticallyChecksForUpdates());
    EXPECT_FALSE(feed->isAutomaticCheckScheduled());
    EXPECT_EQ(manualCheck(*feed).kind, Kind::noFeedConfigured);
}

TEST_F(FeedCheck, AutomaticChecksAnnounceOnlyANewerVersionOnce)
{
    FeedUpdater::Timing timing;
    // Zero delays let checks follow one another without a pause, so the waits below see several of
    // them.
    timing.firstAutomaticCheck = 0ms;
    timing.automaticInterval = 0ms;
    server.respond(200, R"({"releases": [{"version": "1.0"}]})");
    auto feed = updater(server.url(), timing);
    QSignalSpy finished(feed.get(), &FeedUpdater::checkFinished);
    feed->setAutomaticallyChecksForUpdates(true);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(presenter->shown.empty());
    EXPECT_TRUE(presenter->announced.empty());

    server.respond(200, R"({"releases": [{"version": "1.1"}]})");
    // A request already under way may still bring the old answer, so two more checks are awaited.
    // If both bring 1.1, the second must not announce it again.
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(presenter->shown.empty());
    ASSERT_EQ(presenter->announced.size(), 1u);
    EXPECT_EQ(presenter->announced.front().latestVersion, "1.1");

    feed->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(feed->isAutomaticCheckScheduled());
}

TEST(FeedConfig, OnlyAnHttpAddressFromTheFileIsUsed)
{
    TemporaryFolder folder;
    // Each call replaces the text of the same file. The unnamed stream is closed at the end of its
    // statement, so the text is on disk before read() opens it.
    const auto configured = [&folder](const std::string& text) {
        const std::string path = folder.path + "/updates.conf";
        std::ofstream(path) << text;
        return UpdateFeedConfig::read(QString::fromStdString(path)).feed;
    };
    EXPECT_EQ(configured("[Updates]\nFeedURL=https://example.org/feed.json\n"), QUrl("https://example.org/feed.json"));
    EXPECT_TRUE(configured("[Updates]\nFeedURL=\n").isEmpty());
    EXPECT_TRUE(configured("[Updates]\nFeedURL=file:///etc/passwd\n").isEmpty());
    EXPECT_TRUE(configured("[Other]\nFeedURL=https://example.org/\n").isEmpty());
    // A missing file gives an empty address, just like a file without a usable one.
    EXPECT_TRUE(UpdateFeedConfig::read(QString::fromStdString(folder.path + "/missing.conf")).feed.isEmpty());
}

} // namespace
} // namespace movlet
