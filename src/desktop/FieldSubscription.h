#pragma once

#include "settings/PreferencesStore.h"

#include <functional>
#include <optional>
#include <utility>

namespace movlet {

// Subscribes to one field of the record: the reaction sees the first value
// and then only values that differ from the one before.
template <typename Field>
Subscription subscribeToField(PreferencesStore& store, Field Preferences::*field, std::function<void(const Field&)> reaction)
{
    return store.subscribe([field, reaction = std::move(reaction), previous = std::optional<Field>()](
                               const Preferences& record) mutable {
        if (previous && *previous == record.*field) {
            return;
        }
        previous = record.*field;
        reaction(record.*field);
    });
}

} // namespace movlet
