#pragma once

#include "hotkeys/DesktopShortcuts.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace movlet {

// Reads accelerator settings ("<Control><Alt>Left", or lists of them) out of
// GSettings schemas. A schema that is not installed is skipped, never fatal.
class GSettingsKeybindings {
public:
    struct Binding {
        KeyCombo combo;
        std::string schema;
        std::string key;

        bool operator==(const Binding&) const = default;
    };

    // Every combo bound in the given schemas, in schema then key order; keys
    // whose values are no accelerators, or none a combo can hold, give nothing.
    static std::vector<Binding> read(std::span<const std::string_view> schemas);

    // The schemas the window manager that calls itself `name` takes its
    // shortcuts from, for the managers that take them past core grabs
    // (Mutter and GNOME Shell, Muffin, Marco); none for any other.
    static std::span<const std::string_view> schemasOf(std::string_view windowManagerName);

    // The shortcuts that manager holds, each named "<manager>: <key>".
    static std::vector<DesktopShortcut> heldBy(const std::string& windowManagerName);
};

} // namespace movlet
