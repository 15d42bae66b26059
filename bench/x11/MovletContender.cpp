/*
 * Runs Movlet inside the benchmark process over the X11 back end, with the accessibility interface
 * and the screens wrapped so that their calls land in one ledger. start builds the environment and
 * activates the shortcuts, and arm and disarm register and release them. For each action, begin
 * clears the ledger, then dispatch handles the pending hotkey events and times the run that did
 * the work.
 */
#include "MovletContender.h"

#include "TimedAccessibility.h"
#include "X11Connection.h"
#include "TimedScreens.h"
#include "accessibility/AccessibilityWindowProvider.h"
#include "accessibility/ProgramLocation.h"
#include "model/WindowAction.h"
#include "settings/InMemoryDefaults.h"

#include <algorithm>
#include <cstdlib>

namespace movlet::bench {

std::unique_ptr<MovletContender> MovletContender::start(std::string& error)
{
    std::unique_ptr<MovletContender> movlet(new MovletContender());
    auto backend = openX11Backend(error);
    if (!backend) {
        return nullptr;
    }
    movlet->backend = *backend;
    // Both wrappers refer to this ledger, so it must stay in place: it lives inside the heap
    // object, which is neither copied nor moved.
    auto accessibility = std::make_shared<TimedAccessibility>(backend->accessibility, movlet->ledger);
    auto screens = std::make_shared<TimedScreens>(backend->screens, movlet->ledger);

    PlatformDrivers drivers;
    drivers.screens = [screens] { return screens; };
    // The window provider gets the same wrapped screens as the environment, so display reads from
    // either side are booked.
    drivers.windows = [accessibility, screens] {
        return std::make_shared<AccessibilityWindowProvider>(accessibility, screens, ProgramLocation::bundlePath());
    };
    drivers.hotKeys = [hotKeys = backend->hotKeys] { return hotKeys; };
    // Settings stay in memory: the user's own never change what is measured.
    drivers.defaults = std::make_shared<InMemoryDefaultsDomains>();
    movlet->environment = AppEnvironment::create({"movlet"}, {}, std::move(drivers));
    movlet->environment->activateShortcuts();
    return movlet;
}

bool MovletContender::arm(std::string& error)
{
    const Preferences& preferences = environment->store().preferences();
    const auto failures = environment->hotKeys().registerShortcuts(preferences.shortcuts, true);
    // Refusals of other shortcuts do not make arm fail.
    for (const WindowAction measured : {WindowAction::left, WindowAction::up}) {
        if (std::find(failures.begin(), failures.end(), measured) != failures.end()) {
            error = "Movlet could not register the shortcut of " + std::string(rawValue(measured));
            return false;
        }
    }
    return true;
}

bool MovletContender::disarm(std::string&)
{
    environment->hotKeys().unregisterAll();
    // The ungrabs are only flushed: another client's grab right after must find the keys free.
    xcb_connection_t* c = backend.connection->get();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

int MovletContender::eventDescriptor() const { return environment->hotKeys().service().eventFileDescriptor(); }

void MovletContender::dispatch()
{
    // Only a dispatch that finds the ledger empty and leaves a call in it sets perform. One that
    // runs no action leaves it unset, and later ones do not overwrite it. Without begin between
    // actions, the old first call would keep the next action from being timed.
    const bool idle = !ledger.firstCallAt();
    const auto start = StepLedger::Clock::now();
    environment->hotKeys().service().dispatchPendingEvents();
    if (idle && ledger.firstCallAt()) {
        perform = StepLedger::Clock::now() - start;
    }
}

void MovletContender::begin()
{
    ledger.begin();
    perform.reset();
}

} // namespace movlet::bench
