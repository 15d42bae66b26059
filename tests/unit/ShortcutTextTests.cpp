/*
 * Checks the wording of shortcuts with spelled-out modifiers such as Ctrl+Alt, and where the names
 * of character keys come from. Built-in US names are the base, and a KeyLabels map from the active
 * layout can replace them for character keys. KeysymLabel turns a keysym into such a label, or
 * into nothing when it has no visible character. The last test follows a layout change from the
 * hot key service through HotKeyCenter to a subscriber.
 */
#include "hotkeys/FakeHotKeyService.h"
#include "hotkeys/HotKeyCenter.h"
#include "keys/ShortcutText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

using namespace movlet;

namespace {

TEST(ShortcutText, ModifierNamesInDesktopOrderJoinedWithPlus)
{
    // 0x1900 is 0x1000 + 0x0800 + 0x0100, read here as Ctrl, Alt and Super in that order.
    EXPECT_EQ(ShortcutText::string({123, 0x1900}), "Ctrl+Alt+Super+\u2190");
    EXPECT_EQ(ShortcutText::string({123, 0x1B00}), "Ctrl+Alt+Shift+Super+\u2190");
    EXPECT_EQ(ShortcutText::string({124, 0x1800}), "Ctrl+Alt+\u2192");
    EXPECT_EQ(ShortcutText::string({49, 0x0A00}), "Alt+Shift+Space");
    EXPECT_EQ(ShortcutText::string({8, 0x0300}), "Shift+Super+C");
    // Bits other than the four are kept in the record but name nothing.
    EXPECT_EQ(ShortcutText::string({0, 0x0001}), "A");
}

struct KeyCase {
    const char* name;
    std::uint32_t keyCode;
    const char* text;
};

class ShortcutKeyNames : public testing::TestWithParam<KeyCase> {};

TEST_P(ShortcutKeyNames, OnTheUSLayout) { EXPECT_EQ(ShortcutText::keyText(GetParam().keyCode), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutKeyNames,
    testing::Values(KeyCase{"upArrow", 126, "\u2191"}, KeyCase{"downArrow", 125, "\u2193"},
                    KeyCase{"returnKey", 36, "Return"}, KeyCase{"escape", 53, "Esc"},
                    KeyCase{"backspace", 51, "Backspace"}, KeyCase{"forwardDelete", 117, "Delete"},
                    KeyCase{"tab", 48, "Tab"}, KeyCase{"home", 115, "Home"}, KeyCase{"end", 119, "End"},
                    KeyCase{"pageUp", 116, "Page Up"}, KeyCase{"pageDown", 121, "Page Down"},
                    KeyCase{"keyM", 46, "M"}, KeyCase{"slash", 44, "/"}, KeyCase{"key0", 29, "0"},
                    KeyCase{"semicolon", 41, ";"}, KeyCase{"leftBracket", 33, "["}, KeyCase{"grave", 50, "`"},
                    KeyCase{"f1", 122, "F1"}, KeyCase{"f10", 109, "F10"}, KeyCase{"f20", 90, "F20"},
                    // A keypad key types no character; 200 is no key at all.
                    KeyCase{"keypadDecimal", 83, "?"}, KeyCase{"noKeyAtAll", 200, "?"}),
    test::CaseName());

TEST(ShortcutText, TheActiveLayoutNamesCharacterKeysOnly)
{
    // On a German layout Y and Z trade places, so code 6, which is Z on the US layout, reads Y.
    // The entry for 123 is a trap: the left arrow must keep its symbol although the map offers
    // another text.
    const KeyLabels german{{6, "Y"}, {16, "Z"}, {41, "\u00d6"}, {123, "x"}};
    EXPECT_EQ(ShortcutText::string({6, 0x1800}, german), "Ctrl+Alt+Y");
    EXPECT_EQ(ShortcutText::string({41, 0x1900}, german), "Ctrl+Alt+Super+\u00d6");
    EXPECT_EQ(ShortcutText::keyText(123, german), "\u2190") << "named keys read the same on every layout";
    EXPECT_EQ(ShortcutText::keyText(8, german), "C") << "a key the layout does not label keeps its US name";
}

struct KeysymCase {
    const char* name;
    std::uint32_t keysym;
    std::optional<std::string> label;
};

class KeysymLabels : public testing::TestWithParam<KeysymCase> {};

TEST_P(KeysymLabels, CharacterOfTheKeysym) { EXPECT_EQ(KeysymLabel::forKeysym(GetParam().keysym), GetParam().label); }

// Letters are raised to upper case where a single capital exists, so 0xf6 becomes U+00D6 while
// sharp s stays as it is. The division sign lies among the lower-case letters and must not be
// shifted. Unicode keysyms carry an offset of 0x1000000: 0x10020ac is U+20AC, 0x100d800 falls on a
// surrogate, and 0x1110000 gives 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysymLabels,
    testing::Values(KeysymCase{"lowercaseLetter", 'z', "Z"}, KeysymCase{"uppercaseLetter", 'Q', "Q"},
                    KeysymCase{"comma", ',', ","}, KeysymCase{"oWithDiaeresis", 0xf6, "\u00d6"},
                    KeysymCase{"eWithAcute", 0xe9, "\u00c9"}, KeysymCase{"sharpS", 0xdf, "\u00df"},
                    KeysymCase{"division", 0xf7, "\u00f7"}, KeysymCase{"deadCircumflex", 0xfe52, "^"},
                    KeysymCase{"deadAcute", 0xfe51, "\u00b4"}, KeysymCase{"unicodeEuro", 0x10020ac, "\u20ac"},
                    KeysymCase{"space", 0x20, std::nullopt}, KeysymCase{"noBreakSpace", 0xa0, std::nullopt},
                    KeysymCase{"returnKey", 0xff0d, std::nullopt}, KeysymCase{"leftArrow", 0xff51, std::nullopt},
                    KeysymCase{"surrogate", 0x100d800, std::nullopt},
                    KeysymCase{"outOfRange", 0x1110000, std::nullopt}),
    test::CaseName());

TEST(HotKeyCenterKeyLabels, FollowsTheServiceAndTellsSubscribers)
{
    auto service = std::make_shared<FakeHotKeyService>();
    HotKeyCenter center(service);
    int told = 0;
    // The returned subscription is held to the end of the test, since letting go of it would end
    // the notifications.
    const Subscription subscription = center.subscribeToKeyLabels([&] { ++told; });
    EXPECT_TRUE(center.keyLabels().empty());
    service->switchLayout({{6, "Y"}});
    EXPECT_EQ(center.keyLabels(), (KeyLabels{{6, "Y"}}));
    // One call for one switch also shows that subscribing made no call by itself, unlike a
    // subscription to the preferences store.
    EXPECT_EQ(told, 1);
}

} // namespace
