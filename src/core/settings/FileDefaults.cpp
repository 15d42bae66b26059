/*
 * Keeps typed settings as a JSON object on disk, or in memory when the path is refused. Lookups
 * answer from `values` alone. A change starts from the file's latest state, edits a copy and hands
 * it to write, which encodes it, replaces the file and only then updates `values` and `known`.
 * Those two belong together: `known` tells which state of the file `values` came from.
 */
#include "settings/FileDefaults.h"

#include "io/AtomicFile.h"
#include "io/FileIdentity.h"
#include "io/HomeFolder.h"
#include "log/Log.h"
#include "settings/DomainFileAccess.h"
#include "settings/InMemoryDefaults.h"
#include "settings/SuiteName.h"
#include "settings/Utf8.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movlet {

namespace {

using nlohmann::json;

// A defaults file larger than this is not ours; it reads as empty.
constexpr std::size_t maximumFileSize = 8u << 20;

struct FileContents {
    std::string bytes;
    FileIdentity identity;
};

std::optional<FileContents> readSmallFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // Taken before reading, so a change made while we read tells on the next look.
    const auto identity = fileIdentity(fd);
    if (!identity) {
        ::close(fd);
        return std::nullopt;
    }
    FileContents contents{{}, *identity};
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A negative n is caught first, as the cast would turn it into a huge size. The limit is
        // 8,388,608 bytes: a file of exactly that size still loads, one byte more is refused.
        if (n < 0 || contents.bytes.size() + static_cast<std::size_t>(n) > maximumFileSize) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        contents.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

// Each value is a one-member object naming its type, so data never reads as text.
std::optional<DefaultsValue> decodeValue(const json& v)
{
    if (!v.is_object() || v.size() != 1) {
        return std::nullopt;
    }
    const auto entry = v.begin();
    const std::string& type = entry.key();
    const json& payload = entry.value();
    if (type == "bool" && payload.is_boolean()) {
        return payload.get<bool>();
    }
    if (type == "integer" && payload.is_number_integer()) {
        return payload.get<std::int64_t>();
    }
    // Wider than the integer case: a "real" of 3 reads as 3.0, while an "integer" of 3.5 is
    // refused.
    if (type == "real" && payload.is_number()) {
        return payload.get<double>();
    }
    if (type == "string" && payload.is_string()) {
        return payload.get<std::string>();
    }
    if (type == "data" && payload.is_string()) {
        return DefaultsData{payload.get<std::string>()};
    }
    if (type == "data-base64" && payload.is_string()) {
        if (auto bytes = base64Decode(payload.get_ref<const std::string&>())) {
            return DefaultsData{std::move(*bytes)};
        }
    }
    return std::nullopt;
}

json encodeValue(const DefaultsValue& value)
{
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                // The double braces make an object, {"bool": true}; a single pair would make the
                // array ["bool", true].
                return {{"bool", v}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return {{"integer", v}};
            } else if constexpr (std::is_same_v<T, double>) {
                return {{"real", v}};
            } else if constexpr (std::is_same_v<T, std::string>) {
                // dump throws on text that is not UTF-8, so such a string is stored as an empty
                // one instead of failing the whole save.
                return {{"string", isValidUtf8(v) ? v : std::string()}};
            } else {
                // Readable when it is text (the settings document is); exact either way.
                if (isValidUtf8(v.bytes)) {
                    return {{"data", v.bytes}};
                }
                return {{"data-base64", base64Encode(v.bytes)}};
            }
        },
        value);
}

// The map type is a private alias of FileUserDefaults, so these free functions receive it as a
// parameter from the members, which may name it.
template <typename Values>
Values decodeDocument(const json& doc)
{
    Values values;
    if (!doc.is_object()) {
        return values;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // An entry of unknown type or shape is left out by itself; the rest still load.
        if (auto value = decodeValue(it.value())) {
            values.emplace(it.key(), std::move(*value));
        }
    }
    return values;
}

// Sets `identity` to the state of the file read; leaves it when there is no file to read.
template <typename Values>
Values readValues(const std::string& path, std::optional<FileIdentity>& identity)
{
    const auto contents = readSmallFile(path);
    if (!contents) {
        return {};
    }
    // Set before parsing, so a damaged file counts as known too and is not read again until it
    // changes.
    identity = contents->identity;
    const json doc = json::parse(contents->bytes, nullptr, false);
    return doc.is_discarded() ? Values{} : decodeDocument<Values>(doc);
}

} // namespace

// `known` is declared before `values`, so it is already constructed when readValues fills it in;
// in the opposite order its own initialization would come later and wipe the identity.
FileUserDefaults::FileUserDefaults(std::string path)
    : filePath(std::move(path)), values(readValues<Values>(filePath, known))
{
    removeStaleTemporaries(domainFileTarget(filePath).value_or(filePath));
}

std::optional<DefaultsValue> FileUserDefaults::object(std::string_view key) const
{
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

FileUserDefaults::Values FileUserDefaults::latestValues() const
{
    if (known && fileIdentity(filePath) == known) {
        return values;
    }
    // The identity is dropped because these values are only the base for a change. `known` and
    // `values` move together in write, and stay as they were if it fails.
    std::optional<FileIdentity> ignored;
    return readValues<Values>(filePath, ignored);
}

bool FileUserDefaults::write(const Values& next)
{
    // Through a symbolic link, never over it; a link that came to lead nowhere fails the save.
    const auto target = domainFileTarget(filePath);
    if (!target || !makeDirectories(parentFolder(*target))) {
        return false;
    }
    json doc = json::object();
    for (const auto& [key, value] : next) {
        if (isValidUtf8(key)) {
            doc[key] = encodeValue(value);
        }
    }
    FileIdentity written;
    if (!writeFileAtomically(*target, doc.dump(2) + "\n", 0600, &written)) {
        return false;
    }
    // What the file now holds, as reading it would give.
    values = decodeDocument<Values>(doc);
    // Lets the next change start from `values` without a read, unless the file has changed again
    // by then.
    known = written;
    return true;
}

bool FileUserDefaults::set(std::string_view key, const DefaultsValue& value)
{
    Values next = latestValues();
    next.insert_or_assign(std::string(key), value);
    return write(next);
}

bool FileUserDefaults::removeObject(std::string_view key)
{
    Values next = latestValues();
    if (const auto it = next.find(key); it != next.end()) {
        next.erase(it);
    }
    // Written even when the key was absent, so true means the file was replaced, not that
    // something was removed.
    return write(next);
}

std::string FileDefaultsDomains::defaultFolder(const std::map<std::string, std::string>& environment)
{
    // Relative XDG paths are invalid and ignored.
    if (const auto it = environment.find("XDG_CONFIG_HOME"); it != environment.end() && !it->second.empty()
        && it->second.front() == '/') {
        return it->second + "/movlet";
    }
    // An unset, empty or relative XDG_CONFIG_HOME ends here; "/x" would have given "/x/movlet"
    // above.
    return homeFolder(environment) + "/.config/movlet";
}

std::shared_ptr<UserDefaults> FileDefaultsDomains::open(const std::vector<std::string>& folders,
                                                        const std::string& path)
{
    if (const auto refusal = domainFileRefusal(folders, path)) {
        Log::diag("settings", *refusal + "; settings are kept in memory only until Movlet quits");
        // Each refusal gives a new, empty domain, so two opens of a refused path share nothing.
        return std::make_shared<InMemoryUserDefaults>();
    }
    return std::make_shared<FileUserDefaults>(path);
}

std::shared_ptr<UserDefaults> FileDefaultsDomains::standard()
{
    return open({folder}, folder + "/defaults.json");
}

std::string FileDefaultsDomains::suitePath(std::string_view name) const
{
    // The name goes in as given, so callers check it first: "demo" under "/x" gives
    // "/x/suites/demo.json".
    return folder + "/suites/" + std::string(name) + ".json";
}

std::shared_ptr<UserDefaults> FileDefaultsDomains::suite(std::string_view name)
{
    if (!isValidSuiteName(name)) {
        return nullptr;
    }
    return open({folder, folder + "/suites"}, suitePath(name));
}

void FileDefaultsDomains::removePersistentDomain(std::string_view name)
{
    // An object already open on the suite keeps its values until its next change, which finds no
    // file and starts from nothing, so removed keys do not come back.
    if (isValidSuiteName(name)) {
        ::unlink(suitePath(name).c_str());
    }
}

} // namespace movlet
