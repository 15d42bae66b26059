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
    EXPECT_FALSE((KeyCombo{0, 0}).hasModifiers());
    EXPECT_TRUE((KeyCombo{0, 0x0001}).hasModifiers());
    EXPECT_TRUE((KeyCombo{123, 0x1900}).hasModifiers());
    EXPECT_EQ((KeyCombo{123, 0x1900}), (KeyCombo{123, 0x1900}));
    EXPECT_NE((KeyCombo{123, 0x1900}), (KeyCombo{124, 0x1900}));
    EXPECT_NE((KeyCombo{123, 0x1900}), (KeyCombo{123, 0x1901}));
}

// --- ModifierBridge --------------------------------------------------------------

struct BridgeCase {
    std::uint32_t carbon;
    std::uint64_t cocoa;
};

class ModifierBridgeBits : public testing::TestWithParam<BridgeCase> {};

TEST_P(ModifierBridgeBits, MapsBothWays)
{
    EXPECT_EQ(ModifierBridge::cocoaFlags(GetParam().carbon), GetParam().cocoa);
    EXPECT_EQ(ModifierBridge::carbonFlags(GetParam().cocoa), GetParam().carbon);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifierBridgeBits,
                         testing::Values(BridgeCase{0, 0}, BridgeCase{0x0100, 0x100000}, BridgeCase{0x0200, 0x20000},
                                         BridgeCase{0x0800, 0x80000}, BridgeCase{0x1000, 0x40000},
                                         BridgeCase{0x1A00, 0xE0000}, BridgeCase{0x1B00, 0x1E0000}));

TEST(ModifierBridge, DropsEveryOtherBit)
{
    // Caps Lock, numeric pad, help, function and device-dependent low bits.
    EXPECT_EQ(ModifierBridge::carbonFlags(0x110000), 0x0100u);
    EXPECT_EQ(ModifierBridge::carbonFlags(0x10000 | 0x200000 | 0x400000 | 0x800000 | 0xFFFF), 0u);
    EXPECT_EQ(ModifierBridge::cocoaFlags(0x00FF | 0x0400 | 0xE000 | 0xFFFF0000u), 0u);
    // Carbon -> event flags -> Carbon keeps only the four bits.
    EXPECT_EQ(ModifierBridge::carbonFlags(ModifierBridge::cocoaFlags(0xFFFFFFFFu)), 0x1B00u);
}

// --- ShortcutFormatter ------------------------------------------------------------

struct KeyTextCase {
    std::uint32_t keyCode;
    const char* text;
};

class SpecialAndCharacterKeys : public testing::TestWithParam<KeyTextCase> {};

TEST_P(SpecialAndCharacterKeys, HaveTheirLabels)
{
    EXPECT_EQ(ShortcutFormatter::keyString(GetParam().keyCode), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    SpecialKeys, SpecialAndCharacterKeys,
    testing::Values(KeyTextCase{123, "\u2190"}, KeyTextCase{124, "\u2192"}, KeyTextCase{126, "\u2191"},
                    KeyTextCase{125, "\u2193"}, KeyTextCase{36, "\u21A9"}, KeyTextCase{49, "Space"},
                    KeyTextCase{53, "\u238B"}, KeyTextCase{51, "\u232B"}, KeyTextCase{48, "\u21E5"},
                    KeyTextCase{117, "\u2326"}, KeyTextCase{115, "\u2196"}, KeyTextCase{119, "\u2198"},
                    KeyTextCase{116, "\u21DE"}, KeyTextCase{121, "\u21DF"}));

INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, SpecialAndCharacterKeys,
    testing::Values(KeyTextCase{0, "A"}, KeyTextCase{11, "B"}, KeyTextCase{8, "C"}, KeyTextCase{2, "D"},
                    KeyTextCase{14, "E"}, KeyTextCase{3, "F"}, KeyTextCase{5, "G"}, KeyTextCase{4, "H"},
                    KeyTextCase{34, "I"}, KeyTextCase{38, "J"}, KeyTextCase{40, "K"}, KeyTextCase{37, "L"},
                    KeyTextCase{46, "M"}, KeyTextCase{45, "N"}, KeyTextCase{31, "O"}, KeyTextCase{35, "P"},
                    KeyTextCase{12, "Q"}, KeyTextCase{15, "R"}, KeyTextCase{1, "S"}, KeyTextCase{17, "T"},
                    KeyTextCase{32, "U"}, KeyTextCase{9, "V"}, KeyTextCase{13, "W"}, KeyTextCase{7, "X"},
                    KeyTextCase{16, "Y"}, KeyTextCase{6, "Z"}, KeyTextCase{29, "0"}, KeyTextCase{18, "1"},
                    KeyTextCase{19, "2"}, KeyTextCase{20, "3"}, KeyTextCase{21, "4"}, KeyTextCase{23, "5"},
                    KeyTextCase{22, "6"}, KeyTextCase{26, "7"}, KeyTextCase{28, "8"}, KeyTextCase{25, "9"},
                    KeyTextCase{44, "/"}, KeyTextCase{47, "."}, KeyTextCase{43, ","}, KeyTextCase{27, "-"},
                    KeyTextCase{24, "="}));

// F1, F5, semicolon, quote, brackets, backslash, grave, keypad 1, Caps Lock, Help, far out of range.
INSTANTIATE_TEST_SUITE_P(KeysInNoTable, SpecialAndCharacterKeys,
                         testing::Values(KeyTextCase{122, "?"}, KeyTextCase{96, "?"}, KeyTextCase{41, "?"},
                                         KeyTextCase{39, "?"}, KeyTextCase{33, "?"}, KeyTextCase{30, "?"},
                                         KeyTextCase{42, "?"}, KeyTextCase{50, "?"}, KeyTextCase{83, "?"},
                                         KeyTextCase{57, "?"}, KeyTextCase{114, "?"}, KeyTextCase{10, "?"},
                                         KeyTextCase{4294967295u, "?"}));

TEST(ShortcutFormatterText, ModifiersInFixedOrderThenKey)
{
    EXPECT_EQ(ShortcutFormatter::modifierString(0), "");
    EXPECT_EQ(ShortcutFormatter::modifierString(0x0001), "");
    EXPECT_EQ(ShortcutFormatter::modifierString(0x1B00), "\u2303\u2325\u21E7\u2318");
    EXPECT_EQ(ShortcutFormatter::modifierString(0x0300), "\u21E7\u2318");
    EXPECT_EQ(ShortcutFormatter::string({123, 0x1900}), "\u2303\u2325\u2318\u2190");
    EXPECT_EQ(ShortcutFormatter::string({49, 0x0A00}), "\u2325\u21E7Space");
    EXPECT_EQ(ShortcutFormatter::string({49, 0x1800}), "\u2303\u2325Space");
    EXPECT_EQ(ShortcutFormatter::string({122, 0x0100}), "\u2318?");
    EXPECT_EQ(ShortcutFormatter::string({0, 0}), "A");
}

struct MenuKeyCase {
    std::uint32_t keyCode;
    std::optional<std::string> expected;
};

class MenuKeyEquivalent : public testing::TestWithParam<MenuKeyCase> {};

TEST_P(MenuKeyEquivalent, FunctionKeyScalarElseLowerCaseCharacter)
{
    EXPECT_EQ(ShortcutFormatter::menuKeyEquivalent(GetParam().keyCode), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FunctionKeyScalars, MenuKeyEquivalent,
    testing::Values(MenuKeyCase{126, "\uF700"}, MenuKeyCase{125, "\uF701"}, MenuKeyCase{123, "\uF702"},
                    MenuKeyCase{124, "\uF703"}, MenuKeyCase{115, "\uF729"}, MenuKeyCase{119, "\uF72B"},
                    MenuKeyCase{116, "\uF72C"}, MenuKeyCase{121, "\uF72D"}));

INSTANTIATE_TEST_SUITE_P(Characters, MenuKeyEquivalent,
                         testing::Values(MenuKeyCase{0, "a"}, MenuKeyCase{46, "m"}, MenuKeyCase{6, "z"},
                                         MenuKeyCase{29, "0"}, MenuKeyCase{44, "/"}, MenuKeyCase{24, "="}));

// Return, Space, Escape, Delete, Tab, Forward Delete, F1.
INSTANTIATE_TEST_SUITE_P(None, MenuKeyEquivalent,
                         testing::Values(MenuKeyCase{36, std::nullopt}, MenuKeyCase{49, std::nullopt},
                                         MenuKeyCase{53, std::nullopt}, MenuKeyCase{51, std::nullopt},
                                         MenuKeyCase{48, std::nullopt}, MenuKeyCase{117, std::nullopt},
                                         MenuKeyCase{122, std::nullopt}));

TEST(MenuKeyEquivalentEncoding, FunctionKeyIsOneCharacterOfUtf8)
{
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
    const ShortcutTable& table = DefaultShortcuts::bindings();
    ASSERT_EQ(table.size(), std::size(rows));
    std::set<std::pair<std::uint32_t, std::uint32_t>> distinct;
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.action)));
        ASSERT_TRUE(table.contains(row.action));
        EXPECT_EQ(table.at(row.action), row.combo);
        EXPECT_EQ(ShortcutFormatter::string(table.at(row.action)), row.text);
        distinct.insert({row.combo.keyCode, row.combo.modifiers});
    }
    EXPECT_EQ(distinct.size(), table.size());
    EXPECT_EQ(&DefaultShortcuts::bindings(), &table) << "built once";
}

} // namespace
