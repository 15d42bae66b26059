/*
 * Translates modifier masks between the stored Carbon bits and the Cocoa event flags, with one
 * pair table serving both directions.
 */
#include "model/KeyCombo.h"

#include <array>
#include <utility>

namespace movlet::ModifierBridge {

namespace {
constexpr std::array<std::pair<std::uint32_t, std::uint64_t>, 4> bits{{
    {CarbonModifier::command, CocoaModifier::command},
    {CarbonModifier::option, CocoaModifier::option},
    {CarbonModifier::control, CocoaModifier::control},
    {CarbonModifier::shift, CocoaModifier::shift},
}};
} // namespace

// Bits without a pair are dropped. 0x1900 becomes 0x40000 | 0x80000 | 0x100000 = 0x1C0000.
std::uint64_t cocoaFlags(std::uint32_t carbon)
{
    std::uint64_t flags = 0;
    for (const auto& [carbonBit, cocoaBit] : bits) {
        if ((carbon & carbonBit) != 0) {
            flags |= cocoaBit;
        }
    }
    return flags;
}

// Caps lock has no pair, so it never enters a stored mask.
std::uint32_t carbonFlags(std::uint64_t cocoa)
{
    std::uint32_t mask = 0;
    for (const auto& [carbonBit, cocoaBit] : bits) {
        if ((cocoa & cocoaBit) != 0) {
            mask |= carbonBit;
        }
    }
    return mask;
}

} // namespace movlet::ModifierBridge
