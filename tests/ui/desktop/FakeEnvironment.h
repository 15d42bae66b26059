#pragma once

#include "app/AppEnvironment.h"
#include "settings/InMemoryDefaults.h"
#include "window/FakeWindowProvider.h"

#include <functional>
#include <memory>

namespace movlet::test {

// A composition root over the in-memory drivers and settings, as the
// interface-test flags build it.
inline std::shared_ptr<AppEnvironment> fakeEnvironment(const std::function<void(Preferences&)>& change = {})
{
    PlatformDrivers drivers;
    drivers.defaults = std::make_shared<InMemoryDefaultsDomains>();
    auto environment = AppEnvironment::create({"movlet", "--uitest-fake-drivers"}, {}, drivers);
    if (change) {
        environment->store().update(change);
    }
    return environment;
}

inline FakeWindowProvider& fakeWindows(AppEnvironment& environment)
{
    return dynamic_cast<FakeWindowProvider&>(environment.windows());
}

} // namespace movlet::test
