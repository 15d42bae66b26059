#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace movlet {

// A byte string, kept apart from text so a data value is never read as one.
struct DefaultsData {
    std::string bytes;
    bool operator==(const DefaultsData&) const = default;
};

using DefaultsValue = std::variant<bool, std::int64_t, double, std::string, DefaultsData>;

// A save that did not reach the disk: where it was going and why not.
struct SaveFailure {
    std::string folder;
    std::string reason;
    bool operator==(const SaveFailure&) const = default;
};

// One named domain of typed values.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // Where the domain's unreadable file was copied before anything replaced
    // it; nothing when it read well (or the domain keeps no file).
    virtual std::optional<std::string> damagedCopy() const { return std::nullopt; }
    // Copies the domain's file aside as damaged, for a caller that could not
    // make sense of what it read; the copy then shows in damagedCopy().
    virtual void keepDamagedCopy() {}
    // The last save's failure; nothing once one worked. Safe from any thread.
    virtual std::optional<SaveFailure> lastSaveFailure() const { return std::nullopt; }

    virtual std::optional<DefaultsValue> object(std::string_view key) const = 0;
    // False when the value could not be stored; what was there stays.
    virtual bool set(std::string_view key, const DefaultsValue& value) = 0;
    virtual bool removeObject(std::string_view key) = 0;

    // The data value under key; nothing when absent or of another type.
    std::optional<std::string> data(std::string_view key) const
    {
        const auto value = object(key);
        if (const auto* d = value ? std::get_if<DefaultsData>(&*value) : nullptr) {
            return d->bytes;
        }
        return std::nullopt;
    }
};

// The standard domain and named suites.
class DefaultsDomains {
public:
    virtual ~DefaultsDomains() = default;

    virtual std::shared_ptr<UserDefaults> standard() = 0;
    // Nothing for a name that cannot be a suite.
    virtual std::shared_ptr<UserDefaults> suite(std::string_view name) = 0;
    virtual void removePersistentDomain(std::string_view name) = 0;
};

} // namespace movlet
