// A settings domain's file as found on disk: any contents read as values or
// as an empty domain, and every value read is written back as it was read.
#include "FuzzCheck.h"
#include "settings/FileDefaults.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// In TMPDIR, which fuzz/run points at a folder it removes afterwards.
const std::string& scratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/movlet-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    return folder;
}

void replaceFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    movlet::fuzz::require(fd >= 0 && ::write(fd, data, size) == ssize_t(size), "the scratch file is written");
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace movlet;
    FileDefaultsDomains domains(scratchFolder());
    const std::string path = scratchFolder() + "/defaults.json";
    replaceFile(path, data, size);

    const auto first = domains.standard();
    // The keys the file names, as the reader's JSON library sees them.
    std::vector<std::string> keys;
    if (const auto doc = nlohmann::json::parse(data, data + size, nullptr, false); doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            keys.push_back(it.key());
        }
    }
    std::vector<std::optional<DefaultsValue>> read;
    for (const std::string& key : keys) {
        read.push_back(first->object(key));
    }

    // A change rewrites the whole file; a fresh reader then sees every value as before.
    fuzz::require(first->set("fuzz.marker", true), "a change is saved");
    const auto second = domains.standard();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != "fuzz.marker") {
            fuzz::require(second->object(keys[i]) == read[i], "a value read is written back unchanged");
        }
    }
    fuzz::require(second->object("fuzz.marker") == DefaultsValue(true), "the change is read back");
    ::unlink(path.c_str());
    return 0;
}
