/*
 * Stores each new value through one helper that reports whether it differed, and emits changed()
 * only then, so setting an equal value again is silent.
 */
#include "PreferencesUIState.h"

#include <utility>

namespace movlet {

namespace {

template <typename T>
bool assign(T& field, T value)
{
    // Comparing first lets a listener of changed() set the same value back without starting an
    // endless round of signals.
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

void PreferencesUIState::setPreviewedAction(std::optional<WindowAction> action)
{
    if (assign(previewed, action)) {
        emit changed();
    }
}

void PreferencesUIState::setConflict(std::optional<QString> owner)
{
    if (assign(conflictOwner, std::move(owner))) {
        emit changed();
    }
}

void PreferencesUIState::setPartitionPreview(WindowAction action)
{
    if (assign(partition, action)) {
        emit changed();
    }
}

void PreferencesUIState::setLastHarnessFrame(QString frame)
{
    if (assign(harnessFrame, std::move(frame))) {
        emit changed();
    }
}

} // namespace movlet
