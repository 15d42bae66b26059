/*
 * Joins two views of the keyboard to tell what each key position reads: the key map gives the
 * keycode at a position, and XKB gives that keycode's symbol. The state is asked for first,
 * because its active group decides which part of each key's symbols is read. A missing extension,
 * a failed reply or a key without a symbol leaves labels out rather than failing the call.
 */
#include "X11KeyLabels.h"

#include "XkbHeader.h"
#include "keys/KeyPositionTable.h"

#include <map>

namespace movlet {

namespace {

// The group a key uses when the active one is beyond its own (XKB's out-of-range rule).
int groupOfKey(int active, std::uint8_t groupInfo)
{
    // The low four bits count the key's groups; -1 tells the caller to skip a key that has none.
    // With two groups and active group 2, clamping gives 1 and wrapping gives 0.
    const int count = groupInfo & 0x0f;
    if (count == 0) {
        return -1;
    }
    if (active < count) {
        return active;
    }
    if (groupInfo & 0x40) { // clamp
        return count - 1;
    }
    if (groupInfo & 0x80) { // redirect
        const int target = (groupInfo >> 4) & 0x03;
        return target < count ? target : 0;
    }
    return active % count; // wrap
}

// First-level keysym of every key in the given group.
std::map<xcb_keycode_t, std::uint32_t> levelOneKeysyms(xcb_connection_t* c, int group)
{
    std::map<xcb_keycode_t, std::uint32_t> keysyms;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Keycodes run from 8 at the lowest to 255, so the count is at most 248 and fits the byte.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto cookie = xcb_xkb_get_map(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_MAP_PART_KEY_SYMS, 0, 0, 0,
                                        setup->min_keycode, count, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    XReply<xcb_xkb_get_map_reply_t> reply(xcb_xkb_get_map_reply(c, cookie, nullptr));
    if (!reply) {
        return keysyms;
    }
    xcb_xkb_get_map_map_t map{};
    xcb_xkb_get_map_map_unpack(xcb_xkb_get_map_map(reply.get()), reply->nTypes, reply->nKeySyms,
                               reply->nKeyActions, reply->totalActions, reply->totalKeyBehaviors,
                               reply->virtualMods, reply->totalKeyExplicit, reply->totalModMapKeys,
                               reply->totalVModMapKeys, reply->present, &map);
    xcb_xkb_key_sym_map_iterator_t it{map.syms_rtrn, reply->nKeySyms, 0};
    for (int i = 0; it.rem > 0; ++i, xcb_xkb_key_sym_map_next(&it)) {
        const xcb_xkb_key_sym_map_t& key = *it.data;
        const int keyGroup = groupOfKey(group, key.groupInfo);
        // Symbols lie group after group, each width entries long, so this is the first level of
        // the group: group 1 of a key two levels wide starts at index 2.
        const int index = keyGroup * key.width;
        if (keyGroup >= 0 && index < key.nSyms) {
            keysyms.emplace(static_cast<xcb_keycode_t>(reply->firstKeySym + i), xcb_xkb_key_sym_map_syms(&key)[index]);
        }
    }
    return keysyms;
}

} // namespace

KeyLabels readKeyLabels(X11Connection& x, const X11KeyMap& keyMap)
{
    KeyLabels labels;
    xcb_connection_t* c = x.get();
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!xkb || !xkb->present) {
        return labels;
    }
    XReply<xcb_xkb_get_state_reply_t> state(
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    if (!state) {
        return labels;
    }
    const auto keysyms = levelOneKeysyms(c, state->group);
    for (const KeyPosition& position : KeyPositionTable::all()) {
        const auto keycode = keyMap.keycodeFor(position.virtualKeyCode);
        const auto keysym = keycode ? keysyms.find(*keycode) : keysyms.end();
        if (keysym == keysyms.end()) {
            continue;
        }
        if (auto label = KeysymLabel::forKeysym(keysym->second)) {
            labels.emplace(position.virtualKeyCode, std::move(*label));
        }
    }
    return labels;
}

} // namespace movlet
