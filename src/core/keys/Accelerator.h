#pragma once

#include "model/KeyCombo.h"

#include <optional>
#include <string_view>

namespace movlet::Accelerator {

// A GTK/GSettings accelerator ("<Control><Alt>Left", "<Super>Up") as a key
// combo. Nothing for "", "disabled", a modifier without a key, a key name or
// a modifier (Meta, Hyper, Mod2, Mod3, Mod5) that no combo of ours can hold.
std::optional<KeyCombo> parse(std::string_view accelerator);

} // namespace movlet::Accelerator
