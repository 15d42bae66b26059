/*
 * Pins down how a key code and a modifier mask become text, menu key equivalents and default
 * bindings. Masks use the Carbon bits 0x0100, 0x0200, 0x0800 and 0x1000, which ModifierBridge
 * exchanges for Cocoa event flags. Most tables are value-parameterized, so each row runs as a test
 * of its own. The last test joins the parts: it formats the combos of the default table and
 * compares them with the expected symbols.
 */
#include "CaseName.h"
#include "CoreTestPrinters.h"

#include "model/DefaultShortcuts.h"
#include "model/KeyCombo.h"
#include "model/ShortcutFormatter.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace movlet;

namespace {

// --- KeyCombo -----------------------------------------------------------------

TEST(KeyCombo, AnyModifierBitCounts)
{
    // Key code 0 is the A key, so a zero code does not mean an empty combo; the modifier mask
    // alone decides the answer.
    EXPECT_FALSE((KeyCombo{0, 0}).hasModifiers());
    // A bit that stands for none of the four modifiers still counts, although the formatter prints
    // nothing for it.
    EXPECT_TRUE((KeyCombo{0, 0x0001}).hasModifiers());
    EXPECT_TRUE((KeyCombo{123, 0x1900}).hasModifiers());
    EXPECT_EQ((KeyCombo{123, 0x1900}), (KeyCombo{123, 0x1900}));
    EXPECT_NE((KeyCombo{123, 0x1900}), (KeyCombo{124, 0x1900}));
    // Equality compares the raw mask, so a stray low bit makes two combos differ even when they
    // read the same as text.
    EXPECT_NE((KeyCombo{123, 0x1900}), (KeyCombo{123, 0x1901}));
}

// --- ModifierBridge --------------------------------------------------------------

struct BridgeCase {
    const char* name;
    std::uint32_t carbon;
    std::uint64_t cocoa;
};

class ModifierBridgeBits : public testing::TestWithParam<BridgeCase> {};

TEST_P(ModifierBridgeBits, MapsBothWays)
{
    // Each row is checked in both directions, so its two masks must be exact counterparts. For
    // controlOptionShift, 0x1000 + 0x0800 + 0x0200 gives 0x1A00, and 0x40000 + 0x80000 + 0x20000
    // gives 0xE0000.
    EXPECT_EQ(ModifierBridge::cocoaFlags(GetParam().carbon), GetParam().cocoa);
    EXPECT_EQ(ModifierBridge::carbonFlags(GetParam().cocoa), GetParam().carbon);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifierBridgeBits,
                         testing::Values(BridgeCase{"none", 0, 0}, BridgeCase{"command", 0x0100, 0x100000},
                                         BridgeCase{"shift", 0x0200, 0x20000}, BridgeCase{"option", 0x0800, 0x80000},
                                         BridgeCase{"control", 0x1000, 0x40000},
                                         BridgeCase{"controlOptionShift", 0x1A00, 0xE0000},
                                         BridgeCase{"allFour", 0x1B00, 0x1E0000}),
                         movlet::test::CaseName());

TEST(ModifierBridge, DropsEveryOtherBit)
{
    // Caps Lock, numeric pad, help, function and device-dependent low bits.
    EXPECT_EQ(ModifierBridge::carbonFlags(0x110000), 0x0100u);
    EXPECT_EQ(ModifierBridge::carbonFlags(0x10000 | 0x200000 | 0x400000 | 0x800000 | 0xFFFF), 0u);
    // The mask is everything outside 0x1B00: the low byte, bit 10, bits 13 to 15 and the upper
    // half. A bridge that shifted the mask as a whole instead of testing single bits would let
    // some of it through.
    EXPECT_EQ(ModifierBridge::cocoaFlags(0x00FF | 0x0400 | 0xE000 | 0xFFFF0000u), 0u);
    // Carbon -> event flags -> Carbon keeps only the four bits.
    EXPECT_EQ(ModifierBridge::carbonFlags(ModifierBridge::cocoaFlags(0xFFFFFFFFu)), 0x1B00u);
}

// --- ShortcutFormatter ------------------------------------------------------------

struct KeyTextCase {
    const char* name;
    std::uint32_t keyCode;
    const char* text;
};

class SpecialAndCharacterKeys : public testing::TestWithParam<KeyTextCase> {};

TEST_P(SpecialAndCharacterKeys, HaveTheirLabels)
{
    // All three tables below run through this one comparison, so a key without a label is tested
    // in the same way as one with a label.
    EXPECT_EQ(ShortcutFormatter::keyString(GetParam().keyCode), GetParam().text);
}

// These keys type no visible character, so their label is a symbol, or a word in the case of
// Space. The codes follow no order: up is 126 and down is 125.
INSTANTIATE_TEST_SUITE_P(
    SpecialKeys, SpecialAndCharacterKeys,
    testing::Values(KeyTextCase{"leftArrow", 123, "\u2190"}, KeyTextCase{"rightArrow", 124, "\u2192"},
                    KeyTextCase{"upArrow", 126, "\u2191"}, KeyTextCase{"downArrow", 125, "\u2193"},
                    KeyTextCase{"return", 36, "\u21A9"}, KeyTextCase{"space", 49, "Space"},
                    KeyTextCase{"escape", 53, "\u238B"}, KeyTextCase{"delete", 51, "\u232B"},
                    KeyTextCase{"tab", 48, "\u21E5"}, KeyTextCase{"forwardDelete", 117, "\u2326"},
                    KeyTextCase{"home", 115, "\u2196"}, KeyTextCase{"end", 119, "\u2198"},
                    KeyTextCase{"pageUp", 116, "\u21DE"}, KeyTextCase{"pageDown", 121, "\u21DF"}),
    movlet::test::CaseName());

// Codes follow the position of a key on the keyboard, not the alphabet: A is 0, B is 11 and C is
// 8. The digits are irregular too, with 5 at 23 and 6 at 22, so a label cannot be computed from
// its code.
INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, SpecialAndCharacterKeys,
    testing::Values(KeyTextCase{"keyA", 0, "A"}, KeyTextCase{"keyB", 11, "B"}, KeyTextCase{"keyC", 8, "C"},
                    KeyTextCase{"keyD", 2, "D"}, KeyTextCase{"keyE", 14, "E"}, KeyTextCase{"keyF", 3, "F"},
                    KeyTextCase{"keyG", 5, "G"}, KeyTextCase{"keyH", 4, "H"}, KeyTextCase{"keyI", 34, "I"},
                    KeyTextCase{"keyJ", 38, "J"}, KeyTextCase{"keyK", 40, "K"}, KeyTextCase{"keyL", 37, "L"},
                    KeyTextCase{"keyM", 46, "M"}, KeyTextCase{"keyN", 45, "N"}, KeyTextCase{"keyO", 31, "O"},
                    KeyTextCase{"keyP", 35, "P"}, KeyTextCase{"keyQ", 12, "Q"}, KeyTextCase{"keyR", 15, "R"},
                    KeyTextCase{"keyS", 1, "S"}, KeyTextCase{"keyT", 17, "T"}, KeyTextCase{"keyU", 32, "U"},
                    KeyTextCase{"keyV", 9, "V"}, KeyTextCase{"keyW", 13, "W"}, KeyTextCase{"keyX", 7, "X"},
                    KeyTextCase{"keyY", 16, "Y"}, KeyTextCase{"keyZ", 6, "Z"}, KeyTextCase{"key0", 29, "0"},
                    KeyTextCase{"key1", 18, "1"}, KeyTextCase{"key2", 19, "2"}, KeyTextCase{"key3", 20, "3"},
                    KeyTextCase{"key4", 21, "4"}, KeyTextCase{"key5", 23, "5"}, KeyTextCase{"key6", 22, "6"},
                    KeyTextCase{"key7", 26, "7"}, KeyTextCase{"key8", 28, "8"}, KeyTextCase{"key9", 25, "9"},
                    KeyTextCase{"slash", 44, "/"}, KeyTextCase{"period", 47, "."}, KeyTextCase{"comma", 43, ","},
                    KeyTextCase{"minus", 27, "-"}, KeyTextCase{"equals", 24, "="}),
    movlet::test::CaseName());

// An unlisted code gives a question mark, not an empty string or an error. The last row is the
// largest 32-bit value, which rules out using the code as an unchecked array index.
INSTANTIATE_TEST_SUITE_P(
    KeysInNoTable, SpecialAndCharacterKeys,
    testing::Values(KeyTextCase{"f1", 122, "?"}, KeyTextCase{"f5", 96, "?"}, KeyTextCase{"semicolon", 41, "?"},
                    KeyTextCase{"quote", 39, "?"}, KeyTextCase{"leftBracket", 33, "?"},
                    KeyTextCase{"rightBracket", 30, "?"}, KeyTextCase{"backslash", 42, "?"},
                    KeyTextCase{"grave", 50, "?"}, KeyTextCase{"keypad1", 83, "?"}, KeyTextCase{"capsLock", 57, "?"},
                    KeyTextCase{"help", 114, "?"}, KeyTextCase{"isoSection", 10, "?"},
                    KeyTextCase{"farOutOfRange", 4294967295u, "?"}),
    movlet::test::CaseName());

TEST(ShortcutFormatterText, ModifiersInFixedOrderThenKey)
{
    EXPECT_EQ(ShortcutFormatter::modifierString(0), "");
    EXPECT_EQ(ShortcutFormatter::modifierString(0x0001), "");
    // All four bits give control, option, shift, command. That order is neither rising nor falling
    // by bit value, since shift is 0x0200 and option is 0x0800.
    EXPECT_EQ(ShortcutFormatter::modifierString(0x1B00), "\u2303\u2325\u21E7\u2318");
    EXPECT_EQ(ShortcutFormatter::modifierString(0x0300), "\u21E7\u2318");
    EXPECT_EQ(ShortcutFormatter::string({123, 0x1900}), "\u2303\u2325\u2318\u2190");
    // 0x0A00 is 0x0800 + 0x0200, so option and shift come first and the key name follows without a
    // separator.
    EXPECT_EQ(ShortcutFormatter::string({49, 0x0A00}), "\u2325\u21E7Space");
    EXPECT_EQ(ShortcutFormatter::string({49, 0x1800}), "\u2303\u2325Space");
    // An unknown key does not suppress its modifiers; the question mark takes the place of the key
    // alone.
    EXPECT_EQ(ShortcutFormatter::string({122, 0x0100}), "\u2318?");
    EXPECT_EQ(ShortcutFormatter::string({0, 0}), "A");
}

struct MenuKeyCase {
    const char* name;
    std::uint32_t keyCode;
    // Holds nullopt where a key has no menu equivalent, which keeps that case apart from an empty
    // string.
    std::optional<std::string> expected;
};

class MenuKeyEquivalent : public testing::TestWithParam<MenuKeyCase> {};

TEST_P(MenuKeyEquivalent, FunctionKeyScalarElseLowerCaseCharacter)
{
    EXPECT_EQ(ShortcutFormatter::menuKeyEquivalent(GetParam().keyCode), GetParam().expected);
}

// Arrow and paging keys map to the private-use characters that AppKit reserves for function keys,
// starting at U+F700 for the up arrow. They differ from the arrow symbols that keyString returns
// for the same codes.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeyScalars, MenuKeyEquivalent,
    testing::Values(MenuKeyCase{"upArrow", 126, "\uF700"}, MenuKeyCase{"downArrow", 125, "\uF701"},
                    MenuKeyCase{"leftArrow", 123, "\uF702"}, MenuKeyCase{"rightArrow", 124, "\uF703"},
                    MenuKeyCase{"home", 115, "\uF729"}, MenuKeyCase{"end", 119, "\uF72B"},
                    MenuKeyCase{"pageUp", 116, "\uF72C"}, MenuKeyCase{"pageDown", 121, "\uF72D"}),
    movlet::test::CaseName());

// Letters come back in lower case, unlike the labels above. AppKit reads an upper-case key
// equivalent as including Shift, which would add a modifier that the combo does not have.
INSTANTIATE_TEST_SUITE_P(
    Characters, MenuKeyEquivalent,
    testing::Values(MenuKeyCase{"keyA", 0, "a"}, MenuKeyCase{"keyM", 46, "m"}, MenuKeyCase{"keyZ", 6, "z"},
                    MenuKeyCase{"key0", 29, "0"}, MenuKeyCase{"slash", 44, "/"}, MenuKeyCase{"equals", 24, "="}),
    movlet::test::CaseName());

// Having a label is not enough to have a menu equivalent: Return, Space and Tab are labelled by
// keyString yet give nullopt here, as does F1, which has no label.
INSTANTIATE_TEST_SUITE_P(
    None, MenuKeyEquivalent,
    testing::Values(MenuKeyCase{"return", 36, std::nullopt}, MenuKeyCase{"space", 49, std::nullopt},
                    MenuKeyCase{"escape", 53, std::nullopt}, MenuKeyCase{"delete", 51, std::nullopt},
                    MenuKeyCase{"tab", 48, std::nullopt}, MenuKeyCase{"forwardDelete", 117, std::nullopt},
                    MenuKeyCase{"f1", 122, std::nullopt}),
    movlet::test::CaseName());

TEST(MenuKeyEquivalentEncoding, FunctionKeyIsOneCharacterOfUtf8)
{
    // U+F700 takes three bytes in UTF-8, EF 9C 80. Spelling out the bytes keeps this check
    // independent of how the compiler encodes the escapes used in the table above.
    EXPECT_EQ(ShortcutFormatter::menuKeyEquivalent(126), std::string("\xEF\x9C\x80"));
}

// --- DefaultShortcuts ---------------------------------------------------------------

struct DefaultRow {
    WindowAction action;
    const char* text;
    KeyCombo combo;
};

TEST(DefaultShortcuts, OneDistinctComboForEveryAction)
{
    using A = WindowAction;
    // The modifiers mark the groups: 0x1900 for halves and the three letter or slash keys, 0x1A00
    // for corners, 0x1800 for monitors and 0x1100 for spaces. The same arrow therefore serves
    // several actions; code 123 appears in four rows.
    const DefaultRow rows[] = {
        {A::left, "\u2303\u2325\u2318\u2190", {123, 0x1900}},
        {A::right, "\u2303\u2325\u2318\u2192", {124, 0x1900}},
        {A::up, "\u2303\u2325\u2318\u2191", {126, 0x1900}},
        {A::down, "\u2303\u2325\u2318\u2193", {125, 0x1900}},
        {A::upperLeft, "\u2303\u2325\u21E7\u2190", {123, 0x1A00}},
        {A::upperRight, "\u2303\u2325\u21E7\u2191", {126, 0x1A00}},
        {A::lowerLeft, "\u2303\u2325\u21E7\u2193", {125, 0x1A00}},
        {A::lowerRight, "\u2303\u2325\u21E7\u2192", {124, 0x1A00}},
        {A::previousMonitor, "\u2303\u2325\u2190", {123, 0x1800}},
        {A::nextMonitor, "\u2303\u2325\u2192", {124, 0x1800}},
        {A::spacePrevious, "\u2303\u2318\u2190", {123, 0x1100}},
        {A::spaceNext, "\u2303\u2318\u2192", {124, 0x1100}},
        {A::spaceAbove, "\u2303\u2318\u2191", {126, 0x1100}},
        {A::spaceBelow, "\u2303\u2318\u2193", {125, 0x1100}},
        {A::fullScreen, "\u2303\u2325\u2318M", {46, 0x1900}},
        {A::center, "\u2303\u2325\u2318C", {8, 0x1900}},
        {A::snapBack, "\u2303\u2325\u2318/", {44, 0x1900}},
    };
    // Kept as a reference, not a copy, because the last check compares its address with that of a
    // second call.
    const ShortcutTable& table = DefaultShortcuts::bindings();
    // Equal sizes, together with the lookup of each row below, show that the table holds no action
    // beyond those listed.
    ASSERT_EQ(table.size(), std::size(rows));
    // Pairs already have an ordering, so the set can hold combos without one being defined for
    // KeyCombo.
    std::set<std::pair<std::uint32_t, std::uint32_t>> distinct;
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.action)));
        // Ends the test on a missing action, before at() is called for it.
        ASSERT_TRUE(table.contains(row.action));
        EXPECT_EQ(table.at(row.action), row.combo);
        EXPECT_EQ(ShortcutFormatter::string(table.at(row.action)), row.text);
        distinct.insert({row.combo.keyCode, row.combo.modifiers});
    }
    // Two actions sharing one combo would collapse in the set and leave 16 entries against 17
    // bindings.
    EXPECT_EQ(distinct.size(), table.size());
    EXPECT_EQ(&DefaultShortcuts::bindings(), &table) << "built once";
}

} // namespace
