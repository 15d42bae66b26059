// Kills a process with SIGKILL while it saves settings, again and again, and
// after each kill opens the settings as the next start would:
//   movlet_save_storm_bench [kills, default 200]
// Prints how many kills left temporary files, how many of those the next
// opening left behind, and how many settings files were torn (the last two should be 0).
#include "model/PreferencesCoding.h"
#include "settings/FileDefaults.h"
#include "settings/PreferencesStore.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace movlet;
namespace fs = std::filesystem;

namespace {

int temporariesIn(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().starts_with("defaults.json.tmp-") ? 1 : 0;
    }
    return count;
}

// The everyday store, saving on its own thread as the tray does, changed as fast as it goes.
[[noreturn]] void saveForever(const std::string& folder)
{
    FileDefaultsDomains domains(folder);
    PreferencesStore store(domains.standard());
    store.saveInBackground();
    for (int i = 0;; ++i) {
        store.update([i](Preferences& p) { p.edgeMargins.top = i % 500; });
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int kills = argc > 1 ? std::atoi(argv[1]) : 200;
    std::string pattern = (fs::temp_directory_path() / "movlet-save-storm-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    // A settings file whole from the start: every later reading must find one.
    PreferencesStore(FileDefaultsDomains(folder).standard()).update([](Preferences& p) { p.edgeMargins.top = 1; });

    std::mt19937 random(42);
    std::uniform_int_distribution<int> delayMicroseconds(1000, 30000);
    int killsLeavingTemporaries = 0;
    int temporariesLeft = 0;
    int staleAfterOpening = 0;
    int torn = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t saver = ::fork();
        if (saver == 0) {
            saveForever(folder);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);

        const int left = temporariesIn(folder);
        killsLeavingTemporaries += left > 0 ? 1 : 0;
        temporariesLeft += left;
        // The next start.
        const auto defaults = FileDefaultsDomains(folder).standard();
        const auto document = defaults->data(PreferencesStore::defaultsKey);
        torn += document && PreferencesCoding::decode(*document) ? 0 : 1;
        staleAfterOpening += temporariesIn(folder);
    }
    fs::remove_all(folder);
    std::printf("kills: %d\n", kills);
    std::printf("kills that left temporary files: %d (%d files)\n", killsLeavingTemporaries, temporariesLeft);
    std::printf("stale temporary files after the next opening: %d\n", staleAfterOpening);
    std::printf("torn settings files: %d\n", torn);
    return staleAfterOpening == 0 && torn == 0 ? 0 : 1;
}
