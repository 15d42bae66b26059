/*
 * Fills the driver table with factories. No driver is built here: each lambda creates its object
 * when it is called.
 */
#include "DesktopDrivers.h"

#include "AutostartLoginItem.h"
#include "FeedFetcherModule.h"
#include "FeedUpdater.h"
#include "OverlayController.h"
#include "UpdateDialogs.h"
#include "app/AppInfo.h"
#include "app/ProcessEnvironment.h"

namespace movlet {

void addDesktopDrivers(PlatformDrivers& drivers)
{
    drivers.loginItem = [] { return AutostartLoginItem::forCurrentUser(processEnvironment()); };
    // Checked once, now, not when the factory runs; with the variable set, the updater entry stays
    // as the caller left it.
    if (!processEnvironment().contains("XCTestConfigurationFilePath")) {
        drivers.updater = [] {
            // Passes a loading function instead of a fetcher, so this lambda does not open the
            // module itself.
            return std::make_shared<FeedUpdater>(UpdateFeedConfig::read(UpdateFeedConfig::installedPath()),
                                                 QString::fromLatin1(AppInfo::shortVersion),
                                                 std::make_shared<UpdateDialogs>(), FeedUpdater::Timing{},
                                                 [](QString* error) { return FeedFetcherModule::load(error); });
        };
    }
    drivers.overlay = [] { return std::make_unique<OverlayController>(); };
}

} // namespace movlet
