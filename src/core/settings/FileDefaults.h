#pragma once

#include "io/FileIdentity.h"
#include "settings/UserDefaults.h"

#include <map>
#include <string>
#include <vector>

namespace movlet {

// One domain kept in one JSON file. Reads the file once; every change
// re-reads it unless it is as this object last read or wrote it, applies
// the change and replaces the file atomically, so keys written by another
// process survive. A damaged file reads as empty and is left as it is
// until the next change. A symbolic link at `path` stays: the file it leads
// to is the one replaced.
class FileUserDefaults final : public UserDefaults {
public:
    explicit FileUserDefaults(std::string path);

    std::optional<DefaultsValue> object(std::string_view key) const override;
    bool set(std::string_view key, const DefaultsValue& value) override;
    bool removeObject(std::string_view key) override;

    const std::string& path() const { return filePath; }

private:
    using Values = std::map<std::string, DefaultsValue, std::less<>>;
    // The file's values, read again only when it changed since this object last read or wrote it.
    Values latestValues() const;
    // Replaces the file; on success the values are what it now holds.
    bool write(const Values& next);

    std::string filePath;
    // The file as last read or written; nothing when it could not be read.
    std::optional<FileIdentity> known;
    Values values;
};

// The standard domain in <folder>/defaults.json, suites in <folder>/suites/<name>.json.
// A domain in a folder or file of another user, or behind a link that leads
// nowhere, is refused with a log line and kept in memory instead.
class FileDefaultsDomains final : public DefaultsDomains {
public:
    explicit FileDefaultsDomains(std::string folder) : folder(std::move(folder)) {}

    // $XDG_CONFIG_HOME/movlet, or ~/.config/movlet.
    static std::string defaultFolder(const std::map<std::string, std::string>& environment);

    std::shared_ptr<UserDefaults> standard() override;
    std::shared_ptr<UserDefaults> suite(std::string_view name) override;
    void removePersistentDomain(std::string_view name) override;

    std::string suitePath(std::string_view name) const;
    const std::string& root() const { return folder; }

private:
    std::shared_ptr<UserDefaults> open(const std::vector<std::string>& folders, const std::string& path);

    std::string folder;
};

} // namespace movlet
