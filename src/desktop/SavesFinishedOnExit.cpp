/*
 * Finishes pending settings saves from an exit handler while a SavesFinishedOnExit object lives.
 * The constructor points runningStore at the store and the destructor clears it, so after a normal
 * shutdown the handler finds null and does nothing.
 */
#include "SavesFinishedOnExit.h"

#include "log/Log.h"
#include "settings/PreferencesStore.h"

#include <cstdlib>
#include <utility>

namespace movlet {

namespace {

// Main thread only, as the store is; Qt calls exit() from the main thread.
PreferencesStore* runningStore = nullptr;

void finishSaves()
{
    PreferencesStore* store = std::exchange(runningStore, nullptr);
    if (!store) {
        return;
    }
    Log::diag("settings", "ending without the shutdown path; finishing the pending save");
    if (!store->finishSaves(SavesFinishedOnExit::limit)) {
        Log::diag("settings", "the pending save did not finish in time; ending now");
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace

SavesFinishedOnExit::SavesFinishedOnExit(PreferencesStore& store)
{
    // The static makes the registration happen once per process, however many objects are built;
    // runningStore alone says which store is meant.
    static const bool registered = std::atexit(finishSaves) == 0;
    if (!registered) {
        Log::diag("settings", "cannot register the save at exit");
    }
    runningStore = &store;
}

SavesFinishedOnExit::~SavesFinishedOnExit() { runningStore = nullptr; }

} // namespace movlet
