/*
 * Exercises the hot key centre, which turns a shortcut table into service registrations and routes
 * incoming events back to window actions by identifier. Most tests share a fixture with a fake
 * service that can refuse combos, lose a registration, press a combo or deliver a raw event. A
 * second service accepts only whole batches, to check that the table is handed over in one call.
 * The recurring rule is that identifiers keep counting up across registrations, so a late event
 * for an old one finds no action.
 */
#include "hotkeys/FakeHotKeyService.h"
#include "hotkeys/HotKeyCenter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace movlet;

namespace {

struct CenterFixture : testing::Test {
    // The service is declared before the centre because the centre's initialiser uses it. The test
    // keeps its own share, so it can still inspect the service after the centre has been
    // destroyed.
    std::shared_ptr<FakeHotKeyService> service = std::make_shared<FakeHotKeyService>();
    std::unique_ptr<HotKeyCenter> center = std::make_unique<HotKeyCenter>(service);
    std::vector<WindowAction> fired;

    void SetUp() override
    {
        // Dispatched actions are recorded here, so a test can tell an event that ran an action
        // from one that merely returned noErr.
        center->setHandler([this](WindowAction a) { fired.push_back(a); });
    }
};

TEST_F(CenterFixture, SignatureIsMVLT) { EXPECT_EQ(HotKeyCenter::signature, 1297501268u); }

TEST_F(CenterFixture, IdentifiersAreNeverReused)
{
    const auto& table = DefaultShortcuts::bindings();
    EXPECT_TRUE(center->registerShortcuts(table, true).empty());
    for (std::uint32_t id = 1; id <= 17; ++id) {
        EXPECT_TRUE(center->action(id)) << id;
    }
    // The second registration replaces the first and continues the count: 17 entries used 1 to 17,
    // so the new ones run from 18 to 34 and the old identifiers stop resolving.
    EXPECT_TRUE(center->registerShortcuts(table, true).empty());
    EXPECT_FALSE(center->action(1));
    EXPECT_FALSE(center->action(17));
    EXPECT_EQ(center->action(18), WindowAction::left);
    EXPECT_EQ(center->action(34), WindowAction::snapBack);
    for (const auto& [ref, registration] : service->registrations()) {
        EXPECT_EQ(registration.id.signature, HotKeyCenter::signature);
    }
}

TEST_F(CenterFixture, CombosWithoutModifiersAreSkippedSilentlyAndUseNoIdentifier)
{
    // The left entry has no modifiers and is passed over, so right receives identifier 1 and, on
    // the next registration, 2. Had the skipped entry used up a number, right would have had 2 at
    // once.
    ShortcutTable table{{WindowAction::left, {123, 0}}, {WindowAction::right, {124, 0x1900}}};
    EXPECT_TRUE(center->registerShortcuts(table, true).empty());
    EXPECT_EQ(center->action(1), WindowAction::right);
    EXPECT_EQ(service->registrations().size(), 1u);
    center->registerShortcuts(table, true);
    EXPECT_EQ(center->action(2), WindowAction::right);
}

TEST_F(CenterFixture, RefusedCombosAreReportedAndTheRestStayLive)
{
    // This combo belongs to previousMonitor, so one of the 17 entries fails and 16 stay
    // registered.
    service->refusedCombos = {{123, 0x1800}};
    const auto failures = center->registerShortcuts(DefaultShortcuts::bindings(), true);
    EXPECT_EQ(failures, std::vector<WindowAction>{WindowAction::previousMonitor});
    EXPECT_EQ(service->registrations().size(), 16u);
    // previousMonitor is the ninth entry: its identifier was spent but resolves to nothing.
    EXPECT_FALSE(center->action(9));
    EXPECT_TRUE(service->press({124, 0x1800}));
    EXPECT_EQ(fired, std::vector<WindowAction>{WindowAction::nextMonitor});
}

TEST_F(CenterFixture, RefusalsKeepTheHolderAndGrowWhenTheServiceLosesARegistration)
{
    int told = 0;
    // The callback captures told by reference; told is declared first and so is destroyed after
    // the subscription.
    const Subscription subscription = center->subscribeToRefusals([&] { ++told; });
    service->refusedCombos = {{123, 0x1800}};
    center->registerShortcuts(DefaultShortcuts::bindings(), true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(center->refusals(), (std::map<WindowAction, std::string>{{WindowAction::previousMonitor, ""}}));

    // Another client took nextMonitor's combo while the keyboard changed.
    ASSERT_TRUE(service->loseRegistration({124, 0x1800}, "Mutter: switch-to-workspace-right"));
    // The loss alone triggers this notification, with no new call to registerShortcuts in between,
    // so a listener can keep its display current.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(center->refusals(), (std::map<WindowAction, std::string>{
                                      {WindowAction::previousMonitor, ""},
                                      {WindowAction::nextMonitor, "Mutter: switch-to-workspace-right"}}));
    EXPECT_FALSE(center->action(10)) << "the lost identifier no longer resolves";
    EXPECT_FALSE(service->press({124, 0x1800}));

    // Unregistering keeps what the last registration found; registering again starts afresh.
    center->unregisterAll();
    EXPECT_EQ(center->refusals().size(), 2u);
    service->refusedCombos.clear();
    center->registerShortcuts(DefaultShortcuts::bindings(), true);
    EXPECT_TRUE(center->refusals().empty());
    center->registerShortcuts(DefaultShortcuts::bindings(), false);
    // Three calls were made since the count stood at 2, and they add exactly two notifications.
    EXPECT_EQ(told, 4);
}

TEST_F(CenterFixture, DisablingUnregistersEverything)
{
    center->registerShortcuts(DefaultShortcuts::bindings(), true);
    EXPECT_TRUE(center->registerShortcuts(DefaultShortcuts::bindings(), false).empty());
    EXPECT_TRUE(service->registrations().empty());
    // The range goes well past the 17 identifiers handed out, so a stray mapping under a higher
    // number would be caught too.
    for (std::uint32_t id = 1; id <= 200; ++id) {
        EXPECT_FALSE(center->action(id));
    }
    // The handler stays installed for the next enabled registration.
    EXPECT_EQ(service->installedHandlerCount(), 1u);
}

TEST_F(CenterFixture, CallbackDispatchesByIdOnlyAndChecksItsInputs)
{
    center->registerShortcuts({{WindowAction::center, {8, 0x1900}}}, true);
    // The event carries a foreign signature but identifier 1, which is the only one in use, and
    // the lookup goes by the identifier alone.
    EXPECT_EQ(service->deliver(HotKeyEvent{HotKeyID{0x41424344, 1}}), HotKeyStatus::noErr);
    EXPECT_EQ(fired, std::vector<WindowAction>{WindowAction::center}) << "another signature still dispatches";

    // An unknown identifier is still answered with noErr and simply runs nothing, whereas an event
    // that carries no identifier is reported as a missing parameter. The count of fired actions
    // below stays at 1 through all of these.
    EXPECT_EQ(service->deliver(HotKeyEvent{HotKeyID{HotKeyCenter::signature, 99}}), HotKeyStatus::noErr);
    EXPECT_EQ(service->deliver(HotKeyEvent{std::nullopt}), HotKeyStatus::eventParameterNotFoundErr);

    const HotKeyEvent event{HotKeyID{HotKeyCenter::signature, 1}};
    // The second argument is the centre itself, passed as an untyped pointer. Either pointer being
    // null must yield eventNotHandledErr before anything is dereferenced.
    EXPECT_EQ(HotKeyCenter::hotKeyEventCallback(nullptr, center.get()), HotKeyStatus::eventNotHandledErr);
    EXPECT_EQ(HotKeyCenter::hotKeyEventCallback(&event, nullptr), HotKeyStatus::eventNotHandledErr);
    EXPECT_EQ(fired.size(), 1u);

    // With the handler cleared, a known identifier is accepted as before but nothing is called, so
    // an empty handler must be checked before use.
    center->setHandler(nullptr);
    EXPECT_EQ(service->deliver(event), HotKeyStatus::noErr);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(CenterFixture, DestructionUnregistersThenRemovesTheHandler)
{
    center->registerShortcuts(DefaultShortcuts::bindings(), true);
    center.reset();
    EXPECT_TRUE(service->registrations().empty());
    EXPECT_EQ(service->installedHandlerCount(), 0u);
    // With no handler installed the service has nobody to call, so the event comes back as not
    // handled.
    EXPECT_EQ(service->deliver(HotKeyEvent{HotKeyID{HotKeyCenter::signature, 1}}), HotKeyStatus::eventNotHandledErr);
}

// Answers each batch in one go, refusing the combos it is told to, as a server-backed service would.
struct BatchService final : HotKeyService {
    // Gets one entry per batch call, so its length shows how often the service was asked and its
    // values how many combos were sent.
    std::vector<std::size_t> batchSizes;
    std::vector<KeyCombo> refused;

    HotKeyHandlerRef installEventHandler(HotKeyEventCallback, void*) override { return 1; }
    void removeEventHandler(HotKeyHandlerRef) override {}
    HotKeyRegistration registerHotKey(const KeyCombo&, HotKeyID) override
    {
        // ADD_FAILURE marks the test as failed without leaving the function, so a result still has
        // to be returned.
        ADD_FAILURE() << "registered one by one";
        return {HotKeyStatus::eventHotKeyInvalidErr, 0};
    }
    void unregisterHotKey(HotKeyRef) override {}
    std::vector<HotKeyRegistration> registerHotKeys(const std::vector<HotKeyRequest>& requests) override
    {
        batchSizes.push_back(requests.size());
        std::vector<HotKeyRegistration> results;
        for (const HotKeyRequest& request : requests) {
            const bool no = std::find(refused.begin(), refused.end(), request.combo) != refused.end();
            // Results keep the order of the requests, one for each, so the caller can match them
            // by index. An accepted combo uses its identifier as the reference and a refused one
            // gets 0.
            results.push_back({no ? HotKeyStatus::eventHotKeyExistsErr : HotKeyStatus::noErr, no ? 0 : request.id.id});
        }
        return results;
    }
};

TEST(HotKeyCenterBatch, TheWholeTableGoesToTheServiceAtOnceWithTheSameOutcome)
{
    const auto service = std::make_shared<BatchService>();
    service->refused = {{123, 0x1800}};
    HotKeyCenter center(service);
    ShortcutTable table = DefaultShortcuts::bindings();
    table[WindowAction::center] = {8, 0}; // no modifiers: not asked for, no identifier spent
    EXPECT_EQ(center.registerShortcuts(table, true), std::vector<WindowAction>{WindowAction::previousMonitor});
    // A single entry of 16 proves one call for the 17 bindings less the one without modifiers. The
    // refused combo is part of the batch and keeps number 9, while the skipped entry shifts
    // snapBack from 17 to 16.
    EXPECT_EQ(service->batchSizes, std::vector<std::size_t>{16});
    EXPECT_EQ(center.action(1), WindowAction::left);
    EXPECT_FALSE(center.action(9)) << "the refused combo's identifier resolves to nothing";
    EXPECT_EQ(center.action(16), WindowAction::snapBack);
}

} // namespace
