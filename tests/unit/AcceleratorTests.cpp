/*
 * Checks the translation of accelerator strings such as "<Control><Alt>Left" into a key code with
 * a modifier mask, or into nothing when a part is not understood. A single table holds accepted
 * and refused texts, and one loop compares them.
 */
#include "keys/Accelerator.h"

#include <gtest/gtest.h>

using namespace movlet;

namespace {

constexpr std::uint32_t control = CarbonModifier::control, option = CarbonModifier::option,
                        command = CarbonModifier::command, shift = CarbonModifier::shift;

TEST(Accelerator, ParsesModifiersAndKeysAsCombos)
{
    struct Case {
        const char* text;
        std::optional<KeyCombo> combo;
    };
    // Modifier names and letters ignore case, and Control, Ctrl and Primary give the same bit. A
    // key alone is enough, but a modifier alone is not. One unknown or unclosed modifier refuses
    // the whole text instead of being skipped.
    const Case cases[] = {
        {"<Control><Alt>Left", KeyCombo{123, control | option}},
        {"<Super>Up", KeyCombo{126, command}},
        {"<Primary><Shift>Right", KeyCombo{124, control | shift}},
        {"<Ctrl><Mod1>Down", KeyCombo{125, control | option}},
        {"<Super>p", KeyCombo{35, command}},
        {"<Super>P", KeyCombo{35, command}},
        {"<Control><Alt>Escape", KeyCombo{53, control | option}},
        {"<Super><Shift>Page_Up", KeyCombo{116, command | shift}},
        {"<Control><Alt>KP_Enter", KeyCombo{76, control | option}},
        {"<Alt>F6", KeyCombo{97, option}},
        {"<control><alt>left", KeyCombo{123, control | option}},
        {"XF86AudioMute", KeyCombo{74, 0}},
        {"<Control>slash", KeyCombo{44, control}},
        {"<Primary>", std::nullopt},
        {"", std::nullopt},
        {"disabled", std::nullopt},
        {"<Super>XF86Display", std::nullopt},
        {"<Super>Nonsense", std::nullopt},
        {"<Control><Bogus>Left", std::nullopt},
        {"<Control", std::nullopt},
        {"<Hyper>Left", std::nullopt},
        {"/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto combo = Accelerator::parse(c.text);
        EXPECT_EQ(combo.has_value(), c.combo.has_value()) << c.text;
        // The check above does not stop the test on a mismatch, so both sides must hold a value
        // before they are read.
        if (combo && c.combo) {
            EXPECT_EQ(combo->keyCode, c.combo->keyCode) << c.text;
            EXPECT_EQ(combo->modifiers, c.combo->modifiers) << c.text;
        }
    }
}

} // namespace
