/*
 * Converts Preferences to compact JSON text and back. encode first checks that the numbers are
 * finite, then writes each field under its own name. decode screens and parses the text, starts
 * from default Preferences and passes each key that is present to a Reader, which checks types and
 * ranges as it fills the fields. The Reader keeps the first error, later fields are then skipped,
 * and the caller gets either a complete value or that error. A new setting needs a line in both
 * functions, and in allFinite if it is a floating-point number.
 */
#include "model/PreferencesCoding.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace movlet::PreferencesCoding {

namespace {

using nlohmann::json;

// Decoding reads into the out-parameter and reports the first fault.
class Reader {
public:
    // Shared by all the decoding methods of one run. Once it is set, decode reads no further
    // fields.
    std::optional<CodingError> error;

    // Keeps the earliest error and returns false, so a check can record its reason and leave in
    // one return statement.
    bool fail(const std::string& path, const std::string& reason)
    {
        if (!error) {
            error = CodingError{path, reason};
        }
        return false;
    }

    bool boolean(const json& value, const std::string& path, bool& out)
    {
        if (!value.is_boolean()) {
            return fail(path, "expected a Boolean");
        }
        out = value.get<bool>();
        return true;
    }

    // Integers are accepted too and converted. The value is stored before the finite check, so out
    // may have changed even when the result is false.
    bool number(const json& value, const std::string& path, CGFloat& out)
    {
        if (!value.is_number()) {
            return fail(path, "expected a number");
        }
        out = value.get<CGFloat>();
        if (!std::isfinite(out)) {
            return fail(path, "number out of range");
        }
        return true;
    }

    // Accepts any JSON spelling of a whole number in range: 8 and 8.0 both give 8, while 8.5, -1
    // and 4294967296 are refused. On failure out is left alone.
    bool uint32(const json& value, const std::string& path, std::uint32_t& out)
    {
        constexpr std::uint64_t maximum = 4294967295u;
        // The parser stores integers without a minus sign as unsigned, so this is the usual
        // branch. A value that is too large falls through to the shared failure below.
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n <= maximum) {
                out = static_cast<std::uint32_t>(n);
                return true;
            }
        } else if (value.is_number_integer()) {
            // Signed values come from text with a minus sign. The test for n >= 0 must come before
            // the cast, or -1 would turn into a huge unsigned number.
            const auto n = value.get<std::int64_t>();
            if (n >= 0 && static_cast<std::uint64_t>(n) <= maximum) {
                out = static_cast<std::uint32_t>(n);
                return true;
            }
        } else if (value.is_number_float()) {
            // The range is checked before the cast because converting an out-of-range double to an
            // integer is undefined behaviour. The maximum is exactly representable as a double, so
            // the comparison loses nothing.
            const auto n = value.get<double>();
            if (n >= 0 && n <= static_cast<double>(maximum) && std::floor(n) == n) {
                out = static_cast<std::uint32_t>(n);
                return true;
            }
        }
        return fail(path, "expected an integer in 0...4294967295");
    }

    // Looks up a required key of a nested object. On success out points into the parsed document,
    // so it is valid only while that document lives. The caller must already know that the value
    // is an object.
    bool member(const json& object, const char* key, const std::string& path, const json*& out)
    {
        auto it = object.find(key);
        if (it == object.end()) {
            return fail(path + "." + key, "missing");
        }
        out = &*it;
        return true;
    }

    bool object(const json& value, const std::string& path)
    {
        return value.is_object() || fail(path, "expected an object");
    }

    // Names must match a raw value exactly, including case: "left" is accepted and "Left" is not.
    bool action(const json& value, const std::string& path, WindowAction& out)
    {
        if (!value.is_string()) {
            return fail(path, "expected an action name");
        }
        const std::string& name = value.get_ref<const std::string&>();
        const auto found = windowActionFromRawValue(name);
        if (!found) {
            // Appended, not "\"" + name: GCC 12 -O3 warns falsely (-Wrestrict) on that form.
            return fail(path, std::string("\"").append(name).append("\" is no action"));
        }
        out = *found;
        return true;
    }

    // All five members are required, unlike top-level keys. If the fourth one fails, the earlier
    // ones are already written to out, which is harmless because decode then returns the error
    // instead of the Preferences.
    bool edgeMargins(const json& value, const std::string& path, EdgeMargins& out)
    {
        // These pointers start uninitialized. The && chain below makes that sound: each one is
        // dereferenced only after member() has returned true and set it.
        const json *enabled, *top, *left, *right, *bottom;
        return object(value, path) && member(value, "enabled", path, enabled)
            && boolean(*enabled, path + ".enabled", out.enabled) && member(value, "top", path, top)
            && number(*top, path + ".top", out.top) && member(value, "left", path, left)
            && number(*left, path + ".left", out.left) && member(value, "right", path, right)
            && number(*right, path + ".right", out.right) && member(value, "bottom", path, bottom)
            && number(*bottom, path + ".bottom", out.bottom);
    }

    bool partitionMargins(const json& value, const std::string& path, PartitionMargins& out)
    {
        const json *enabled, *horizontal, *vertical;
        return object(value, path) && member(value, "enabled", path, enabled)
            && boolean(*enabled, path + ".enabled", out.enabled) && member(value, "horizontal", path, horizontal)
            && number(*horizontal, path + ".horizontal", out.horizontal)
            && member(value, "vertical", path, vertical) && number(*vertical, path + ".vertical", out.vertical);
    }

    // Both numbers go into locals first, so out is replaced only when the two of them have
    // decoded.
    bool splitRatio(const json& value, const std::string& path, SplitRatio& out)
    {
        const json *horizontal, *vertical;
        CGFloat h = 0;
        CGFloat v = 0;
        if (!(object(value, path) && member(value, "horizontal", path, horizontal)
              && number(*horizontal, path + ".horizontal", h) && member(value, "vertical", path, vertical)
              && number(*vertical, path + ".vertical", v))) {
            return false;
        }
        out = SplitRatio(h, v);
        return true;
    }

    // Reads width and then height from an array. Elements after the second are ignored, so [1400,
    // 1200, 5] gives 1400 by 1200.
    bool size(const json& value, const std::string& path, CGSize& out)
    {
        if (!value.is_array() || value.size() < 2) {
            return fail(path, "expected an array of two numbers");
        }
        return number(value[0], path + "[0]", out.width) && number(value[1], path + "[1]", out.height);
    }

    // Both members are required and must fit 32 bits. Whether the key code or modifier bits mean
    // anything is not checked here.
    bool keyCombo(const json& value, const std::string& path, KeyCombo& out)
    {
        const json *keyCode, *modifiers;
        return object(value, path) && member(value, "keyCode", path, keyCode)
            && uint32(*keyCode, path + ".keyCode", out.keyCode) && member(value, "modifiers", path, modifiers)
            && uint32(*modifiers, path + ".modifiers", out.modifiers);
    }

    // The table is a flat array in which names and combinations alternate, such as ["left",
    // {"keyCode": 123, "modifiers": 6400}], where 6400 is 0x1900.
    bool shortcuts(const json& value, const std::string& path, ShortcutTable& out)
    {
        if (!value.is_array()) {
            return fail(path, "expected an array");
        }
        // Must precede the loop, which reads value[i + 1]: with an odd count the last read would
        // go past the end of the array.
        if (value.size() % 2 != 0) {
            return fail(path, "odd number of elements");
        }
        // Drops the default table, so a stored list replaces it as a whole. An action missing from
        // the list ends up without a shortcut, and an empty array clears them all.
        out.clear();
        for (std::size_t i = 0; i < value.size(); i += 2) {
            WindowAction a{};
            KeyCombo combo;
            // Error paths use positions in the flat array, not pair numbers. A bad key code in the
            // first pair is reported at shortcuts[1].keyCode.
            const std::string at = path + "[" + std::to_string(i) + "]";
            if (!action(value[i], at, a) || !keyCombo(value[i + 1], path + "[" + std::to_string(i + 1) + "]", combo)) {
                return false;
            }
            out[a] = combo; // a later pair wins
        }
        return true;
    }

    // Replaces the default set in the same way, so an empty array means that no action is visible.
    // Repeated names collapse into one entry.
    bool actionSet(const json& value, const std::string& path, ActionSet& out)
    {
        if (!value.is_array()) {
            return fail(path, "expected an array");
        }
        out.clear();
        for (std::size_t i = 0; i < value.size(); ++i) {
            WindowAction a{};
            if (!action(value[i], path + "[" + std::to_string(i) + "]", a)) {
                return false;
            }
            out.insert(a);
        }
        return true;
    }
};

bool finite(CGFloat v) { return std::isfinite(v); }

// JSON has no NaN or infinity, and the library would write null for them. Inside a nested object
// or array number() refuses null, so such a document could not be read back. Every floating-point
// setting has to be listed here.
bool allFinite(const Preferences& p)
{
    const auto& e = p.edgeMargins;
    const auto& g = p.partitionMargins;
    for (CGFloat v : {e.top, e.left, e.right, e.bottom, g.horizontal, g.vertical, p.splitScreenRatio.horizontal,
                      p.splitScreenRatio.vertical, p.quarterScreenRatio.horizontal, p.quarterScreenRatio.vertical,
                      p.centerAbsoluteSize.width, p.centerAbsoluteSize.height, p.centerRelativeFraction.width,
                      p.centerRelativeFraction.height}) {
        if (!finite(v)) {
            return false;
        }
    }
    return true;
}

} // namespace

CodingResult<std::string> encode(const Preferences& p)
{
    // The empty path marks an error about the value as a whole, and description() then shows the
    // reason alone.
    if (!allFinite(p)) {
        return CodingError{"", "a number is not finite"};
    }
    json shortcuts = json::array();
    // The map is ordered by action, so pairs come out in enum order and equal settings give equal
    // text. Each pass appends two elements, the name and its combination, which is the layout
    // Reader::shortcuts expects.
    for (const auto& [action, combo] : p.shortcuts) {
        shortcuts.push_back(std::string(rawValue(action)));
        json c = json::object();
        c["keyCode"] = combo.keyCode;
        c["modifiers"] = combo.modifiers;
        shortcuts.push_back(std::move(c));
    }
    json visible = json::array();
    for (WindowAction action : p.visibleActions) {
        visible.push_back(std::string(rawValue(action)));
    }
    // ordered_json keeps the declaration order, which makes files easy to read.
    nlohmann::ordered_json doc;
    doc["openAtLogin"] = p.openAtLogin;
    doc["showPreferencesOnLaunch"] = p.showPreferencesOnLaunch;
    doc["showInMenuBar"] = p.showInMenuBar;
    doc["showInDock"] = p.showInDock;
    doc["showTooltips"] = p.showTooltips;
    doc["showVisualOverlay"] = p.showVisualOverlay;
    doc["checkForUpdatesAutomatically"] = p.checkForUpdatesAutomatically;
    doc["shortcutsEnabled"] = p.shortcutsEnabled;
    doc["resizeProportionally"] = p.resizeProportionally;
    doc["shortcuts"] = shortcuts;
    doc["visibleActions"] = visible;
    // A braced list whose entries are all pairs starting with a string becomes a JSON object.
    doc["edgeMargins"] = {{"enabled", p.edgeMargins.enabled},
                          {"top", p.edgeMargins.top},
                          {"left", p.edgeMargins.left},
                          {"right", p.edgeMargins.right},
                          {"bottom", p.edgeMargins.bottom}};
    doc["partitionMargins"] = {{"enabled", p.partitionMargins.enabled},
                               {"horizontal", p.partitionMargins.horizontal},
                               {"vertical", p.partitionMargins.vertical}};
    doc["splitScreenRatio"] = {{"horizontal", p.splitScreenRatio.horizontal},
                               {"vertical", p.splitScreenRatio.vertical}};
    doc["quarterScreenRatio"] = {{"horizontal", p.quarterScreenRatio.horizontal},
                                 {"vertical", p.quarterScreenRatio.vertical}};
    doc["centerResizeEnabled"] = p.centerResizeEnabled;
    doc["centerUsesRelative"] = p.centerUsesRelative;
    // Two plain numbers in braces become an array instead, the form that Reader::size reads.
    doc["centerAbsoluteSize"] = {p.centerAbsoluteSize.width, p.centerAbsoluteSize.height};
    doc["centerRelativeFraction"] = {p.centerRelativeFraction.width, p.centerRelativeFraction.height};
    doc["followWindowToWorkspace"] = p.followWindowToWorkspace;
    return doc.dump();
}

// The cheap checks on the raw text come first, then the parse, then the fields. Keys that are not
// asked for below are ignored without an error.
CodingResult<Preferences> decode(std::string_view document)
{
    if (document.size() > maximumDocumentSize) {
        return CodingError{"", "document larger than " + std::to_string(maximumDocumentSize) + " bytes"};
    }
    // The parser stops at a NUL byte as if the text ended there; JSON text
    // never holds one, so whatever follows it must not be silently dropped.
    if (document.find('\0') != std::string_view::npos) {
        return CodingError{"", "not JSON"};
    }
    // With exceptions off, a syntax error yields a discarded value, which has to be tested before
    // the document is used.
    const json doc = json::parse(document, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        return CodingError{"", "not JSON"};
    }
    if (!doc.is_object()) {
        return CodingError{"", "expected a JSON object"};
    }

    // Begins with all defaults, so a key that is absent needs no further handling: {} decodes to
    // the factory settings.
    Preferences p;
    Reader r;
    // Absent or null keeps the default; anything else must decode.
    const auto field = [&doc, &r](const char* key, auto&& decodeInto) {
        // After the first error the remaining fields are skipped, so the error reported is the
        // first in the order of the calls below, not in the order of the text.
        if (r.error) {
            return;
        }
        auto it = doc.find(key);
        // Only a top-level null counts as absent. A null inside a nested value, such as
        // {"edgeMargins": {"enabled": null}}, is an error.
        if (it == doc.end() || it->is_null()) {
            return;
        }
        // The key starts the path that nested readers extend, for example edgeMargins and then
        // edgeMargins.top.
        decodeInto(*it, std::string(key));
    };
    // The Boolean result can be dropped because the Reader has kept the error. {"showInDock": 1}
    // ends as "showInDock: expected a Boolean".
    const auto flag = [&](const char* key, bool& out) {
        field(key, [&](const json& v, const std::string& path) { r.boolean(v, path, out); });
    };

    // The key strings must equal those in encode. A mismatch raises no error: the setting would
    // silently return to its default on the next load.
    flag("openAtLogin", p.openAtLogin);
    flag("showPreferencesOnLaunch", p.showPreferencesOnLaunch);
    flag("showInMenuBar", p.showInMenuBar);
    flag("showInDock", p.showInDock);
    flag("showTooltips", p.showTooltips);
    flag("showVisualOverlay", p.showVisualOverlay);
    flag("checkForUpdatesAutomatically", p.checkForUpdatesAutomatically);
    flag("shortcutsEnabled", p.shortcutsEnabled);
    flag("resizeProportionally", p.resizeProportionally);
    field("shortcuts", [&](const json& v, const std::string& path) { r.shortcuts(v, path, p.shortcuts); });
    field("visibleActions", [&](const json& v, const std::string& path) { r.actionSet(v, path, p.visibleActions); });
    field("edgeMargins", [&](const json& v, const std::string& path) { r.edgeMargins(v, path, p.edgeMargins); });
    field("partitionMargins",
          [&](const json& v, const std::string& path) { r.partitionMargins(v, path, p.partitionMargins); });
    field("splitScreenRatio", [&](const json& v, const std::string& path) { r.splitRatio(v, path, p.splitScreenRatio); });
    field("quarterScreenRatio",
          [&](const json& v, const std::string& path) { r.splitRatio(v, path, p.quarterScreenRatio); });
    flag("centerResizeEnabled", p.centerResizeEnabled);
    flag("centerUsesRelative", p.centerUsesRelative);
    field("centerAbsoluteSize", [&](const json& v, const std::string& path) { r.size(v, path, p.centerAbsoluteSize); });
    field("centerRelativeFraction",
          [&](const json& v, const std::string& path) { r.size(v, path, p.centerRelativeFraction); });
    flag("followWindowToWorkspace", p.followWindowToWorkspace);

    // Checked once after all fields. The partly filled p is discarded here, so a caller never sees
    // a mix of stored and default values caused by an error.
    if (r.error) {
        return *r.error;
    }
    return p;
}

} // namespace movlet::PreferencesCoding
