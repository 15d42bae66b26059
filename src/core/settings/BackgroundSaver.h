#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace movlet {

// Writes documents on a thread of its own, so that a durable save (two fsyncs
// and a rename) never holds up the caller. Only the newest waiting document is
// written: those that a newer one overtook before their turn are skipped.
class BackgroundSaver {
public:
    explicit BackgroundSaver(std::function<void(const std::string&)> write);
    // Writes what still waits, then stops.
    ~BackgroundSaver();
    BackgroundSaver(const BackgroundSaver&) = delete;
    BackgroundSaver& operator=(const BackgroundSaver&) = delete;

    void save(std::string document);
    // Returns once everything handed over so far is written.
    void flush();
    // The same, waiting at most `limit`; false when the writing was not done by then.
    bool flush(std::chrono::milliseconds limit);

private:
    void run();

    std::function<void(const std::string&)> write;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> waiting;
    bool writing = false;
    bool stopping = false;
    std::thread worker;
};

} // namespace movlet
