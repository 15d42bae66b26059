/*
 * Fills a PlatformDrivers with factories that build a new fake at each call, so nothing is
 * constructed until a factory runs.
 */
#include "app/InMemoryDrivers.h"

#include "hotkeys/FakeHotKeyService.h"
#include "platform/FakeLoginItemManager.h"
#include "platform/FakeUpdater.h"
#include "window/FakeWindowProvider.h"

namespace movlet {

PlatformDrivers inMemoryDrivers()
{
    PlatformDrivers drivers;
    drivers.windows = [] { return std::make_shared<FakeWindowProvider>(CGRect{100, 100, 800, 600}, true, true); };
    drivers.screens = [] {
        // The second rectangle starts at y 20 and is 880 high, so it ends at 900, level with the
        // display's bottom edge.
        return std::make_shared<StaticScreenProvider>(
            std::vector<DisplayInfo>{{1, {0, 0, 1440, 900}, {0, 20, 1440, 880}}});
    };
    // The view-follows callback is dropped, as no move takes place.
    drivers.spaces = [](std::function<bool()>) { return std::make_unique<UnsupportedSpaceMover>(); };
    drivers.hotKeys = [] { return std::make_shared<FakeHotKeyService>(); };
    drivers.loginItem = [] { return std::make_shared<FakeLoginItemManager>(false, false, false); };
    drivers.updater = [] { return std::make_shared<FakeUpdater>(); };
    return drivers;
}

} // namespace movlet
