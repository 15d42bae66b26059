/*
 * Keeps one settings record under a single key and stands between those who change it and those
 * who watch it. Every change goes through setPreferences, which tells subscribers, replaces the
 * record, then saves it or, during a hold, marks it unsaved. A save encodes on the calling thread
 * and passes the document to the background writer if there is one, else straight to the domain.
 */
#include "settings/PreferencesStore.h"

#include "log/Log.h"
#include "model/PreferencesCoding.h"

namespace movlet {

namespace {

Preferences loadRecord(const UserDefaults& defaults)
{
    const auto bytes = defaults.data(PreferencesStore::defaultsKey);
    if (!bytes) {
        return {};
    }
    auto decoded = PreferencesCoding::decode(*bytes);
    return decoded ? decoded.value() : Preferences{};
}

} // namespace

// `store` is declared before `current`, so the record can be loaded through it; the argument has
// been moved from by then.
PreferencesStore::PreferencesStore(std::shared_ptr<UserDefaults> defaults)
    : store(std::move(defaults)), current(loadRecord(*store)),
      subscribers(std::make_shared<SubscriberList<const Preferences&>>()),
      willChange(std::make_shared<SubscriberList<>>())
{
}

std::unique_ptr<PreferencesStore> PreferencesStore::suite(std::string_view name, DefaultsDomains& domains)
{
    auto defaults = domains.suite(name);
    return std::make_unique<PreferencesStore>(defaults ? std::move(defaults) : domains.standard());
}

void PreferencesStore::setPreferences(const Preferences& record)
{
    // Subscribers may assign again or drop the store's last copy of `record`.
    const Preferences next = record;
    willChange->deliver();
    subscribers->deliver(next);
    current = next;
    if (holds->count > 0) {
        holds->unsaved = true;
    } else {
        save(next);
    }
}

Subscription PreferencesStore::holdSaves()
{
    ++holds->count;
    // A hold that outlives the store finds its counter gone with it.
    const std::weak_ptr<SaveHolds> weak = holds;
    return Subscription([this, weak] {
        const auto held = weak.lock();
        // With two holds, the first to end takes the count from 2 to 1 and saves nothing; the last
        // saves, and only if something was assigned. A counter that still locks means the store
        // exists, so `this` is valid.
        if (held && --held->count == 0 && held->unsaved) {
            held->unsaved = false;
            save(current);
        }
    });
}

PreferencesStore::~PreferencesStore()
{
    // With a background writer this only queues the record; the writer's own destructor then
    // writes it.
    if (holds->unsaved) {
        save(current);
    }
}

void PreferencesStore::update(const std::function<void(Preferences&)>& change)
{
    Preferences next = current;
    change(next);
    setPreferences(next);
}

void PreferencesStore::save(const Preferences& record)
{
    const auto encoded = PreferencesCoding::encode(record);
    if (!encoded) {
        return;
    }
    if (saver) {
        saver->save(encoded.value());
    } else {
        write(*store, encoded.value());
    }
}

void PreferencesStore::write(UserDefaults& defaults, const std::string& document)
{
    if (!defaults.set(defaultsKey, DefaultsData{document})) {
        Log::diag("settings", "the settings could not be saved; the file keeps the previous ones");
    }
}

void PreferencesStore::saveInBackground()
{
    if (!saver) {
        // The writer shares ownership of the domain and does not refer to the store.
        saver = std::make_unique<BackgroundSaver>(
            [defaults = store](const std::string& document) { write(*defaults, document); });
    }
}

bool PreferencesStore::finishSaves(std::chrono::milliseconds limit)
{
    // Cleared here so that a hold ending later does not save the same record again.
    if (holds->unsaved) {
        holds->unsaved = false;
        save(current);
    }
    return !saver || saver->flush(limit);
}

Subscription PreferencesStore::subscribe(std::function<void(const Preferences&)> subscriber)
{
    subscriber(current);
    return subscribers->add(std::move(subscriber));
}

Subscription PreferencesStore::onWillChange(std::function<void()> observer) { return willChange->add(std::move(observer)); }

void PreferencesStore::setShortcutsEnabled(bool enabled)
{
    update([enabled](Preferences& p) { p.shortcutsEnabled = enabled; });
}

void PreferencesStore::setShortcut(const std::optional<KeyCombo>& combo, WindowAction action)
{
    update([&](Preferences& p) {
        if (combo) {
            p.shortcuts[action] = *combo;
        } else {
            p.shortcuts.erase(action);
        }
    });
}

void PreferencesStore::resetShortcutsToDefault()
{
    // Two assignments, so subscribers get two records: first the default bindings with the switch
    // as it was, then the switch on.
    update([](Preferences& p) { p.shortcuts = DefaultShortcuts::bindings(); });
    update([](Preferences& p) { p.shortcutsEnabled = true; });
}

} // namespace movlet
