/*
 * Follows a preferences record from assignment through announcement and delivery to the saved
 * bytes, and back through a new store. In-memory defaults count the writes, a gated version holds
 * them up to expose background saving, and files in a temporary folder cover persistence and
 * damage. An update announces the change, delivers the new record while the old one is still
 * current, and then saves unless a hold is in force. Several tests let a store die before its
 * subscriptions or holds, because either order must work.
 */
#include "TemporaryFolder.h"

#include "model/PreferencesCoding.h"
#include "settings/FileDefaults.h"
#include "settings/InMemoryDefaults.h"
#include "settings/PreferencesStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace movlet;

namespace {

std::shared_ptr<InMemoryUserDefaults> domainHolding(const DefaultsValue& value)
{
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    // Accepts a value of either type, so a test can plant text where the store expects data.
    defaults->set(PreferencesStore::defaultsKey, value);
    // Seeding counts as a write, so the counter goes back to zero and later counts belong to the
    // store alone.
    defaults->writeCount = 0;
    return defaults;
}

TEST(PreferencesStore, LoadsDefaultsWhenNothingUsableIsStoredAndWritesNothing)
{
    // The text case holds JSON that would turn showInDock on if it were read, so getting the
    // defaults shows that a value of the wrong type is not decoded. In the unknown action case one
    // bad entry discards the whole record, not just that entry.
    const std::vector<std::pair<std::string, std::shared_ptr<InMemoryUserDefaults>>> cases{
        {"absent", std::make_shared<InMemoryUserDefaults>()},
        {"text instead of data", domainHolding(std::string("{\"showInDock\":true}"))},
        {"undecodable", domainHolding(DefaultsData{"{\"showInDock\":\"yes\"}"})},
        {"unknown action", domainHolding(DefaultsData{"{\"visibleActions\":[\"left\",\"sideways\"]}"})},
        {"not JSON", domainHolding(DefaultsData{"\x01\x02"})},
    };
    for (const auto& [name, defaults] : cases) {
        // Taken before the store exists, so that a change made by its constructor would show in
        // the comparison below.
        const auto before = defaults->object(PreferencesStore::defaultsKey);
        PreferencesStore store(defaults);
        EXPECT_EQ(store.preferences(), Preferences{}) << name;
        EXPECT_EQ(defaults->writeCount, 0) << name;
        EXPECT_EQ(defaults->object(PreferencesStore::defaultsKey), before) << name;
    }
}

TEST(PreferencesStore, AssignmentAnnouncesDeliversWithTheOldRecordCurrentThenSaves)
{
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    PreferencesStore store(defaults);
    std::vector<std::string> events;
    // The callback reads the store in the middle of an update and must still find the old value;
    // the flag prints as 0 or 1.
    auto willChange = store.onWillChange([&] { events.push_back("will-change dock=" + std::to_string(store.preferences().showInDock)); });
    int deliveries = 0;
    // Records the delivered value, the current value and the save count together, so a single
    // string shows the order of the three steps.
    auto subscription = store.subscribe([&](const Preferences& record) {
        ++deliveries;
        events.push_back("deliver new=" + std::to_string(record.showInDock) + " current="
                         + std::to_string(store.preferences().showInDock) + " saves=" + std::to_string(defaults->writeCount));
    });
    ASSERT_EQ(deliveries, 1) << "a new subscriber gets the current record at once";

    store.update([](Preferences& p) { p.showInDock = true; });
    // The first entry comes from subscribing. The update then adds two: the announcement with the
    // old value, and the delivery with new=1 while current and saves are both still 0.
    EXPECT_EQ(events, (std::vector<std::string>{"deliver new=0 current=0 saves=0", "will-change dock=0",
                                                "deliver new=1 current=0 saves=0"}));
    EXPECT_TRUE(store.preferences().showInDock);
    EXPECT_EQ(defaults->writeCount, 1);
    const auto saved = PreferencesCoding::decode(*defaults->data(PreferencesStore::defaultsKey));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved.value().showInDock);

    // Equal records are still published and saved.
    store.setPreferences(store.preferences());
    // Three deliveries are the one on subscribing, the update and the assignment of an equal
    // record.
    EXPECT_EQ(deliveries, 3);
    EXPECT_EQ(defaults->writeCount, 2);
}

TEST(PreferencesStore, EndedSubscriptionsAndAStoreGoneFirstAreSafe)
{
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    int calls = 0;
    // Declared outside the block so that it is destroyed after the store it came from.
    Subscription outlives;
    {
        PreferencesStore store(defaults);
        {
            // The token ends with this inner block, after the single call made on subscribing; the
            // update that follows must not reach it.
            auto token = store.subscribe([&](const Preferences&) { ++calls; });
        }
        store.update([](Preferences& p) { p.showTooltips = false; });
        EXPECT_EQ(calls, 1);
        outlives = store.subscribe([&](const Preferences&) { ++calls; });
    }
    outlives.cancel();
    // Two calls in all, one from each act of subscribing; cancelling after the store has gone adds
    // none.
    EXPECT_EQ(calls, 2);
}

TEST(PreferencesStore, HoldsPublishEveryAssignmentAndSaveOnceWhenTheLastEnds)
{
    const auto defaults = std::make_shared<InMemoryUserDefaults>();
    // Decodes what is stored at the moment of the call. It dereferences the data directly, so
    // something must have been saved first.
    const auto saved = [&] { return PreferencesCoding::decode(*defaults->data(PreferencesStore::defaultsKey)); };
    PreferencesStore store(defaults);
    std::vector<double> seen;
    const auto watching = store.subscribe([&](const Preferences& p) { seen.push_back(p.splitScreenRatio.horizontal); });
    {
        auto outer = store.holdSaves();
        auto inner = store.holdSaves();
        for (const double value : {0.3, 0.4, 0.6}) {
            store.update([&](Preferences& p) { p.splitScreenRatio = SplitRatio(value, 0.5); });
        }
        // The leading 0.5 is the default ratio, delivered on subscribing; a hold delays saves but
        // not deliveries.
        EXPECT_EQ(seen, (std::vector<double>{0.5, 0.3, 0.4, 0.6}));
        EXPECT_EQ(defaults->writeCount, 0);
        // The outer hold remains until the closing brace, and only then may the kept-back record
        // be written.
        inner.cancel();
        EXPECT_EQ(defaults->writeCount, 0) << "another hold still lasts";
    }
    // Three updates lead to one write, which carries the last value, 0.6.
    EXPECT_EQ(defaults->writeCount, 1);
    EXPECT_DOUBLE_EQ(saved().value().splitScreenRatio.horizontal, 0.6);

    // Ended without a change: nothing to save.
    store.holdSaves().cancel();
    EXPECT_EQ(defaults->writeCount, 1);

    // A store that goes while held saves what it kept back, and the hold outlives it safely.
    Subscription left;
    {
        PreferencesStore second(defaults);
        left = second.holdSaves();
        second.update([](Preferences& p) { p.splitScreenRatio = SplitRatio(0.7, 0.5); });
        // The count stands at 1 from the first store, so the 0.7 is not on record until the second
        // store is destroyed.
        EXPECT_EQ(defaults->writeCount, 1);
    }
    EXPECT_EQ(defaults->writeCount, 2);
    EXPECT_DOUBLE_EQ(saved().value().splitScreenRatio.horizontal, 0.7);
    left.cancel();
    // Cancelling the leftover hold must neither reach for the destroyed store nor write the record
    // a second time.
    EXPECT_EQ(defaults->writeCount, 2);
}

// A domain whose writes wait until the test lets them through, counting each.
class GatedDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> object(std::string_view key) const override
    {
        const std::lock_guard lock(mutex);
        return key == PreferencesStore::defaultsKey ? stored : std::nullopt;
    }
    bool set(std::string_view, const DefaultsValue& value) override
    {
        // The wait needs a unique_lock because it releases the mutex while it sleeps. That lets
        // the test call writes, object or letThrough while a write is stuck here.
        std::unique_lock lock(mutex);
        // Counted before the gate, whereas written is counted after it, so a hanging write shows
        // as one started and none written.
        ++started;
        // One condition variable serves both the test waiting for a start and the writer waiting
        // for the gate, so every waiter is woken and checks its own condition.
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        // Stored after the gate opens, so object returns the previous value while a write hangs.
        stored = value;
        ++written;
        return true;
    }
    bool removeObject(std::string_view) override { return true; }

    void waitUntilStarted(int count)
    {
        std::unique_lock lock(mutex);
        // The comparison is at least, not equal, so a start that came before this call does not
        // leave the test waiting.
        changed.wait(lock, [&] { return started >= count; });
    }
    void letThrough()
    {
        const std::lock_guard lock(mutex);
        // The gate is never closed again, so later writes pass straight through.
        open = true;
        changed.notify_all();
    }
    int writes() const
    {
        const std::lock_guard lock(mutex);
        return written;
    }

private:
    // Mutable because the const readers must lock it too.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::optional<DefaultsValue> stored;
    int started = 0;
    int written = 0;
    bool open = false;
};

TEST(PreferencesStore, BackgroundSavesNeverWaitWriteTheNewestAndFinishBeforeTheStoreGoes)
{
    const auto gated = std::make_shared<GatedDefaults>();
    const auto savedRatio = [&] {
        const auto value = gated->object(PreferencesStore::defaultsKey);
        return PreferencesCoding::decode(std::get<DefaultsData>(*value).bytes).value().splitScreenRatio.horizontal;
    };
    {
        PreferencesStore store(gated);
        store.saveInBackground();
        store.update([](Preferences& p) { p.splitScreenRatio = SplitRatio(0.3, 0.5); });
        // Without this wait, the updates below could replace 0.3 before the writer picked it up,
        // and the final count of two would depend on timing.
        gated->waitUntilStarted(1);
        // The first write hangs on the disk; these return at once and only the newest follows it.
        for (const double value : {0.4, 0.6, 0.7}) {
            store.update([&](Preferences& p) { p.splitScreenRatio = SplitRatio(value, 0.5); });
        }
        // The current record moves on at once, although not one write has finished.
        EXPECT_DOUBLE_EQ(store.preferences().splitScreenRatio.horizontal, 0.7);
        EXPECT_EQ(gated->writes(), 0);
        // Must come before the block ends: the store finishes its saves on destruction and would
        // otherwise wait for a gate that nobody opens.
        gated->letThrough();
    }
    // The two writes are 0.3, already under way, and 0.7; the values 0.4 and 0.6 were overtaken
    // while the first one hung.
    EXPECT_EQ(gated->writes(), 2);
    EXPECT_DOUBLE_EQ(savedRatio(), 0.7);
}

TEST(PreferencesStore, FinishingSavesWritesWhatAHoldKeepsBackWithinItsLimit)
{
    const auto gated = std::make_shared<GatedDefaults>();
    PreferencesStore store(gated);
    store.saveInBackground();
    // Stays in force to the end of the test, so the write seen below comes from finishSaves and
    // not from the hold ending.
    const Subscription drag = store.holdSaves();
    store.update([](Preferences& p) { p.splitScreenRatio = SplitRatio(0.3, 0.5); });
    // The disk does not answer: the wait ends at its limit.
    EXPECT_FALSE(store.finishSaves(std::chrono::milliseconds(50)));
    // The write begins although the hold still lasts, and reaching the time limit does not
    // withdraw it.
    gated->waitUntilStarted(1);
    gated->letThrough();
    // Ten seconds is an upper limit for a slow machine; the call returns once the write is done.
    EXPECT_TRUE(store.finishSaves(std::chrono::seconds(10)));
    // The second finishSaves waits for the write already begun and does not add another.
    EXPECT_EQ(gated->writes(), 1);
    const auto value = gated->object(PreferencesStore::defaultsKey);
    EXPECT_DOUBLE_EQ(PreferencesCoding::decode(std::get<DefaultsData>(*value).bytes).value().splitScreenRatio.horizontal,
                     0.3);
}

TEST(PreferencesStore, ANonFiniteRecordStaysCurrentButIsNotSaved)
{
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    PreferencesStore store(defaults);
    // JSON has no form for infinity, so the record cannot be encoded; the assignment still takes
    // effect in memory.
    store.update([](Preferences& p) { p.edgeMargins.top = std::numeric_limits<double>::infinity(); });
    EXPECT_TRUE(std::isinf(store.preferences().edgeMargins.top));
    EXPECT_EQ(defaults->writeCount, 0);
}

TEST(PreferencesStore, ShortcutEditsAndTheTwoStepReset)
{
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    PreferencesStore store(defaults);
    std::vector<Preferences> seen;
    auto subscription = store.subscribe([&](const Preferences& p) { seen.push_back(p); });

    // Code 0 with 0x0100 is command and A, a valid combo in spite of its zero key code.
    store.setShortcut(KeyCombo{0, 0x0100}, WindowAction::left);
    EXPECT_EQ(store.preferences().shortcuts.at(WindowAction::left), (KeyCombo{0, 0x0100}));
    // An empty combo removes the entry from the table, so a lookup must test for presence before
    // calling at().
    store.setShortcut(std::nullopt, WindowAction::right);
    EXPECT_FALSE(store.preferences().shortcuts.contains(WindowAction::right));
    const auto savesBefore = defaults->writeCount;
    store.setShortcut(std::nullopt, WindowAction::right); // nothing to remove: still one delivery, one save
    EXPECT_EQ(defaults->writeCount, savesBefore + 1);
    store.setShortcutsEnabled(false);

    // Drops the earlier deliveries so that the two entries checked below belong to the reset
    // alone.
    seen.clear();
    store.resetShortcutsToDefault();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].shortcuts, DefaultShortcuts::bindings());
    // The reset first restores the bindings with the switch still off and then turns it on, so
    // subscribers see this state in between.
    EXPECT_FALSE(seen[0].shortcutsEnabled);
    EXPECT_TRUE(seen[1].shortcutsEnabled);
    EXPECT_EQ(store.preferences().shortcuts, DefaultShortcuts::bindings());
    // Four saves since the mark: the removal that changed nothing, switching shortcuts off, and
    // two for the reset.
    EXPECT_EQ(defaults->writeCount, savesBefore + 4);
}

TEST(PreferencesStore, PersistsAcrossStoresOverOneSuiteOnDisk)
{
    TemporaryFolder folder;
    // The subfolder does not exist yet, so the first save also has to create it.
    FileDefaultsDomains domains(folder.path + "/movlet");
    auto first = PreferencesStore::suite("scratch", domains);
    EXPECT_FALSE(domains.suite("scratch")->object(PreferencesStore::defaultsKey)) << "loading writes nothing";
    first->update([](Preferences& p) { p.showInDock = true; });

    auto second = PreferencesStore::suite("scratch", domains);
    EXPECT_TRUE(second->preferences().showInDock);

    // Two stores do not see each other's later assignments; the file holds the last save.
    first->update([](Preferences& p) { p.showTooltips = false; });
    // This store loaded its record before tooltips were switched off. It saves that record whole,
    // so its showTooltips of true overwrites the false from the first store, as the third store
    // finds.
    second->update([](Preferences& p) { p.showInMenuBar = false; });
    EXPECT_TRUE(first->preferences().showInMenuBar);
    EXPECT_TRUE(second->preferences().showTooltips);
    const auto third = PreferencesStore::suite("scratch", domains);
    EXPECT_FALSE(third->preferences().showInMenuBar);
    EXPECT_TRUE(third->preferences().showTooltips);
}

TEST(PreferencesStore, DamagedSuiteGivesDefaultsAndIsReplacedByTheFirstAssignment)
{
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path);
    // The outer JSON is valid, and so is the record inside its data string; only the action name
    // is unknown. The damage thus shows when the record is decoded, not when the file is parsed.
    const std::string damaged = "{\"preferences.v1\": {\"data\": \"{\\\"visibleActions\\\": [\\\"nowhere\\\"]}\"}}";
    // An output stream does not create missing folders, and it would fail without an error here.
    std::filesystem::create_directories(folder.path + "/suites");
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // store reads it.
    std::ofstream(domains.suitePath("s")) << damaged;

    auto store = PreferencesStore::suite("s", domains);
    EXPECT_EQ(store->preferences(), Preferences{});
    store->update([](Preferences& p) { p.showInDock = true; });
    const auto saved = domains.suite("s")->data(PreferencesStore::defaultsKey);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(PreferencesCoding::decode(*saved));
    EXPECT_TRUE(PreferencesCoding::decode(*saved).value().showInDock);
}

TEST(PreferencesStore, InvalidSuiteNamesFallBackToTheStandardDomain)
{
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path);
    // The names try a parent path, a leading dot and a path separator, each of which would matter
    // if it became part of a file name.
    for (const std::string name : {"../escape", ".hidden", "a/b"}) {
        auto store = PreferencesStore::suite(name, domains);
        store->update([](Preferences& p) { p.showInDock = true; });
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path + "/defaults.json"));
    // No suites folder appears, so none of the names got as far as creating a suite file.
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/suites"));
    EXPECT_TRUE(PreferencesStore(domains.standard()).preferences().showInDock);
}

} // namespace
