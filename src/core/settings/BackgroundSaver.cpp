/*
 * Passes documents from callers to one worker through a single slot, `waiting`, which a newer save
 * overwrites. The mutex guards the slot and both flags, while `write` runs outside it. Flushers
 * and the worker wait on one condition variable, hence notify_all.
 */
#include "settings/BackgroundSaver.h"

namespace movlet {

BackgroundSaver::BackgroundSaver(std::function<void(const std::string&)> write)
    : write(std::move(write)), worker([this] { run(); })
{
}

BackgroundSaver::~BackgroundSaver()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    worker.join();
}

void BackgroundSaver::save(std::string document)
{
    {
        const std::lock_guard lock(mutex);
        waiting = std::move(document);
    }
    changed.notify_all();
}

void BackgroundSaver::flush()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return !waiting && !writing; });
}

bool BackgroundSaver::flush(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [this] { return !waiting && !writing; });
}

void BackgroundSaver::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return waiting || stopping; });
        if (!waiting) {
            return; // stopping, and nothing left
        }
        const std::string document = std::move(*waiting);
        waiting.reset();
        // Set under the same lock that empties the slot, so flush never finds both clear while a
        // document is still on its way.
        writing = true;
        lock.unlock();
        write(document);
        lock.lock();
        writing = false;
        changed.notify_all();
    }
}

} // namespace movlet
