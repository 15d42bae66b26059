#pragma once

#include "settings/UserDefaults.h"

#include <map>

namespace movlet {

class InMemoryUserDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> object(std::string_view key) const override;
    bool set(std::string_view key, const DefaultsValue& value) override;
    bool removeObject(std::string_view key) override;
    void removeAll() { values.clear(); }

    // Makes every later write fail, as a full disk would.
    bool failsToWrite = false;
    int writeCount = 0;

private:
    std::map<std::string, DefaultsValue, std::less<>> values;
};

// Domains that live as long as this object; suites are created on first use.
class InMemoryDefaultsDomains final : public DefaultsDomains {
public:
    std::shared_ptr<UserDefaults> standard() override;
    std::shared_ptr<UserDefaults> suite(std::string_view name) override;
    void removePersistentDomain(std::string_view name) override;

private:
    std::shared_ptr<InMemoryUserDefaults> standardDomain = std::make_shared<InMemoryUserDefaults>();
    std::map<std::string, std::shared_ptr<InMemoryUserDefaults>, std::less<>> suites;
};

} // namespace movlet
