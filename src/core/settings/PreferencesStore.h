#pragma once

#include "model/Preferences.h"
#include "settings/BackgroundSaver.h"
#include "settings/Subscription.h"
#include "settings/UserDefaults.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace movlet {

// Holds the current settings record, saves it on every assignment and
// publishes each one.
class PreferencesStore {
public:
    static constexpr std::string_view defaultsKey = "preferences.v1";

    // Loads the record; writes nothing.
    explicit PreferencesStore(std::shared_ptr<UserDefaults> defaults);
    // Saves what a hold still keeps back.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Over the named suite, or the standard domain when there can be no such suite.
    static std::unique_ptr<PreferencesStore> suite(std::string_view name, DefaultsDomains& domains);

    const Preferences& preferences() const { return current; }

    // Announce, deliver (old record still current), replace, save.
    void setPreferences(const Preferences& record);
    void update(const std::function<void(Preferences&)>& change);

    // The current record at once, then every assigned one.
    [[nodiscard]] Subscription subscribe(std::function<void(const Preferences&)> subscriber);
    // Sent before every assignment.
    [[nodiscard]] Subscription onWillChange(std::function<void()> observer);

    // While a hold lasts, assignments are published at once but saved when the
    // last hold ends: a slider dragged through a hundred values saves once.
    [[nodiscard]] Subscription holdSaves();

    void setShortcutsEnabled(bool enabled);
    void setShortcut(const std::optional<KeyCombo>& combo, WindowAction action);
    void resetShortcutsToDefault();

    const std::shared_ptr<UserDefaults>& defaults() const { return store; }

    // From now on saves are written on a thread of their own, newest first,
    // so a change never waits for the disk; the store writes what is left
    // before it goes. `defaults()` then belongs to that thread.
    void saveInBackground();
    // Saves what a hold keeps back and waits, at most `limit`, until every save
    // is written: for a process that ends without its destructors. False when
    // the writing was not done in time.
    bool finishSaves(std::chrono::milliseconds limit);

private:
    void save(const Preferences& record);
    static void write(UserDefaults& defaults, const std::string& document);

    std::shared_ptr<UserDefaults> store;
    Preferences current;
    std::shared_ptr<SubscriberList<const Preferences&>> subscribers;
    std::shared_ptr<SubscriberList<>> willChange;
    struct SaveHolds {
        int count = 0;
        bool unsaved = false;
    };
    std::shared_ptr<SaveHolds> holds = std::make_shared<SaveHolds>();
    // Last, so that it is gone, and has written everything, before the domain.
    std::unique_ptr<BackgroundSaver> saver;
};

} // namespace movlet
