/*
 * Serves the defaults interfaces from maps, without touching a file. The domains object keeps a
 * shared pointer to each domain it hands out. Asking twice for one suite therefore gives the same
 * object, and a write through one handle shows through the other.
 */
#include "settings/InMemoryDefaults.h"

#include "settings/SuiteName.h"

namespace movlet {

std::optional<DefaultsValue> InMemoryUserDefaults::object(std::string_view key) const
{
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool InMemoryUserDefaults::set(std::string_view key, const DefaultsValue& value)
{
    if (failsToWrite) {
        return false;
    }
    // Counts successful set calls only; removals and refused writes leave it alone.
    ++writeCount;
    values.insert_or_assign(std::string(key), value);
    return true;
}

bool InMemoryUserDefaults::removeObject(std::string_view key)
{
    if (failsToWrite) {
        return false;
    }
    if (const auto it = values.find(key); it != values.end()) {
        values.erase(it);
    }
    return true;
}

std::shared_ptr<UserDefaults> InMemoryDefaultsDomains::standard() { return standardDomain; }

std::shared_ptr<UserDefaults> InMemoryDefaultsDomains::suite(std::string_view name)
{
    if (!isValidSuiteName(name)) {
        return nullptr;
    }
    auto& domain = suites[std::string(name)];
    if (!domain) {
        domain = std::make_shared<InMemoryUserDefaults>();
    }
    return domain;
}

void InMemoryDefaultsDomains::removePersistentDomain(std::string_view name)
{
    if (const auto it = suites.find(name); it != suites.end()) {
        // Emptied rather than erased, so handles given out earlier stay joined to the suite.
        it->second->removeAll();
    }
}

} // namespace movlet
