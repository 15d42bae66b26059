/*
 * Tests PreferencesCoding in both directions: which JSON texts decode and to what record, which
 * are refused, and what encoding a record produces. Most decoding tests build a json value, print
 * it and pass the text to the decoder, while cases about spelling, broken syntax or raw bytes
 * supply the text themselves. decoded() and encoded() report an unexpected refusal, and
 * validDocument(), the encoded default record, is the base that other tests alter. Decoding tests
 * built on it therefore depend on a working encoder too.
 */
#include "CoreTestPrinters.h"

#include "model/PreferencesCoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>

using namespace movlet;
using nlohmann::json;

namespace {

Preferences decoded(const json& document)
{
    const auto result = PreferencesCoding::decode(document.dump());
    if (!result) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the caller goes on with a default record. The test fails even if that
        // record happens to match.
        ADD_FAILURE() << "rejected: " << result.error().description() << "\n" << document.dump();
        return {};
    }
    return result.value();
}

json encoded(const Preferences& preferences)
{
    const auto result = PreferencesCoding::encode(preferences);
    if (!result) {
        ADD_FAILURE() << "not encoded: " << result.error().description();
        return {};
    }
    // Parsing the text again lets callers compare structure and values, independent of whitespace
    // and key order.
    return json::parse(result.value());
}

json validDocument() { return encoded(Preferences{}); }

// --- Accepted documents ---------------------------------------------------------

TEST(PreferencesDecoding, EmptyObjectIsTheDefaultRecord) { EXPECT_EQ(decoded(json::object()), Preferences{}); }

TEST(PreferencesDecoding, MissingOrNullKeysTakeTheirDefaults)
{
    // With one key present and the rest absent, the result must differ from the defaults in that
    // single field.
    Preferences expected;
    expected.showInDock = true;
    EXPECT_EQ(decoded({{"showInDock", true}}), expected);

    // Every key null at once decodes to the defaults.
    json allNull = validDocument();
    // The binding refers to the stored element, so the assignment changes the document itself.
    for (auto& [key, value] : allNull.items()) {
        value = nullptr;
    }
    // Guards the loop above: with an empty document the next check would pass without testing a
    // single null.
    ASSERT_EQ(allNull.size(), 20u);
    EXPECT_EQ(decoded(allNull), Preferences{});
    // The default here is true, which tells "null takes the default" apart from "null reads as
    // false".
    EXPECT_TRUE(decoded({{"showInMenuBar", nullptr}}).showInMenuBar);
}

TEST(PreferencesDecoding, AFileWithoutTheFollowKeyKeepsItsFieldsAndFollows)
{
    // As written before the workspace setting existed.
    json older = encoded([] {
        Preferences p;
        p.showInDock = true;
        p.shortcuts = {{WindowAction::spaceNext, {124, 0x1100}}};
        return p;
    }());
    older.erase("followWindowToWorkspace");
    const Preferences p = decoded(older);
    // Absence has to mean true, while the fields set above keep their values.
    EXPECT_TRUE(p.followWindowToWorkspace);
    EXPECT_TRUE(p.showInDock);
    EXPECT_EQ(p.shortcuts, (ShortcutTable{{WindowAction::spaceNext, {124, 0x1100}}}));
}

TEST(PreferencesDecoding, UnknownKeysAreIgnored)
{
    json document = validDocument();
    // One unknown key holds nested data and the other a plain string; neither may cause a refusal
    // or alter the record.
    document["somethingNew"] = {{"nested", json::array({1, 2, 3})}};
    document["version"] = "99";
    EXPECT_EQ(decoded(document), Preferences{});
}

TEST(PreferencesDecoding, EveryFieldIsReadFromItsKey)
{
    // nlohmann reads a brace list as an object when its entries are all pairs that start with a
    // string; json::array states outright that a list is meant. The four edge margins have
    // different values, so a mix-up between two sides would show.
    const json document = {
        {"openAtLogin", true},
        {"showPreferencesOnLaunch", true},
        {"showInMenuBar", false},
        {"showInDock", true},
        {"showTooltips", false},
        {"showVisualOverlay", false},
        {"checkForUpdatesAutomatically", false},
        {"shortcutsEnabled", false},
        {"resizeProportionally", false},
        {"shortcuts", json::array({"center", {{"keyCode", 8}, {"modifiers", 6400}}})},
        {"visibleActions", json::array({"left", "snapBack"})},
        {"edgeMargins", {{"enabled", false}, {"top", 1}, {"left", 2.5}, {"right", -3}, {"bottom", 4}}},
        {"partitionMargins", {{"enabled", false}, {"horizontal", 5}, {"vertical", 6}}},
        {"splitScreenRatio", {{"horizontal", 0.3}, {"vertical", 0.7}}},
        {"quarterScreenRatio", {{"horizontal", 0.99}, {"vertical", 0.01}}},
        {"centerResizeEnabled", false},
        {"centerUsesRelative", false},
        {"centerAbsoluteSize", json::array({800, 600.5})},
        {"centerRelativeFraction", json::array({0.5, 0.25})},
        {"followWindowToWorkspace", false},
    };
    const Preferences p = decoded(document);
    EXPECT_TRUE(p.openAtLogin);
    EXPECT_TRUE(p.showPreferencesOnLaunch);
    EXPECT_FALSE(p.showInMenuBar);
    EXPECT_TRUE(p.showInDock);
    EXPECT_FALSE(p.showTooltips);
    EXPECT_FALSE(p.showVisualOverlay);
    EXPECT_FALSE(p.checkForUpdatesAutomatically);
    EXPECT_FALSE(p.shortcutsEnabled);
    EXPECT_FALSE(p.resizeProportionally);
    EXPECT_EQ(p.shortcuts, (ShortcutTable{{WindowAction::center, {8, 6400}}}));
    EXPECT_EQ(p.visibleActions, (ActionSet{WindowAction::left, WindowAction::snapBack}));
    // The initializer order is enabled, top, left, right, bottom. A negative margin is accepted as
    // it stands.
    EXPECT_EQ(p.edgeMargins, (EdgeMargins{false, 1, 2.5, -3, 4}));
    EXPECT_EQ(p.partitionMargins, (PartitionMargins{false, 5, 6}));
    EXPECT_EQ(p.splitScreenRatio, SplitRatio(0.3, 0.7));
    // Stored ratios outside [0.05, 0.95] come back clamped.
    EXPECT_EQ(p.quarterScreenRatio.horizontal, 0.95);
    // Clamping works per component: the stored 0.99 becomes 0.95 and 0.01 becomes 0.05, without
    // the document being refused.
    EXPECT_EQ(p.quarterScreenRatio.vertical, 0.05);
    EXPECT_FALSE(p.centerResizeEnabled);
    EXPECT_FALSE(p.centerUsesRelative);
    EXPECT_EQ(p.centerAbsoluteSize, (CGSize{800, 600.5}));
    EXPECT_EQ(p.centerRelativeFraction, (CGSize{0.5, 0.25}));
    EXPECT_FALSE(p.followWindowToWorkspace);
}

TEST(PreferencesDecoding, ShortcutsArrayReplacesTheFactoryTable)
{
    // An empty array means no shortcuts, unlike an absent key, which brings the factory table
    // back. The same holds for the visible actions.
    EXPECT_TRUE(decoded({{"shortcuts", json::array()}}).shortcuts.empty());
    EXPECT_TRUE(decoded({{"visibleActions", json::array()}}).visibleActions.empty());

    // "left" occurs first with key 1 and again with key 3; the table must end up with {3, 512} and
    // one entry for each action.
    const json twice = json::array({"left", {{"keyCode", 1}, {"modifiers", 256}}, "right",
                                    {{"keyCode", 2}, {"modifiers", 256}}, "left", {{"keyCode", 3}, {"modifiers", 512}}});
    EXPECT_EQ(decoded({{"shortcuts", twice}}).shortcuts,
              (ShortcutTable{{WindowAction::left, {3, 512}}, {WindowAction::right, {2, 256}}}))
        << "the later pair wins";

    // The repeated "up" is no error, it simply collapses in the set.
    EXPECT_EQ(decoded({{"visibleActions", json::array({"up", "up", "spaceAbove"})}}).visibleActions,
              (ActionSet{WindowAction::up, WindowAction::spaceAbove}));
}

TEST(PreferencesDecoding, KeyComboIgnoresOtherMembersAndAcceptsWholeFloats)
{
    // 4294967295 is 2^32 - 1, the largest value a 32-bit field holds, and is accepted in integer
    // and in float spelling. Members may come in either order.
    const json combos = json::array({"center", {{"modifiers", 6400}, {"keyCode", 8}, {"label", "C"}}, "left",
                                     {{"keyCode", 123.0}, {"modifiers", 4294967295.0}}, "right",
                                     {{"keyCode", 0}, {"modifiers", 4294967295u}}});
    EXPECT_EQ(decoded({{"shortcuts", combos}}).shortcuts,
              (ShortcutTable{{WindowAction::center, {8, 6400}},
                             {WindowAction::left, {123, 4294967295u}},
                             {WindowAction::right, {0, 4294967295u}}}));
}

TEST(PreferencesDecoding, SizeArraysMayUseIntegerSpelling)
{
    // Written as raw text because printing a json value would choose its own spelling for numbers
    // such as 1e1 and -0.0.
    const auto result = PreferencesCoding::decode(R"({"centerAbsoluteSize":[1400,1200],
        "centerRelativeFraction":[1,0], "edgeMargins":{"enabled":true,"top":1e1,"left":0,"right":0,"bottom":-0.0}})");
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result.value().centerAbsoluteSize, (CGSize{1400, 1200}));
    EXPECT_EQ(result.value().centerRelativeFraction, (CGSize{1, 0}));
    EXPECT_EQ(result.value().edgeMargins.top, 10);
}

// --- Rejected documents -----------------------------------------------------------

struct RejectCase {
    // Becomes part of the test's name through the lambda below, so it must be unique and consist
    // of letters, digits or underscores.
    const char* name;
    const char* key; // replaced in an otherwise valid document
    json value;
};

class MalformedValue : public testing::TestWithParam<RejectCase> {};

TEST_P(MalformedValue, RejectsTheWholeDocument)
{
    // The untouched document decodes, as the round-trip test shows, so a refusal here comes from
    // the one replaced value.
    json document = validDocument();
    document[GetParam().key] = GetParam().value;
    const auto result = PreferencesCoding::decode(document.dump());
    EXPECT_FALSE(result) << document.dump();
    // The error may be read only when there is one; after a wrong acceptance the failure above is
    // already recorded.
    if (!result) {
        EXPECT_FALSE(result.error().description().empty());
    }
}

// A well-formed combo, so that in the cases using it the fault lies in the name or the shape
// around it.
const json combo = {{"keyCode", 1}, {"modifiers", 0}};

// Null takes the default only directly under a top-level key; inside a combo, margin or size it is
// refused, as is a missing member. The number cases catch silent narrowing to 32 bits: 4294967296
// would become 0, while -1 and 18446744073709551615 would become 4294967295, and these would pass
// as ordinary key codes. Action names are case-sensitive, so "Left" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedValue,
    testing::Values(
        RejectCase{"boolAsString", "showInDock", "true"}, RejectCase{"boolAsNumber", "openAtLogin", 1},
        RejectCase{"boolAsArray", "showTooltips", json::array()},
        RejectCase{"followAsString", "followWindowToWorkspace", "false"},
        RejectCase{"shortcutsAsObject", "shortcuts", {{"left", combo}}},
        RejectCase{"shortcutsOdd", "shortcuts", json::array({"left", combo, "right"})},
        RejectCase{"shortcutsUnknownAction", "shortcuts", json::array({"Left", combo})},
        RejectCase{"shortcutsMenuTitle", "shortcuts", json::array({"Left Half", combo})},
        RejectCase{"shortcutsNameNotString", "shortcuts", json::array({1, combo})},
        RejectCase{"shortcutsComboNotObject", "shortcuts", json::array({"left", json::array({1, 0})})},
        RejectCase{"shortcutsComboNull", "shortcuts", json::array({"left", nullptr})},
        RejectCase{"comboMissingModifiers", "shortcuts", json::array({"left", {{"keyCode", 1}}})},
        RejectCase{"comboMissingKeyCode", "shortcuts", json::array({"left", {{"modifiers", 1}}})},
        RejectCase{"keyCodeNegative", "shortcuts", json::array({"left", {{"keyCode", -1}, {"modifiers", 0}}})},
        RejectCase{"keyCodeTooLarge", "shortcuts",
                   json::array({"left", {{"keyCode", 4294967296u}, {"modifiers", 0}}})},
        RejectCase{"modifiersTooLarge", "shortcuts",
                   json::array({"left", {{"keyCode", 0}, {"modifiers", 4294967296.0}}})},
        RejectCase{"keyCodeHuge", "shortcuts",
                   json::array({"left", {{"keyCode", 18446744073709551615u}, {"modifiers", 0}}})},
        RejectCase{"keyCodeFraction", "shortcuts", json::array({"left", {{"keyCode", 1.5}, {"modifiers", 0}}})},
        RejectCase{"keyCodeString", "shortcuts", json::array({"left", {{"keyCode", "1"}, {"modifiers", 0}}})},
        RejectCase{"keyCodeBool", "shortcuts", json::array({"left", {{"keyCode", true}, {"modifiers", 0}}})},
        RejectCase{"keyCodeNull", "shortcuts", json::array({"left", {{"keyCode", nullptr}, {"modifiers", 0}}})},
        RejectCase{"visibleUnknownAction", "visibleActions", json::array({"left", "middle"})},
        RejectCase{"visibleNotArray", "visibleActions", "left"},
        RejectCase{"visibleNullElement", "visibleActions", json::array({nullptr})},
        RejectCase{"edgeMissingBottom", "edgeMargins", {{"enabled", true}, {"top", 0}, {"left", 0}, {"right", 0}}},
        RejectCase{"edgeNullTop", "edgeMargins",
                   {{"enabled", true}, {"top", nullptr}, {"left", 0}, {"right", 0}, {"bottom", 0}}},
        RejectCase{"edgeEnabledAsNumber", "edgeMargins",
                   {{"enabled", 1}, {"top", 0}, {"left", 0}, {"right", 0}, {"bottom", 0}}},
        RejectCase{"edgeAsArray", "edgeMargins", json::array({true, 0, 0, 0, 0})},
        RejectCase{"partitionMissingVertical", "partitionMargins", {{"enabled", true}, {"horizontal", 0}}},
        RejectCase{"partitionNumberAsString", "partitionMargins",
                   {{"enabled", true}, {"horizontal", "10"}, {"vertical", 0}}},
        RejectCase{"ratioMissingVertical", "splitScreenRatio", {{"horizontal", 0.5}}},
        RejectCase{"ratioAsNumber", "quarterScreenRatio", 0.5},
        RejectCase{"sizeTooShort", "centerAbsoluteSize", json::array({1400})},
        RejectCase{"sizeEmpty", "centerRelativeFraction", json::array()},
        RejectCase{"sizeAsObject", "centerAbsoluteSize", {{"width", 1}, {"height", 2}}},
        RejectCase{"sizeNullElement", "centerAbsoluteSize", json::array({nullptr, 2})},
        RejectCase{"sizeStringElement", "centerRelativeFraction", json::array({"0.5", 0.5})}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadTextCase {
    const char* name;
    // Holds its length, so NUL bytes inside the text reach the decoder.
    std::string text;
};

class MalformedDocument : public testing::TestWithParam<BadTextCase> {};

TEST_P(MalformedDocument, IsRejectedWithAnError)
{
    const auto result = PreferencesCoding::decode(GetParam().text);
    EXPECT_FALSE(result);
}

// In the two NUL cases the text before the NUL is a valid document by itself, so a decoder that
// stopped there would wrongly accept it. 1e999 is valid JSON syntax but beyond the range of a
// double. A document that is just null is refused, although null under a key is fine.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDocument,
    testing::Values(BadTextCase{"empty", ""}, BadTextCase{"notJson", "preferences"},
                    BadTextCase{"truncated", R"({"showInDock": tr)"}, BadTextCase{"trailingGarbage", "{} {}"},
                    BadTextCase{"array", "[]"}, BadTextCase{"string", R"("{}")"}, BadTextCase{"null", "null"},
                    BadTextCase{"number", "42"}, BadTextCase{"nanLiteral", R"({"edgeMargins": NaN})"},
                    BadTextCase{"overflowingNumber",
                                R"({"edgeMargins":{"enabled":true,"top":1e999,"left":0,"right":0,"bottom":0}})"},
                    BadTextCase{"invalidUtf8", "{\"visibleActions\": [\"\xff\"]}"},
                    BadTextCase{"trailingNul", std::string("{\"showInDock\": true}\0", 21)},
                    BadTextCase{"textAfterNul", std::string("{}\0{\"showInDock\": 1}", 20)},
                    BadTextCase{"unbalancedDeepNesting", std::string(500000, '[')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesDecodingLimits, HugeDocumentIsRejectedUnread)
{
    // Apart from its size this is a valid document with one unknown key, so the length is what
    // gets it refused: 8 characters before the padding and 2 after make it 10 over the limit.
    std::string huge = R"({"pad":")";
    huge.append(PreferencesCoding::maximumDocumentSize, 'x');
    huge += R"("})";
    const auto result = PreferencesCoding::decode(huge);
    EXPECT_FALSE(result);
}

TEST(PreferencesDecodingLimits, DeepNestingInsideTheLimitDoesNotOverflowTheStack)
{
    // One stack frame per level would likely exhaust the stack, whether in parsing, walking or
    // freeing the value. The nesting sits under an ignored key, so the document still has to
    // decode.
    constexpr std::size_t depth = 200000;
    std::string deep = R"({"showInDock":true,"ignored":)";
    deep.append(depth, '[');
    deep.append(depth, ']');
    deep += "}";
    // The text is 29 + 400000 + 1 = 400030 characters long. If the limit dropped below that, the
    // decoder would refuse it for its size and the nesting would go untested.
    ASSERT_LE(deep.size(), PreferencesCoding::maximumDocumentSize);
    const auto result = PreferencesCoding::decode(deep);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_TRUE(result.value().showInDock);
}

TEST(PreferencesDecodingLimits, LargeValidShortcutArrayDecodes)
{
    json shortcuts = json::array();
    for (int i = 0; i < 10000; ++i) {
        // Names repeat every 17 entries, so each later round overwrites the earlier one.
        shortcuts.push_back(std::string(rawValue(allWindowActions[i % 17])));
        shortcuts.push_back({{"keyCode", i}, {"modifiers", 256}});
    }
    const auto result = PreferencesCoding::decode(json{{"shortcuts", shortcuts}}.dump());
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result.value().shortcuts.size(), 17u);
    // snapBack is at index 16 of allWindowActions. The last i below 10000 with i % 17 == 16 is 587
    // * 17 + 16 = 9995.
    EXPECT_EQ(result.value().shortcuts.at(WindowAction::snapBack).keyCode, 9995u);
}

// --- Encoding -------------------------------------------------------------------

TEST(PreferencesEncoding, WritesAllTwentyKeysInTheirForms)
{
    const json document = validDocument();
    const char* keys[] = {"openAtLogin",      "showPreferencesOnLaunch", "showInMenuBar",
                          "showInDock",       "showTooltips",            "showVisualOverlay",
                          "checkForUpdatesAutomatically", "shortcutsEnabled", "resizeProportionally",
                          "shortcuts",        "visibleActions",          "edgeMargins",
                          "partitionMargins", "splitScreenRatio",        "quarterScreenRatio",
                          "centerResizeEnabled", "centerUsesRelative",   "centerAbsoluteSize",
                          "centerRelativeFraction", "followWindowToWorkspace"};
    // An equal count together with the presence of each listed key means there is no extra key
    // either. A new preference needs an entry here and a new count in the null test.
    EXPECT_EQ(document.size(), std::size(keys));
    for (const char* key : keys) {
        EXPECT_TRUE(document.contains(key)) << key;
    }
    // nlohmann compares numbers by value across integer and float, so these checks do not fix
    // whether 1400 or 1400.0 is written.
    EXPECT_EQ(document["centerAbsoluteSize"], json::array({1400, 1200}));
    EXPECT_EQ(document["centerRelativeFraction"], json::array({0.8, 0.85}));
    EXPECT_EQ(document["edgeMargins"],
              (json{{"enabled", true}, {"top", 0.0}, {"left", 0.0}, {"right", 0.0}, {"bottom", 0.0}}));
    EXPECT_EQ(document["partitionMargins"], (json{{"enabled", true}, {"horizontal", 0.0}, {"vertical", 0.0}}));
    EXPECT_EQ(document["splitScreenRatio"], (json{{"horizontal", 0.5}, {"vertical", 0.5}}));
    EXPECT_EQ(document["showInMenuBar"], true);
    EXPECT_EQ(document["visibleActions"].size(), 17u);

    // Alternating name, combo; 17 pairs.
    const json& shortcuts = document["shortcuts"];
    ASSERT_TRUE(shortcuts.is_array());
    // Stops the test before the loop, which reads element i + 1 and relies on complete pairs.
    ASSERT_EQ(shortcuts.size(), 34u);
    for (std::size_t i = 0; i < shortcuts.size(); i += 2) {
        ASSERT_TRUE(shortcuts[i].is_string());
        const auto action = windowActionFromRawValue(shortcuts[i].get<std::string>());
        ASSERT_TRUE(action.has_value());
        // The expected combo is looked up by the decoded name, so the order in which the pairs are
        // written is left open.
        const KeyCombo expected = DefaultShortcuts::bindings().at(*action);
        EXPECT_EQ(shortcuts[i + 1], (json{{"keyCode", expected.keyCode}, {"modifiers", expected.modifiers}}));
    }
}

// JSON has no spelling for NaN or infinity, and nlohmann would print null instead. Inside margins
// and sizes the decoder refuses null, so such a file could not be loaded again; encoding has to
// fail instead.
TEST(PreferencesEncoding, NonFiniteNumbersFailTheWholeEncoding)
{
    // Being constexpr, the two constants can be used in the lambdas below without a capture.
    constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    const std::vector<std::function<void(Preferences&)>> breakers = {
        [](Preferences& p) { p.edgeMargins.top = nan; },
        [](Preferences& p) { p.edgeMargins.bottom = -inf; },
        [](Preferences& p) { p.partitionMargins.vertical = inf; },
        [](Preferences& p) { p.splitScreenRatio.horizontal = nan; },
        [](Preferences& p) { p.quarterScreenRatio.vertical = inf; },
        [](Preferences& p) { p.centerAbsoluteSize.height = inf; },
        [](Preferences& p) { p.centerRelativeFraction.width = nan; },
    };
    for (std::size_t i = 0; i < breakers.size(); ++i) {
        // A fresh record each time, so that exactly one field is non-finite when encoding is
        // tried.
        Preferences p;
        breakers[i](p);
        EXPECT_FALSE(PreferencesCoding::encode(p)) << "case " << i;
    }
}

TEST(PreferencesCodingRoundTrip, DefaultAndChangedRecordsComeBackEqual)
{
    EXPECT_EQ(decoded(validDocument()), Preferences{});

    Preferences changed;
    changed.openAtLogin = true;
    changed.showInMenuBar = false;
    changed.resizeProportionally = false;
    // Covers both ends of the 32-bit range, with 0xFFFFFFFF as modifiers and zero for both members
    // of the other combo.
    changed.shortcuts = {{WindowAction::spaceBelow, {125, 0xFFFFFFFFu}}, {WindowAction::left, {0, 0}}};
    changed.visibleActions = {WindowAction::center};
    changed.edgeMargins = {false, 0.1, -2, 1e6, 3.25};
    changed.partitionMargins = {true, 12.5, 0.3};
    // These are the clamping bounds themselves, so they must come back unchanged.
    changed.splitScreenRatio = SplitRatio(0.05, 0.95);
    changed.quarterScreenRatio = SplitRatio(1.0 / 3, 2.0 / 3);
    changed.centerResizeEnabled = false;
    changed.centerUsesRelative = false;
    // The extreme magnitudes, like the thirds above, compare equal only if the encoder writes
    // enough digits to restore the same double.
    changed.centerAbsoluteSize = {1e-300, 1.7976931348623157e308};
    changed.centerRelativeFraction = {0.1, 0.2};
    changed.followWindowToWorkspace = false;
    EXPECT_EQ(decoded(encoded(changed)), changed);

    // Empty collections must be written as empty arrays; if the encoder left the keys out,
    // decoding would fill in the defaults.
    Preferences empty;
    empty.shortcuts.clear();
    empty.visibleActions.clear();
    EXPECT_EQ(decoded(encoded(empty)), empty);
}

} // namespace
