#pragma once

#include <chrono>

namespace movlet {

class PreferencesStore;

// Qt ends the process with exit(1) when the X server goes away, past every
// destructor of the running application. While one of these lives, such an
// exit first finishes the settings saves still pending (a slider's held-back
// change among them), waiting at most `limit`; should the disk not answer by
// then, the process ends at once rather than race the writer with the exit's
// own clean-up.
class SavesFinishedOnExit {
public:
    static constexpr std::chrono::seconds limit{3};

    explicit SavesFinishedOnExit(PreferencesStore& store);
    ~SavesFinishedOnExit();
    SavesFinishedOnExit(const SavesFinishedOnExit&) = delete;
    SavesFinishedOnExit& operator=(const SavesFinishedOnExit&) = delete;
};

} // namespace movlet
