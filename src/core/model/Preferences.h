/*
 * Holds the user settings as a plain value whose member initializers are the factory defaults.
 * PreferencesCoding::decode starts from such a value and overwrites what a document supplies, so a
 * changed initializer also changes what absent keys mean. Two methods turn the raw fields into the
 * types that layout code takes.
 */
#pragma once

#include "geometry/LayoutConfig.h"
#include "model/DefaultShortcuts.h"
#include "model/WindowAction.h"

#include <set>

namespace movlet {

using ActionSet = std::set<WindowAction>;

// Every user setting, as one value. Field order is the stored order.
struct Preferences {
    bool openAtLogin = false;
    bool showPreferencesOnLaunch = false;
    bool showInMenuBar = true;
    bool showInDock = false;
    bool showTooltips = true;
    bool showVisualOverlay = true;
    bool checkForUpdatesAutomatically = true;
    bool shortcutsEnabled = true;
    bool resizeProportionally = true;
    ShortcutTable shortcuts = DefaultShortcuts::bindings();
    // Starts with every action visible, since the set is filled from allWindowActions.
    ActionSet visibleActions{allWindowActions.begin(), allWindowActions.end()};
    EdgeMargins edgeMargins{true, 0, 0, 0, 0};
    PartitionMargins partitionMargins{true, 0, 0};
    SplitRatio splitScreenRatio = SplitRatio::centered;
    SplitRatio quarterScreenRatio = SplitRatio::centered;
    bool centerResizeEnabled = true;
    bool centerUsesRelative = true;
    CGSize centerAbsoluteSize{1400, 1200};
    CGSize centerRelativeFraction{0.8, 0.85};
    // After a workspace move, switch to that workspace with the window.
    bool followWindowToWorkspace = true;

    bool operator==(const Preferences&) const = default;

    LayoutConfig layoutConfig() const
    {
        return {edgeMargins, partitionMargins, splitScreenRatio, quarterScreenRatio};
    }

    // The enabled flag outranks the relative one, and both sizes stay stored whichever mode is
    // chosen. With the defaults the result is relative(0.8, 0.85).
    CenterResizeMode centerResizeMode() const
    {
        if (!centerResizeEnabled) {
            return CenterResizeMode::keepSize();
        }
        if (centerUsesRelative) {
            return CenterResizeMode::relative(centerRelativeFraction.width, centerRelativeFraction.height);
        }
        return CenterResizeMode::absolute(centerAbsoluteSize.width, centerAbsoluteSize.height);
    }
};

} // namespace movlet
