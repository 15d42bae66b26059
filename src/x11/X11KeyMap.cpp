/*
 * Takes a snapshot of the server's keyboard and answers from it which keycode sits at a key
 * position and which modifier bits a combo needs. Reading fills one table by key name and one by
 * keysym, then finds the bits that Alt, Super, Num Lock and Scroll Lock are mapped to. The lookups
 * afterwards send no requests. A failed reply leaves its table empty or the default masks in
 * place, so lookups go on with what was read.
 */
#include "X11KeyMap.h"

#include "keys/KeyPositionTable.h"

#include <xcb/xcb_keysyms.h>
#include "XkbHeader.h"

#include <cstring>

namespace movlet {

namespace {

constexpr std::uint32_t keysymAltL = 0xffe9, keysymAltR = 0xffea, keysymMetaL = 0xffe7;
constexpr std::uint32_t keysymSuperL = 0xffeb, keysymSuperR = 0xffec;
constexpr std::uint32_t keysymNumLock = 0xff7f, keysymScrollLock = 0xff14;

// A name that fills all four bytes, such as AE01, has no terminating zero, so the length is
// bounded by the array.
std::string keyName(const char (&name)[4]) { return {name, strnlen(name, sizeof name)}; }

// Only sends the request. The cookie goes to keyNames, which takes the answer; without XKB there
// is no cookie and the table of names stays empty.
std::optional<xcb_xkb_get_names_cookie_t> askKeyNames(X11Connection& x)
{
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(x.get(), &xcb_xkb_id);
    if (!xkb || !xkb->present) {
        return std::nullopt;
    }
    const std::uint32_t which = XCB_XKB_NAME_DETAIL_KEY_NAMES | XCB_XKB_NAME_DETAIL_KEY_ALIASES;
    return xcb_xkb_get_names(x.get(), XCB_XKB_ID_USE_CORE_KBD, which);
}

std::map<std::string, xcb_keycode_t> keyNames(X11Connection& x, std::optional<xcb_xkb_get_names_cookie_t> cookie)
{
    std::map<std::string, xcb_keycode_t> names;
    if (!cookie) {
        return names;
    }
    XReply<xcb_xkb_get_names_reply_t> reply(xcb_xkb_get_names_reply(x.get(), *cookie, nullptr));
    if (!reply) {
        return names;
    }
    xcb_xkb_get_names_value_list_t list{};
    xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(reply.get()), reply->nTypes,
                                        reply->indicators, reply->virtualMods, reply->groupNames, reply->nKeys,
                                        reply->nKeyAliases, reply->nRadioGroups, reply->which, &list);
    for (int i = 0; i < reply->nKeys; ++i) {
        const std::string name = keyName(list.keyNames[i].name);
        if (!name.empty()) {
            // The reply's list starts at firstKey, so entry i is keycode firstKey + i. If a name
            // occurs twice, the first keycode stays.
            names.emplace(name, static_cast<xcb_keycode_t>(reply->firstKey + i));
        }
    }
    for (int i = 0; i < reply->nKeyAliases; ++i) {
        const std::string alias = keyName(list.keyAliases[i].alias);
        if (const auto real = names.find(keyName(list.keyAliases[i].real)); real != names.end()) {
            // An alias does not replace a key that carries the same name itself, and one whose
            // real key is unknown is left out.
            names.emplace(alias, real->second);
        }
    }
    return names;
}

} // namespace

X11KeyMap X11KeyMap::read(X11Connection& x)
{
    X11KeyMap map;
    // All three asked before any answer is awaited: one round trip. (The key symbols
    // ask for the keyboard mapping as they are made and take the answer on first use.)
    const auto namesCookie = askKeyNames(x);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x.get());
    const auto modifiersCookie = xcb_get_modifier_mapping(x.get());
    map.keycodeByName = keyNames(x, namesCookie);
    if (!symbols) {
        // The answer is on its way already; without this it would stay queued in the connection.
        xcb_discard_reply(x.get(), modifiersCookie.sequence);
        return map;
    }
    const xcb_setup_t* setup = xcb_get_setup(x.get());
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, static_cast<xcb_keycode_t>(code), 0);
        if (sym != 0) {
            // Column 0 is the unshifted symbol. Where several keys give the same one, the lowest
            // keycode is kept.
            map.keycodeByKeysym.emplace(sym, static_cast<xcb_keycode_t>(code));
        }
    }
    XReply<xcb_get_modifier_mapping_reply_t> mods(xcb_get_modifier_mapping_reply(x.get(), modifiersCookie, nullptr));
    if (mods) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
        const int perMod = mods->keycodes_per_modifier;
        bool altFound = false, superFound = false;
        for (int mod = 0; mod < 8; ++mod) {
            for (int k = 0; k < perMod; ++k) {
                // The reply is eight rows of perMod keycodes, in the order Shift, Lock, Control,
                // Mod1 to Mod5, padded with zeros. With four per row, Mod1 is row 3: it starts at
                // index 12 and has bit 1 << 3 = 8.
                const xcb_keycode_t code = codes[mod * perMod + k];
                if (code == 0) {
                    continue;
                }
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, code, 0);
                const auto bit = static_cast<std::uint16_t>(1u << mod);
                // The first modifier found for Alt or Super stays, even if a later row lists such
                // a key too.
                if (!altFound && (sym == keysymAltL || sym == keysymAltR || sym == keysymMetaL)) {
                    map.alt = bit;
                    altFound = true;
                } else if (!superFound && (sym == keysymSuperL || sym == keysymSuperR)) {
                    map.super = bit;
                    superFound = true;
                } else if (sym == keysymNumLock) {
                    map.numLock = bit;
                } else if (sym == keysymScrollLock) {
                    map.scrollLock = bit;
                }
            }
        }
    }
    xcb_key_symbols_free(symbols);
    return map;
}

std::optional<xcb_keycode_t> X11KeyMap::keycodeFor(std::uint32_t virtualKeyCode) const
{
    const KeyPosition* position = KeyPositionTable::byVirtualKeyCode(virtualKeyCode);
    if (!position) {
        return std::nullopt;
    }
    // The name stands for a place on the keyboard whatever the layout types there, so it is tried
    // before the symbol.
    if (const auto named = keycodeByName.find(std::string(position->xkbName)); named != keycodeByName.end()) {
        return named->second;
    }
    if (const auto bySym = keycodeByKeysym.find(position->usKeysym); bySym != keycodeByKeysym.end()) {
        return bySym->second;
    }
    return std::nullopt;
}

std::optional<X11KeyMap::Grab> X11KeyMap::grabFor(const KeyCombo& combo) const
{
    const auto keycode = keycodeFor(combo.keyCode);
    if (!keycode) {
        return std::nullopt;
    }
    Grab grab;
    // Lock bits are left out here; whoever grabs adds them from lockCombinations. Command with
    // Shift gives 0x40 | 0x01 = 0x41 on the default masks.
    grab.keycode = *keycode;
    if (combo.modifiers & CarbonModifier::shift) {
        grab.modifiers |= XCB_MOD_MASK_SHIFT;
    }
    if (combo.modifiers & CarbonModifier::control) {
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
    }
    if (combo.modifiers & CarbonModifier::option) {
        grab.modifiers |= alt;
    }
    if (combo.modifiers & CarbonModifier::command) {
        grab.modifiers |= super;
    }
    return grab;
}

std::vector<std::uint16_t> X11KeyMap::lockCombinations() const
{
    // Each mapped lock doubles the list by adding its bit to all masks so far: Caps Lock 0x02 and
    // Num Lock 0x10 give 0, 0x02, 0x10 and 0x12. An unmapped lock is skipped, as it would only
    // repeat masks.
    std::vector<std::uint16_t> masks{0};
    for (const std::uint16_t bit : {lock, numLock, scrollLock}) {
        if (bit == 0) {
            continue;
        }
        // Fixed before the loop, because the vector grows inside it.
        const std::size_t n = masks.size();
        for (std::size_t i = 0; i < n; ++i) {
            masks.push_back(static_cast<std::uint16_t>(masks[i] | bit));
        }
    }
    return masks;
}

} // namespace movlet
